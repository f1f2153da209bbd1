/*
 * Turns the enabled scene objects and the overlay into the flat arrays of a RenderFrame: instanced
 * mesh batches, world-space triangles and UI triangles. Build takes the view and the frustum
 * planes from the main camera first, because the culling and sorting in BuildMeshes and
 * BuildWorldQuads depend on them. The UI comes last and needs no camera. Triangles go into shared
 * vertex arrays in drawing order, and AddRange cuts these into runs of one texture. Work lists,
 * hash slots and used batches are kept from frame to frame, so a steady scene needs few new
 * allocations.
 */
#include "engine/render/frame_builder.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_registry.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/text_cache.h"
#include "engine/render/trail_renderer.h"

namespace engine {

namespace {

Vec4 ToVec4(const Color& c) {
    return {c.r, c.g, c.b, c.a};
}

// The low bits of heap addresses barely vary, so they are shifted out before the multiplications
// spread the rest. The last step folds high bits down, because the table masks off all but the low
// ones.
std::size_t SlotHash(const Mesh* mesh, const Sprite* texture, bool transparent) {
    const auto a = reinterpret_cast<std::uintptr_t>(mesh), b = reinterpret_cast<std::uintptr_t>(texture);
    std::uint64_t h = (a >> 4) * 0x9E3779B97F4A7C15ull ^ (b >> 4) * 0xC2B2AE3D27D4EB4Full;
    h ^= transparent ? 0x165667B19E3779F9ull : 0;
    return static_cast<std::size_t>(h ^ (h >> 29));
}

/// Appends `n` vertices drawn with `texture`, joining the previous range when it has the same one.
void AddRange(std::vector<DrawRange>& ranges, const std::shared_ptr<Sprite>& texture, std::size_t first,
              std::size_t n, bool filled = false) {
    if (n == 0) return;
    // Order is kept, so only neighbours join: 6 vertices at 0 and 6 more at 6 with the same
    // texture become one range of 12. The same texture met again after another one starts a new
    // range.
    if (!ranges.empty() && ranges.back().texture == texture && ranges.back().filled == filled &&
        ranges.back().first + ranges.back().count == first) {
        ranges.back().count += static_cast<std::uint32_t>(n);
        return;
    }
    ranges.push_back({texture, static_cast<std::uint32_t>(first), static_cast<std::uint32_t>(n), filled});
}

// Corners must run round the edge of the quad. The triangles 0-1-2 and 0-2-3 then share the
// diagonal from 0 to 2; six whole vertices are written, as there is no index array.
void AddQuad(std::vector<WorldVertex>& v, const Vec3 corners[4], const Vec2 uvs[4], const Vec4& color) {
    static constexpr int kOrder[6] = {0, 1, 2, 0, 2, 3};
    for (int i : kOrder)
        v.push_back({corners[i], uvs[i], color});
}

}  // namespace

void FrameBuilder::Build(int drawableWidth, int drawableHeight, int windowWidth, int windowHeight,
                         const OverlayDrawer* overlay, TextCache* text, RenderFrame& out) {
    // A window without area reports 0. Raising each size to 1 keeps the aspect ratio and the UI
    // scale free of a division by zero.
    out.drawableWidth = std::max(drawableWidth, 1);
    out.drawableHeight = std::max(drawableHeight, 1);
    out.windowWidth = std::max(windowWidth, 1);
    out.windowHeight = std::max(windowHeight, 1);
    // The last frame's batches become spares, their instance arrays emptied but kept.
    for (MeshBatch& b : out.batches) {
        // Letting go of the mesh and the texture here keeps a spare batch from holding unused
        // assets in memory.
        b.mesh.reset();
        b.texture.reset();
        b.instances.clear();
        spareBatches_.push_back(std::move(b));
    }
    out.batches.clear();
    out.worldVertices.clear();
    out.worldRanges.clear();
    out.uiVertices.clear();
    out.uiRanges.clear();
    out.stats = {};

    Camera* camera = Camera::main();
    out.hasCamera = camera != nullptr;
    if (camera) {
        out.clearColor = camera->backgroundColor();
        out.view = camera->ViewMatrix();
        out.projection = camera->ProjectionMatrix(static_cast<float>(out.drawableWidth) /
                                                  static_cast<float>(out.drawableHeight));
        out.cameraPosition = camera->ViewPosition();
        viewProjection_ = out.projection * out.view;
        const Mat4& m = viewProjection_;
        // glm stores matrices by column, so a row is gathered across the four columns.
        auto row = [&](int i) { return Vec4(m[0][i], m[1][i], m[2][i], m[3][i]); };
        // A point is in view while each of its clip x, y and z lies between -w and w. Each sum or
        // difference of rows is one of these six tests as a plane in world space, positive on the
        // inner side.
        const Vec4 planes[6] = {row(3) + row(0), row(3) - row(0), row(3) + row(1),
                                row(3) - row(1), row(3) + row(2), row(3) - row(2)};
        // Dividing by the length of the normal turns the plane test into a distance in world
        // units, which BuildMeshes can compare with a radius.
        for (int i = 0; i < 6; ++i)
            planes_[i] = planes[i] / glm::length(Vec3(planes[i]));
        BuildMeshes(out);
        BuildWorldQuads(out);
    } else {
        // No meshes or world quads are built, and the view and projection keep their former
        // values; hasCamera tells a reader not to use them.
        out.clearColor = Color::Black();
    }
    BuildUi(overlay, text, out);

    for (const MeshBatch& b : out.batches) {
        out.stats.drawCalls += 1;
        // A batch is one draw call however many instances it holds: a 12-triangle mesh drawn three
        // times adds 36 triangles and one call.
        out.stats.triangles += static_cast<int>(b.mesh->triangleCount() * b.instances.size());
        out.stats.meshInstances += static_cast<int>(b.instances.size());
    }
    for (const DrawRange& r : out.worldRanges)
        out.stats.triangles += static_cast<int>(r.count / 3);
    for (const DrawRange& r : out.uiRanges)
        out.stats.triangles += static_cast<int>(r.count / 3);
    out.stats.drawCalls += static_cast<int>(out.worldRanges.size() + out.uiRanges.size());
}

// Finds or creates the batch of this mesh, texture and transparency in a hash table with linear
// probing. It returns an index and not a reference, because out.batches may move as it grows.
std::size_t FrameBuilder::BatchFor(RenderFrame& out, const std::shared_ptr<Mesh>& mesh,
                                   const std::shared_ptr<Sprite>& texture, bool transparent) {
    // With 64 slots, the 32nd batch still fits (32 * 2 = 64), while the 33rd doubles the table to
    // 128.
    if ((out.batches.size() + 1) * 2 > batchSlots_.size()) {
        // Grown to keep the table at most half full: this frame's slots are placed again.
        std::vector<BatchSlot> old = std::move(batchSlots_);
        // The size starts at 64 and doubles, so it stays a power of two. Masking with size - 1
        // depends on that.
        batchSlots_.assign(std::max<std::size_t>(64, old.size() * 2), BatchSlot{});
        const std::uint32_t stamp = batchStamp_;
        for (const BatchSlot& slot : old) {
            if (slot.stamp != stamp) continue;
            std::size_t i = SlotHash(slot.mesh, slot.texture, slot.transparent) & (batchSlots_.size() - 1);
            while (batchSlots_[i].stamp == stamp)
                i = (i + 1) & (batchSlots_.size() - 1);
            batchSlots_[i] = slot;
        }
    }
    const std::size_t mask = batchSlots_.size() - 1;
    // The loop needs no bound: the table is at most half full, so a probe meets a free slot sooner
    // or later.
    for (std::size_t i = SlotHash(mesh.get(), texture.get(), transparent) & mask;; i = (i + 1) & mask) {
        BatchSlot& slot = batchSlots_[i];
        // A slot with another stamp is left from an earlier frame and counts as free, which also
        // proves that the key is not in the table. The new batch's index is the size of the list
        // before it is added.
        if (slot.stamp != batchStamp_) {
            slot = {mesh.get(), texture.get(), transparent, batchStamp_, out.batches.size()};
            if (spareBatches_.empty()) {
                out.batches.push_back({mesh, texture, transparent, {}});
            } else {
                // A spare arrives with an empty instance array that still has its capacity; the
                // fields that identify it must all be set anew.
                out.batches.push_back(std::move(spareBatches_.back()));
                spareBatches_.pop_back();
                out.batches.back().mesh = mesh;
                out.batches.back().texture = texture;
                out.batches.back().transparent = transparent;
            }
            return slot.batch;
        }
        if (slot.mesh == mesh.get() && slot.texture == texture.get() && slot.transparent == transparent)
            return slot.batch;
    }
}

void FrameBuilder::BuildMeshes(RenderFrame& out) {
    // A new stamp empties the table of batches; when the stamps wrap round, it is cleared.
    if (++batchStamp_ == 0) {
        std::fill(batchSlots_.begin(), batchSlots_.end(), BatchSlot{});
        batchStamp_ = 1;
    }
    const Mesh* lastMesh = nullptr;
    const Sprite* lastTexture = nullptr;
    bool lastTransparent = false;
    std::size_t lastBatch = 0;
    for (MeshRenderer* r : RenderRegistry::Get().meshRenderers.items()) {
        const std::shared_ptr<Mesh>& mesh = r->mesh();
        if (!mesh || mesh->indices.empty()) continue;
        static const std::shared_ptr<Sprite> kNoTexture;
        const Material* material = r->sharedMaterial().get();
        const Color color = material ? material->color() : Color::White();
        // Invisible renderers are dropped before the frustum test, so they do not count as culled.
        if (color.a <= 0.f) continue;
        const Mat4& model = r->transform().localToWorldMatrix();

        // Sphere culling against the view frustum.
        const Vec3 center = Vec3(model * Vec4(mesh->boundsCenter(), 1.f));
        // The first three columns are the object's axes with their scale. Taking the longest keeps
        // the sphere large enough under uneven scaling: a radius of 0.5 scaled by (1, 3, 2)
        // becomes 1.5.
        const float scale =
            std::max({glm::length(Vec3(model[0])), glm::length(Vec3(model[1])), glm::length(Vec3(model[2]))});
        const float radius = mesh->boundsRadius() * scale;
        bool visible = true;
        for (const Vec4& p : planes_) {
            // Only a sphere wholly beyond a plane is dropped. With a radius of 1.5, a centre 1
            // unit outside stays and one 2 units outside goes.
            if (glm::dot(Vec3(p), center) + p.w < -radius) {
                visible = false;
                break;
            }
        }
        if (!visible) {
            ++out.stats.culled;
            continue;
        }

        const std::shared_ptr<Sprite>& texture = material ? material->texture() : kNoTexture;
        // Only the material's colour decides this; the texture's own alpha is not looked at.
        const bool transparent = color.a < 0.999f;
        // Renderers of one batch mostly come one after another.
        if (out.batches.empty() || mesh.get() != lastMesh || texture.get() != lastTexture ||
            transparent != lastTransparent) {
            lastBatch = BatchFor(out, mesh, texture, transparent);
            lastMesh = mesh.get();
            lastTexture = texture.get();
            lastTransparent = transparent;
        }
        // The colour travels with the instance, so renderers that differ only in tint share a
        // batch.
        out.batches[lastBatch].instances.push_back({model, ToVec4(color)});
    }

    // Opaque batches first, each kind in the order met; blended ones after, each drawing its
    // instances far to near. (std::stable_partition would take a buffer from the heap.)
    std::size_t opaque = 0;
    // Each rotation moves an opaque batch forward and shifts the transparent ones before it by one
    // place: T1 O1 T2 O2 becomes O1 T1 T2 O2, then O1 O2 T1 T2. Indices from BatchFor no longer
    // hold after this, so it must follow the loop over the renderers.
    for (std::size_t i = 0; i < out.batches.size(); ++i) {
        if (out.batches[i].transparent) continue;
        if (i != opaque)
            std::rotate(out.batches.begin() + static_cast<std::ptrdiff_t>(opaque),
                        out.batches.begin() + static_cast<std::ptrdiff_t>(i),
                        out.batches.begin() + static_cast<std::ptrdiff_t>(i + 1));
        ++opaque;
    }
    const Vec3 eye = out.cameraPosition;
    for (MeshBatch& b : out.batches) {
        if (!b.transparent) continue;
        // Distance is measured to the object's origin, the fourth column of its matrix. Sorting
        // works within one batch; transparent batches are not ordered against each other.
        std::sort(b.instances.begin(), b.instances.end(), [&](const MeshInstance& x, const MeshInstance& y) {
            return glm::distance(Vec3(x.model[3]), eye) > glm::distance(Vec3(y.model[3]), eye);
        });
    }
}

void FrameBuilder::BuildWorldQuads(RenderFrame& out) {
    const RenderRegistry& reg = RenderRegistry::Get();
    const Vec3 eye = out.cameraPosition;
    std::vector<WorldItem>& items = worldItems_;
    items.clear();
    for (std::size_t i = 0; i < reg.spriteRenderers.items().size(); ++i) {
        const SpriteRenderer* s = reg.spriteRenderers.items()[i];
        // The fields are sorting order, distance to the eye, kind (0 sprite, 1 trail, 2
        // particles), index in the registry's list, and place in this list, which breaks ties.
        items.push_back({s->sortingOrder, glm::distance(s->transform().position(), eye), 0, i, items.size()});
    }
    for (std::size_t i = 0; i < reg.trails.items().size(); ++i) {
        const TrailRenderer* t = reg.trails.items()[i];
        // One point has no length to draw; a strip needs two. Trails and particle systems take
        // order 0, so sprites with a negative order are drawn before them and those with a
        // positive order after.
        if (t->pointCount() < 2) continue;
        items.push_back({0, glm::distance(t->points().back().position, eye), 1, i, items.size()});
    }
    for (std::size_t i = 0; i < reg.particleSystems.items().size(); ++i) {
        const ParticleSystem* p = reg.particleSystems.items()[i];
        if (p->particleCount() == 0) continue;
        items.push_back({0, glm::distance(p->transform().position(), eye), 2, i, items.size()});
    }
    // Ties keep the listed order, as a stable sort would (std::stable_sort takes a heap buffer).
    std::sort(items.begin(), items.end(), [](const WorldItem& a, const WorldItem& b) {
        // The sorting order outranks depth. Items of order 0 at distances 5 and 9 and one of order
        // 1 at 20 are drawn as 9, 5, 20, so nearer things blend over farther ones within an order.
        if (a.order != b.order) return a.order < b.order;
        if (a.distance != b.distance) return a.distance > b.distance;
        return a.listed < b.listed;
    });

    // Not tested for null, because Build calls this only when a main camera exists.
    Camera* camera = Camera::main();
    const Vec3 camRight = camera->transform().right(), camUp = camera->transform().up();
    const Vec3 camForward = camera->transform().forward();
    const float aspect = static_cast<float>(out.drawableWidth) / static_cast<float>(out.drawableHeight);
    // Half the view's height one unit in front of the camera; a view filler stays a little
    // larger than the view so that no edge shows while the camera shakes.
    const float halfHeightPerUnit = std::tan(glm::radians(camera->FieldOfViewFor(aspect)) * 0.5f) * 1.05f;
    const double now = Time::time();
    std::vector<WorldVertex>& v = out.worldVertices;
    // A null texture, for ranges coloured by their vertices alone.
    static const std::shared_ptr<Sprite> kWhite;
    static const std::shared_ptr<Sprite> kDisc = Sprite::Disc("Particle", 64, 0.6f);
    for (const WorldItem& item : items) {
        const std::size_t first = v.size();
        if (item.kind == 0) {
            const SpriteRenderer* s = reg.spriteRenderers.items()[item.index];
            const Vec2 uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
            if (s->fillsView()) {
                // Depth along the view direction, not the straight distance. The sprite's sideways
                // offset is ignored, and the quad is centred on the view axis at that depth.
                const float d = glm::dot(s->transform().position() - eye, camForward);
                if (d <= camera->nearClipPlane()) continue;
                const Vec3 centre = eye + camForward * d;
                const Vec3 up = camUp * (d * halfHeightPerUnit),
                           right = camRight * (d * halfHeightPerUnit * aspect);
                const Vec3 corners[4] = {centre - right + up, centre + right + up, centre + right - up,
                                         centre - right - up};
                const Sprite::Gradient* gradient = s->sprite() ? s->sprite()->gradient() : nullptr;
                if (!gradient) {
                    AddQuad(v, corners, uvs, ToVec4(s->color()));
                    AddRange(out.worldRanges, s->sprite(), first, v.size() - first);
                    continue;
                }
                // A gradient over the whole view (the usual background) is the same with its two
                // colours at the corners, and no texture to sample in every pixel of the view.
                const Vec4 tint = ToVec4(s->color());
                const Vec4 top = tint * ToVec4(gradient->top), bottom = tint * ToVec4(gradient->bottom);
                const Vec4 colors[4] = {top, top, bottom, bottom};
                // The same two triangles as in AddQuad, written out here because AddQuad gives all
                // corners one colour.
                static constexpr int kOrder[6] = {0, 1, 2, 0, 2, 3};
                for (int k : kOrder)
                    v.push_back({corners[k], uvs[k], colors[k]});
                AddRange(out.worldRanges, kWhite, first, v.size() - first);
                continue;
            }
            const Mat4& m = s->transform().localToWorldMatrix();
            const Vec2 h = s->size() * 0.5f;
            // The corners pass through the sprite's own transform, so its rotation and scale apply
            // and it does not turn towards the camera.
            const Vec3 corners[4] = {Vec3(m * Vec4(-h.x, h.y, 0, 1)), Vec3(m * Vec4(h.x, h.y, 0, 1)),
                                     Vec3(m * Vec4(h.x, -h.y, 0, 1)), Vec3(m * Vec4(-h.x, -h.y, 0, 1))};
            AddQuad(v, corners, uvs, ToVec4(s->color()));
            AddRange(out.worldRanges, s->sprite(), first, v.size() - first);
        } else if (item.kind == 1) {
            const TrailRenderer* t = reg.trails.items()[item.index];
            const auto& pts = t->points();
            const std::size_t n = pts.size();
            // The camera's right stands in as the side until a point yields one of its own.
            Vec3 prevL{}, prevR{}, prevSide = camRight;
            Vec4 prevC{};
            for (std::size_t i = 0; i < n; ++i) {
                const Vec3 p = pts[i].position;
                // The direction runs between the two neighbours, clamped at the ends. With three
                // points these are p1 - p0, p2 - p0 and p2 - p1.
                const Vec3 tangent = pts[std::min(i + 1, n - 1)].position - pts[i > 0 ? i - 1 : 0].position;
                // Perpendicular to both the path and the line to the eye, which turns the strip's
                // flat side towards the camera.
                Vec3 side = glm::cross(tangent, eye - p);
                const float len = glm::length(side);
                // The length is near zero where points coincide or the path runs straight at the
                // eye. Reusing the last side there avoids a division that would give invalid
                // positions.
                side = len > 1e-6f ? side / len : prevSide;
                // Where the path bends back, the cross product turns over: keep the strip's edges
                // on their sides, or the quad between the two points crosses itself.
                if (i > 0 && glm::dot(side, prevSide) < 0.f) side = -side;
                prevSide = side;
                // 0 at the object, 1 at the oldest point.
                const float age = t->time() > 0.f ? static_cast<float>((now - pts[i].time) / t->time()) : 1.f;
                const float u = std::clamp(age, 0.f, 1.f);
                // Half the width at this age: from 1 at the start to 0 at the end, an age of 0.25
                // gives 0.375 to each side.
                const float w = (t->width() + (t->endWidth() - t->width()) * u) * 0.5f;
                const Vec4 c = ToVec4(Color::Lerp(t->startColor(), t->endColor(), u));
                const Vec3 l = p - side * w, r = p + side * w;
                if (i > 0) {
                    // Joins the previous pair of edge points to this one, so n points make n - 1
                    // quads. The right point comes before the left to keep the corners running
                    // round the edge.
                    const Vec3 corners[4] = {prevL, prevR, r, l};
                    const Vec2 uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
                    static constexpr int kOrder[6] = {0, 1, 2, 0, 2, 3};
                    const Vec4 colors[4] = {prevC, prevC, c, c};
                    for (int k : kOrder)
                        v.push_back({corners[k], uvs[k], colors[k]});
                }
                prevL = l;
                prevR = r;
                prevC = c;
            }
            AddRange(out.worldRanges, kWhite, first, v.size() - first);
        } else {
            const ParticleSystem* ps = reg.particleSystems.items()[item.index];
            for (const ParticleSystem::Particle& p : ps->particles()) {
                // Built from the camera's axes, so each particle faces the view; its size is the
                // full edge length.
                const Vec3 r = camRight * (p.size * 0.5f), u = camUp * (p.size * 0.5f);
                const Vec3 corners[4] = {p.position - r + u, p.position + r + u, p.position + r - u,
                                         p.position - r - u};
                const Vec2 uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
                AddQuad(v, corners, uvs, ToVec4(p.color));
            }
            // A whole system goes in as one run. Its particles keep their stored order and are not
            // sorted by depth among themselves.
            AddRange(out.worldRanges, ps->settings().sprite ? ps->settings().sprite : kDisc, first,
                     v.size() - first);
        }
    }
}

void FrameBuilder::BuildUi(const OverlayDrawer* overlay, TextCache* text, RenderFrame& out) {
    uiItems_.clear();
    // Both the pointer and the function it points to may be empty. The items are cleared first, so
    // none from an earlier frame stay behind.
    if (!overlay || !*overlay) return;
    (*overlay)(out.windowWidth, out.windowHeight, uiItems_);
    // Indices are sorted in place of the items, which hold strings and shared pointers and cost
    // more to move.
    uiOrder_.resize(uiItems_.size());
    std::iota(uiOrder_.begin(), uiOrder_.end(), std::size_t{0});
    // Ties keep the list's order, as a stable sort would (std::stable_sort takes a heap buffer).
    std::sort(uiOrder_.begin(), uiOrder_.end(), [&](std::size_t a, std::size_t b) {
        return uiItems_[a].order != uiItems_[b].order ? uiItems_[a].order < uiItems_[b].order : a < b;
    });

    // Drawable pixels per window unit, taken from the widths alone: a 2880-pixel drawable in a
    // 1440-unit window gives 2.
    const float scale = static_cast<float>(out.drawableWidth) / static_cast<float>(out.windowWidth);
    std::vector<UiVertex>& v = out.uiVertices;
    auto quad = [&](Rect r, Vec2 uv0, Vec2 uv1, const Color& color, Vec2 fill,
                    const std::shared_ptr<Sprite>& tex) {
        const std::size_t first = v.size();
        const Vec4 c = ToVec4(color);
        // The pair before the fill runs from 0 to 1 across the quad whatever part of the texture
        // the uvs pick, so the fill has coordinates of its own.
        const UiVertex corners[4] = {{{r.xMin(), r.yMin()}, {uv0.x, uv0.y}, c, {0, 0}, fill},
                                     {{r.xMax(), r.yMin()}, {uv1.x, uv0.y}, c, {1, 0}, fill},
                                     {{r.xMax(), r.yMax()}, {uv1.x, uv1.y}, c, {1, 1}, fill},
                                     {{r.xMin(), r.yMax()}, {uv0.x, uv1.y}, c, {0, 1}, fill}};
        static constexpr int kOrder[6] = {0, 1, 2, 0, 2, 3};
        for (int k : kOrder)
            v.push_back(corners[k]);
        // Filled and plain quads do not share a range even with the same texture, so one range
        // needs one way of drawing.
        AddRange(out.uiRanges, tex, first, 6, fill.x != static_cast<float>(UiFillMethod::None));
    };

    for (std::size_t i : uiOrder_) {
        const UiDrawItem& item = uiItems_[i];
        if (item.color.a <= 0.f || item.rect.width <= 0.f || item.rect.height <= 0.f) continue;
        if (item.kind == UiDrawItem::Quad) {
            const float amount = std::clamp(item.fillAmount, 0.f, 1.f);
            // A filled item at 0 shows nothing and is skipped; without a fill method the amount
            // does not matter.
            if (item.fillMethod != static_cast<int>(UiFillMethod::None) && amount <= 0.f) continue;
            quad(item.rect, item.uvMin, item.uvMax, item.color, {static_cast<float>(item.fillMethod), amount},
                 item.sprite);
            continue;
        }
        if (!text || item.text.empty()) continue;
        // Alignment counts row by row through a 3 by 3 grid: 5 gives column 2 and row 1, which is
        // right and middle.
        const int a = std::clamp(item.alignment, 0, 8);
        const int column = a % 3, row = a / 3;  // 0 left/upper, 1 centre/middle, 2 right/lower
        // Text is requested in drawable pixels to match the screen: size 20 at scale 2 asks for
        // 40. The width is rounded down so that the text does not exceed its box, and the column
        // becomes -1, 0 or 1.
        auto sprite =
            text->Get(item.text, static_cast<int>(std::lround(static_cast<float>(item.fontSizePx) * scale)),
                      static_cast<int>(std::floor(item.rect.width * scale)), column - 1, item.bold);
        if (!sprite) continue;
        // Back to window units, in which the item's rectangle is given.
        const float w = static_cast<float>(sprite->width()) / scale,
                    h = static_cast<float>(sprite->height()) / scale;
        // The column weighs the free space by 0, 0.5 or 1. A text 100 wide in a box at x 10 and
        // 300 wide starts at 10, 110 or 210.
        float x = item.rect.x + (item.rect.width - w) * 0.5f * static_cast<float>(column);
        float y = item.rect.y + (item.rect.height - h) * 0.5f * static_cast<float>(row);
        // Whole drawable pixels keep glyphs sharp.
        x = std::round(x * scale) / scale;
        y = std::round(y * scale) / scale;
        quad(Rect(x, y, w, h), {0, 0}, {1, 1}, item.color, {0.f, 1.f}, sprite);
    }
}

}  // namespace engine
