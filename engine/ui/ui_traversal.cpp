#include "engine/ui/ui_traversal.h"

#include <algorithm>

#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"

namespace engine::ui {

bool IsRootCanvas(const Canvas& canvas) {
    // A canvas inside another is drawn as part of the outer one.
    const Transform* parent = canvas.transform().parent();
    return !(parent && parent->gameObject().GetComponentInParent<Canvas>());
}

bool DrawnBefore(const Canvas& a, const Canvas& b) {
    if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
    return a.creationOrder() < b.creationOrder();
}

std::vector<Canvas*> SortedCanvases() {
    std::vector<Canvas*> canvases;
    for (Canvas* c : ActiveCanvasRegistry()) {
        if (IsRootCanvas(*c)) canvases.push_back(c);
    }
    std::sort(canvases.begin(), canvases.end(),
              [](const Canvas* a, const Canvas* b) { return DrawnBefore(*a, *b); });
    return canvases;
}

namespace {
void Visit(GameObject& go, Canvas& canvas, float alpha, bool blocks,
           const std::function<void(const VisitedGraphic&)>& visit) {
    if (!go.activeInHierarchy()) return;
    // The Transform, always first, is neither a group nor a graphic.
    const GameObject::ComponentList& components = go.components();
    for (std::size_t i = 1; i < components.size(); ++i) {
        if (const auto* group = ComponentAs<const CanvasGroup>(components[i].get());
            group && group->enabled()) {
            alpha *= group->alpha();
            blocks = blocks && group->blocksRaycasts;
        }
    }
    for (std::size_t i = 1; i < components.size(); ++i) {
        auto* g = ComponentAs<Graphic>(components[i].get());
        if (g && g->enabled()) visit({g, &canvas, alpha, blocks});
    }
    for (Transform* child : go.transform().children())
        Visit(child->gameObject(), canvas, alpha, blocks, visit);
}

// Visit's walk backwards, over the graphics that catch the pointer: the children's subtrees last
// to first, then the object's own graphics last to first. Groups are read on the way down as
// there; nothing below one that lets the pointer through can catch it.
Graphic* LastPointerTargetAt(GameObject& go, bool blocks, Vec2 point) {
    if (!go.activeInHierarchy()) return nullptr;
    const GameObject::ComponentList& components = go.components();
    for (std::size_t i = 1; i < components.size(); ++i) {
        if (const auto* group = ComponentAs<const CanvasGroup>(components[i].get());
            group && group->enabled())
            blocks = blocks && group->blocksRaycasts;
    }
    if (!blocks) return nullptr;
    const std::vector<Transform*>& children = go.transform().children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        if (Graphic* hit = LastPointerTargetAt((*it)->gameObject(), blocks, point)) return hit;
    }
    for (std::size_t i = components.size(); i-- > 1;) {
        auto* g = ComponentAs<Graphic>(components[i].get());
        if (!g || !g->enabled() || !g->raycastTarget) continue;
        const auto* rt = g->GetComponent<RectTransform>();
        if (rt && rt->Contains(point)) return g;
    }
    return nullptr;
}

}  // namespace

Graphic* TopPointerTargetAt(Canvas& canvas, Vec2 canvasPoint) {
    return LastPointerTargetAt(canvas.gameObject(), true, canvasPoint);
}

void VisitGraphics(Canvas& canvas, const std::function<void(const VisitedGraphic&)>& visit) {
    Visit(canvas.gameObject(), canvas, 1.f, true, visit);
}

}  // namespace engine::ui
