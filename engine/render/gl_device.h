#pragma once
// The OpenGL 3.3 core side of the renderer: shaders, GPU copies of meshes and sprites (made on
// first use, refreshed when their version moves on, released once the CPU object is gone), the
// off-screen multisampled frame the scene is drawn into, its resolve onto the window, and its
// read-back for screenshots.
// Needs a current GL context for its whole life.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/frame_builder.h"
#include "engine/render/pass_timings.h"

namespace engine {

class Mesh;
class Sprite;

/// Lighting of lit meshes: sky/ground ambient, one directional light and a rim.
struct LightingSettings {
    Vec3 lightDirection = glm::normalize(Vec3(-0.45f, -0.8f, 0.5f));  ///< Direction the light travels.
    /// Colour of the directional light.
    Color lightColor{0.52f, 0.50f, 0.47f, 1.f};
    /// Ambient from above.
    Color skyColor{0.56f, 0.59f, 0.68f, 1.f};
    /// Ambient from below.
    Color groundColor{0.34f, 0.31f, 0.36f, 1.f};
    /// Colour of the rim light at grazing angles.
    Color rimColor{0.26f, 0.26f, 0.30f, 1.f};
};

/// The GL side of the RenderSystem; made and used on the main thread with the context current.
class GlDevice {
  public:
    /// `msaaSamples` samples per pixel in the off-screen target (clamped to what GL offers).
    explicit GlDevice(int msaaSamples);
    ~GlDevice();
    GlDevice(const GlDevice&) = delete;
    GlDevice& operator=(const GlDevice&) = delete;

    /// Draws `frame` into the off-screen target (meshes, then sprites, trails and particles, then
    /// the interface) and copies it to the window's framebuffer. With `clock`, each pass is
    /// finished and charged to it (benchmarks).
    void Submit(const RenderFrame& frame, PassClock* clock = nullptr);
    /// Waits until every command given so far has been carried out.
    void Finish();
    /// RGBA8 pixels of the last submitted frame, top row first; false when none was drawn yet.
    bool ReadPixels(int& width, int& height, std::vector<std::uint8_t>& rgba);

    /// What draws: the GL renderer and version, and the multisampling in use.
    std::string description() const;

    /// Lighting of lit meshes; read at every Submit.
    LightingSettings lighting;

  private:
    struct GpuMesh {
        std::weak_ptr<Mesh> owner;
        std::uint64_t version = 0;
        unsigned vao = 0, vbo = 0, ibo = 0;
        int indexCount = 0;
    };
    struct GpuTexture {
        std::weak_ptr<Sprite> owner;
        std::uint64_t version = 0;
        unsigned texture = 0;
    };

    // Uniform locations, looked up once when the programs are linked.
    struct LitProgram {
        unsigned program = 0;
        int viewProjection = -1, eye = -1, toLight = -1;
        int lightColor = -1, skyColor = -1, groundColor = -1, rimColor = -1;
    };
    struct UnlitProgram {
        unsigned program = 0;
        int viewProjection = -1;
    };
    struct UiProgram {
        unsigned program = 0;
        int screen = -1;
    };
    /// Draws one window-sized triangle with no vertex data (present.vert) through `fragment`.
    struct FullScreenProgram {
        unsigned program = 0;
        int samples = -1;  ///< Location of uSamples (the resolve program only).
    };

    // The passes of Submit, in order.
    void BeginTarget(const RenderFrame& frame);
    void DrawMeshes(const RenderFrame& frame, const Mat4& viewProjection);
    void DrawWorldVertices(const RenderFrame& frame, const Mat4& viewProjection);
    /// Uploads the frame's interface and keeps its draws, so that a screenshot can draw it again.
    void KeepInterface(const RenderFrame& frame);
    /// Draws the kept interface over the framebuffer bound for drawing, at the window's size.
    void DrawInterface();
    /// Draws the resolved scene stretched over the window's size (a scene drawn smaller).
    void DrawUpscaled();
    /// Whether the scene is drawn smaller than the window.
    bool scaled() const { return scale_ < 1.f; }
    /// Whether a scaled scene drawn without multisampling has its edges smoothed.
    bool smoothed() const { return scaled() && samples_ == 0 && smoothEdges_; }
    /// Smooths the edges of the resolved scene into the smoothed scene, at the scene's size.
    void DrawSmoothed();
    /// Draws the finished frame over the window: the multisampled target resolved on the way,
    /// or the single-sampled one copied. A draw rather than a framebuffer blit: a software GL
    /// driver builds its blit programs afresh in every process (a tenth of a second before the
    /// first frame under llvmpipe), while programs of our own come from the driver's shader cache.
    void ResolveToWindow(int width, int height);
    /// Draws the frame's pixels, resolved, into the framebuffer bound for drawing.
    void DrawResolved(int width, int height);

    void EnsureTargets(int width, int height);
    void ReleaseTargets();
    GpuMesh& MeshFor(const std::shared_ptr<Mesh>& mesh);
    unsigned TextureFor(const std::shared_ptr<Sprite>& sprite);
    void CollectGarbage();

    int samples_;
    /// Scene pixels per window pixel along each axis (below 1 on a software renderer).
    float scale_ = 1.f;
    bool smoothEdges_ = false;
    int width_ = 0, height_ = 0;            ///< The window's drawable pixels.
    int sceneWidth_ = 0, sceneHeight_ = 0;  ///< The scene's targets' pixels.
    /// The scene's targets with multisampling: msaaColor_ is a multisample texture.
    unsigned msaaFbo_ = 0, msaaColor_ = 0, msaaDepth_ = 0;
    /// The single-sampled frame: the scene's target without multisampling, and where a screenshot
    /// resolves the multisampled one; resolveColor_ is a texture.
    unsigned resolveFbo_ = 0, resolveColor_ = 0, resolveDepth_ = 0;
    /// With a scaled scene, the window's whole picture for screenshots (made on the first).
    unsigned frameFbo_ = 0, frameColor_ = 0;
    /// The scaled scene with its edges smoothed (smoothed() only), at the scene's size.
    unsigned smoothFbo_ = 0, smoothColor_ = 0;
    bool resolved_ =
        false;  ///< Whether the screenshot's source (resolveColor_, frameColor_) holds the latest frame.
    LitProgram lit_, untexturedLit_;   ///< Meshes with a texture and without (lit.frag, UNTEXTURED).
    UnlitProgram unlit_, untextured_;  ///< World items with a texture and without.
    UiProgram ui_, uiPlain_;           ///< Items with a fill and without.
    FullScreenProgram copy_, resolve_, upscale_, smooth_;
    unsigned emptyVao_ = 0;  ///< Bound for the full-screen draws, which read no attributes.
    unsigned instanceVbo_ = 0;
    unsigned worldVao_ = 0, worldVbo_ = 0;
    unsigned uiVao_ = 0, uiVbo_ = 0;
    /// Storage sizes of the streamed buffers, bytes.
    std::size_t instanceBytes_ = 0, worldBytes_ = 0, uiBytes_ = 0;
    unsigned whiteTexture_ = 0;
    bool drawn_ = false;
    std::uint64_t frames_ = 0;
    std::vector<MeshInstance> instanceScratch_;
    /// The last frame's interface draws (its vertices are in uiVbo_) and window size.
    std::vector<DrawRange> uiRanges_;
    int uiWidth_ = 1, uiHeight_ = 1;
    std::unordered_map<const Mesh*, GpuMesh> meshes_;
    std::unordered_map<const Sprite*, GpuTexture> textures_;
    std::vector<std::uint8_t> mipScratch_[2];  ///< The two latest mipmap levels of an upload.
};

}  // namespace engine
