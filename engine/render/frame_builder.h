#pragma once
// Turns the enabled render components and the interface draw items into a frame: instanced mesh
// batches (one per mesh, texture and blend mode, whatever the colours), blended world-space quads
// and strips (sprites, trails, particles) and interface quads, each list already merged into as
// few draws as its textures allow. Pure CPU work: no GL, so it is tested and benchmarked without
// a window; the GL device submits what it produces.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/color.h"
#include "engine/core/math.h"
#include "engine/render/ui_draw_item.h"

namespace engine {

class Camera;
class Mesh;
class Sprite;
class TextCache;

/// Counts of one frame's GL work.
struct FrameStats {
    /// Draw calls issued.
    int drawCalls = 0;
    /// Triangles drawn (instances included).
    int triangles = 0;
    int meshInstances = 0;  ///< Mesh renderers drawn (after culling).
    int culled = 0;         ///< Mesh renderers outside the view.
};

/// Fills the interface draw items for a window of `width` × `height` window pixels.
using OverlayDrawer = std::function<void(int windowWidth, int windowHeight, std::vector<UiDrawItem>& out)>;

/// One mesh renderer's draw: where and in what colour.
struct MeshInstance {
    /// Local to world matrix.
    Mat4 model;
    /// Material colour, RGBA 0-1.
    Vec4 color;
};

/// Renderers that share a mesh, texture and blend mode: one instanced draw.
struct MeshBatch {
    /// The mesh every instance draws.
    std::shared_ptr<Mesh> mesh;
    std::shared_ptr<Sprite> texture;  ///< None: white.
    /// Blended and drawn after the opaque batches, without depth writes.
    bool transparent = false;
    /// One entry per renderer drawn.
    std::vector<MeshInstance> instances;
};

/// A vertex of a world-space quad or strip (sprites, trails, particles).
struct WorldVertex {
    /// World units.
    Vec3 position;
    /// Texture coordinates, 0-1.
    Vec2 uv;
    /// RGBA, 0-1.
    Vec4 color;
};

/// A vertex of an interface quad.
struct UiVertex {
    Vec2 position;  ///< Window pixels, y down.
    /// Texture coordinates, 0-1.
    Vec2 uv;
    /// RGBA, 0-1.
    Vec4 color;
    Vec2 local;  ///< 0..1 across the item's rect (x right, y down), for fills.
    Vec2 fill;   ///< (UiFillMethod, fill amount).
};

/// A run of vertices drawn with one texture.
struct DrawRange {
    std::shared_ptr<Sprite> texture;  ///< None: white.
    /// Index of the first vertex.
    std::uint32_t first = 0;
    /// Number of vertices (a multiple of 3).
    std::uint32_t count = 0;
    /// Whether any of its interface vertices is filled (UiVertex::fill's method other than none).
    bool filled = false;
};

/// Everything the GL device needs to draw one frame; rebuilt every frame, storage reused.
struct RenderFrame {
    int drawableWidth = 1, drawableHeight = 1;  ///< GL pixels.
    int windowWidth = 1, windowHeight = 1;      ///< Window pixels (interface units).
    /// False: only the interface is drawn, on clearColor.
    bool hasCamera = false;
    /// The camera's background colour.
    Color clearColor{0.f, 0.f, 0.f, 1.f};
    /// The main camera's view and projection.
    Mat4 view{1.f}, projection{1.f};
    /// The main camera's view position (lighting's eye), world units.
    Vec3 cameraPosition{0.f};

    std::vector<MeshBatch> batches;          ///< Opaque first, then transparent.
    std::vector<WorldVertex> worldVertices;  ///< Triangles.
    /// Texture runs of worldVertices, in draw order.
    std::vector<DrawRange> worldRanges;
    std::vector<UiVertex> uiVertices;  ///< Triangles.
    /// Texture runs of uiVertices, in draw order.
    std::vector<DrawRange> uiRanges;
    /// What drawing this frame costs.
    FrameStats stats;
};

/// Reusable: keeps its scratch storage across frames. Main thread.
class FrameBuilder {
  public:
    /// Builds the frame for the main camera into `out` (reusing its storage). `overlay` may be
    /// empty; `text` may be null (texts are then skipped).
    void Build(int drawableWidth, int drawableHeight, int windowWidth, int windowHeight,
               const OverlayDrawer* overlay, TextCache* text, RenderFrame& out);

  private:
    /// A world-space item in drawing order: sorting order, then far to near, then as listed.
    struct WorldItem {
        int order;
        float distance;
        int kind;  // 0 sprite, 1 trail, 2 particles
        std::size_t index;
        std::size_t listed;
    };
    /// One slot of the open-addressed table from (mesh, texture, blend) to the frame's batch; a
    /// slot belongs to this frame when its stamp is the frame's.
    struct BatchSlot {
        const Mesh* mesh = nullptr;
        const Sprite* texture = nullptr;
        bool transparent = false;
        std::uint32_t stamp = 0;
        std::size_t batch = 0;
    };

    void BuildMeshes(RenderFrame& out);
    /// The index of the frame's batch for `mesh`, `texture` and the blend mode, made (from the
    /// spare batches, with their storage) when the frame has none yet.
    std::size_t BatchFor(RenderFrame& out, const std::shared_ptr<Mesh>& mesh,
                         const std::shared_ptr<Sprite>& texture, bool transparent);
    void BuildWorldQuads(RenderFrame& out);
    void BuildUi(const OverlayDrawer* overlay, TextCache* text, RenderFrame& out);

    // Scratch kept from frame to frame, so that a frame allocates nothing once they are large enough.
    std::vector<UiDrawItem> uiItems_;
    std::vector<std::size_t> uiOrder_;
    std::vector<WorldItem> worldItems_;
    std::vector<BatchSlot> batchSlots_;  ///< A power of two long, at most half full.
    std::uint32_t batchStamp_ = 0;
    /// Batches of earlier frames, emptied, whose instance arrays keep their capacity.
    std::vector<MeshBatch> spareBatches_;
    Mat4 viewProjection_{1.f};
    Vec4 planes_[6];
};

}  // namespace engine
