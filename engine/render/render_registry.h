#pragma once
// The enabled render components, kept in flat lists so the renderer walks arrays instead of the
// object tree. Components add themselves in OnEnable and remove themselves in OnDisable (which
// always runs before destruction), so every listed pointer is alive. Exists headless too.
#include <cstddef>
#include <vector>

namespace engine {

class MeshRenderer;
class SpriteRenderer;
class TrailRenderer;
class ParticleSystem;
class Camera;

/// A list with O(1) removal: each member remembers its own index in `slot`.
template <class T>
class RenderList {
  public:
    /// Lists `item` unless already listed; `slot` (the item's own) keeps its index.
    void Add(T* item, std::ptrdiff_t& slot) {
        if (slot >= 0) return;
        slot = static_cast<std::ptrdiff_t>(items_.size());
        items_.push_back(item);
        slots_.push_back(&slot);
    }
    /// Unlists the item whose index is in `slot`, and sets `slot` to -1.
    void Remove(std::ptrdiff_t& slot) {
        if (slot < 0) return;
        const auto i = static_cast<std::size_t>(slot);
        items_[i] = items_.back();
        slots_[i] = slots_.back();
        *slots_[i] = slot;
        items_.pop_back();
        slots_.pop_back();
        slot = -1;
    }
    /// The listed items, in no particular order.
    const std::vector<T*>& items() const { return items_; }

  private:
    std::vector<T*> items_;
    std::vector<std::ptrdiff_t*> slots_;
};

/// What the frame builder draws: every enabled render component, by kind.
struct RenderRegistry {
    /// Enabled mesh renderers.
    RenderList<MeshRenderer> meshRenderers;
    /// Enabled sprite renderers.
    RenderList<SpriteRenderer> spriteRenderers;
    /// Enabled trail renderers.
    RenderList<TrailRenderer> trails;
    /// Enabled particle systems.
    RenderList<ParticleSystem> particleSystems;
    std::vector<Camera*> cameras;  ///< In the order they were enabled.

    /// The process-wide registry.
    static RenderRegistry& Get();
};

}  // namespace engine
