#include "engine/ui/ui_traversal.h"

#include <algorithm>

#include "engine/ui/canvas_group.h"

namespace engine::ui {

std::vector<Canvas*>& ActiveCanvasRegistry();

std::vector<Canvas*> SortedCanvases() {
    std::vector<Canvas*> canvases;
    for (Canvas* c : ActiveCanvasRegistry()) {
        // A canvas inside another is drawn as part of the outer one.
        const Transform* parent = c->transform().parent();
        if (parent && parent->gameObject().GetComponentInParent<Canvas>()) continue;
        canvases.push_back(c);
    }
    std::stable_sort(canvases.begin(), canvases.end(), [](const Canvas* a, const Canvas* b) {
        if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
        return a->creationOrder() < b->creationOrder();
    });
    return canvases;
}

namespace {
void Visit(GameObject& go, Canvas& canvas, float alpha, bool blocks,
           const std::function<void(const VisitedGraphic&)>& visit) {
    if (!go.activeInHierarchy()) return;
    for (const auto& c : go.components()) {
        if (const auto* group = ComponentAs<const CanvasGroup>(c.get()); group && group->enabled()) {
            alpha *= group->alpha();
            blocks = blocks && group->blocksRaycasts;
        }
    }
    for (const auto& c : go.components()) {
        if (auto* g = dynamic_cast<Graphic*>(c.get()); g && g->enabled()) visit({g, &canvas, alpha, blocks});
    }
    for (Transform* child : go.transform().children())
        Visit(child->gameObject(), canvas, alpha, blocks, visit);
}
}  // namespace

void VisitGraphics(Canvas& canvas, const std::function<void(const VisitedGraphic&)>& visit) {
    Visit(canvas.gameObject(), canvas, 1.f, true, visit);
}

}  // namespace engine::ui
