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
    int drawCalls = 0;
    int triangles = 0;
    int meshInstances = 0;  ///< Mesh renderers drawn (after culling).
    int culled = 0;         ///< Mesh renderers outside the view.
};

/// Fills the interface draw items for a window of `width` × `height` window pixels.
using OverlayDrawer = std::function<void(int windowWidth, int windowHeight, std::vector<UiDrawItem>& out)>;

struct MeshInstance {
    Mat4 model;
    Vec4 color;
};

struct MeshBatch {
    std::shared_ptr<Mesh> mesh;
    std::shared_ptr<Sprite> texture;  ///< None: white.
    bool transparent = false;
    std::vector<MeshInstance> instances;
};

struct WorldVertex {
    Vec3 position;
    Vec2 uv;
    Vec4 color;
};

struct UiVertex {
    Vec2 position;  ///< Window pixels, y down.
    Vec2 uv;
    Vec4 color;
    Vec2 local;  ///< 0..1 across the item's rect (x right, y down), for fills.
    Vec2 fill;   ///< (UiFillMethod, fill amount).
};

/// A run of vertices drawn with one texture.
struct DrawRange {
    std::shared_ptr<Sprite> texture;  ///< None: white.
    std::uint32_t first = 0;
    std::uint32_t count = 0;
};

struct RenderFrame {
    int drawableWidth = 1, drawableHeight = 1;  ///< GL pixels.
    int windowWidth = 1, windowHeight = 1;      ///< Window pixels (interface units).
    bool hasCamera = false;
    Color clearColor{0.f, 0.f, 0.f, 1.f};
    Mat4 view{1.f}, projection{1.f};
    Vec3 cameraPosition{0.f};

    std::vector<MeshBatch> batches;          ///< Opaque first, then transparent.
    std::vector<WorldVertex> worldVertices;  ///< Triangles.
    std::vector<DrawRange> worldRanges;
    std::vector<UiVertex> uiVertices;  ///< Triangles.
    std::vector<DrawRange> uiRanges;
    FrameStats stats;
};

class FrameBuilder {
  public:
    /// Builds the frame for the main camera into `out` (reusing its storage). `overlay` may be
    /// empty; `text` may be null (texts are then skipped).
    void Build(int drawableWidth, int drawableHeight, int windowWidth, int windowHeight,
               const OverlayDrawer* overlay, TextCache* text, RenderFrame& out);

  private:
    void BuildMeshes(RenderFrame& out);
    void BuildWorldQuads(RenderFrame& out);
    void BuildUi(const OverlayDrawer* overlay, TextCache* text, RenderFrame& out);

    std::vector<UiDrawItem> uiItems_;
    std::vector<std::size_t> uiOrder_;
    Mat4 viewProjection_{1.f};
    Vec4 planes_[6];
};

}  // namespace engine
