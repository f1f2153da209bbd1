#pragma once
// A triangle mesh kept on the CPU (positions, normals, texture coordinates, indices); the renderer
// makes GL buffers from it the first time it is drawn and again after MarkModified. The shape
// builders below make unit-sized meshes centred on the origin; their triangles wind so that the
// right-hand-rule normal of each triangle points out of the shape.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/ring_segment_geometry.h"

namespace engine {

/// Owned by shared pointer; renderers share one mesh. Edit the arrays, then MarkModified.
class Mesh : public Object {
  public:
    /// An empty mesh; fill the arrays, then MarkModified.
    explicit Mesh(std::string name = "Mesh") : Object(std::move(name)) {}

    /// Vertex positions, local units.
    std::vector<Vec3> positions;
    /// Vertex normals, unit length, one per position.
    std::vector<Vec3> normals;
    /// Texture coordinates, 0-1, one per position.
    std::vector<Vec2> uvs;
    std::vector<std::uint32_t> indices;  ///< Three per triangle.

    /// Number of vertices.
    std::size_t vertexCount() const { return positions.size(); }
    /// Number of triangles.
    std::size_t triangleCount() const { return indices.size() / 3; }
    /// Centre and radius of a sphere holding every vertex (local units; used for culling).
    Vec3 boundsCenter() const { return boundsCenter_; }
    /// Radius of the bounding sphere, local units.
    float boundsRadius() const { return boundsRadius_; }
    /// Recomputes the bounds and makes the renderer upload the buffers again; call after editing
    /// the vertex arrays.
    void MarkModified();
    /// Increases at every MarkModified (the GPU copy follows it).
    std::uint64_t version() const { return version_; }

    /// Axis-aligned cube of side 1.
    static std::shared_ptr<Mesh> Box();
    /// Smooth UV sphere of diameter 1.
    static std::shared_ptr<Mesh> Sphere(int rings = 16, int segments = 24);
    /// Smooth-sided cylinder of diameter 1 and height 2 along y, with flat caps.
    static std::shared_ptr<Mesh> Cylinder(int segments = 32);
    /// One tile of a ring platform: `shape` swept about the y axis, symmetric about local +z; the
    /// same arc and corners that the physics ring-segment collider is built from. Cached per shape;
    /// throws std::invalid_argument for an invalid shape.
    static std::shared_ptr<Mesh> RingSegment(const RingSegmentShape& shape);
    /// Unit square in the xy plane centred on the origin, facing -z (towards a camera that looks
    /// along +z); uv (0,0) at the bottom-left corner.
    static std::shared_ptr<Mesh> Quad();

    // Distinct silhouettes for ball skins, each about 1 unit across.
    /// Faceted (flat-shaded) geodesic sphere; `subdivisions` 0 is an icosahedron.
    static std::shared_ptr<Mesh> Icosphere(int subdivisions = 1);
    /// Flat-shaded octahedron (a gem).
    static std::shared_ptr<Mesh> Octahedron();
    /// Ring doughnut lying in the xz plane.
    static std::shared_ptr<Mesh> Torus(float majorRadius = 0.35f, float minorRadius = 0.15f,
                                       int segments = 32, int sides = 16);
    /// Pill along y: `height` from tip to tip.
    static std::shared_ptr<Mesh> Capsule(float radius = 0.3f, float height = 1.f, int segments = 24);
    /// Cone along y, tip up.
    static std::shared_ptr<Mesh> Cone(int segments = 32);
    /// Thick star facing ±z with `points` spikes.
    static std::shared_ptr<Mesh> Star(int points = 5, float depth = 0.35f);

  private:
    Vec3 boundsCenter_{0.f};
    float boundsRadius_ = 0.f;
    std::uint64_t version_ = 1;
};

}  // namespace engine
