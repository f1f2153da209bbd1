#include "engine/ui/ui_draw.h"

#include <functional>

#include "engine/render/screen.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/toast_overlay.h"
#include "engine/ui/ui_traversal.h"

#include "engine/render/render_system.h"

namespace engine::ui {

void CollectDrawItems(int windowW, int windowH, std::vector<UiDrawItem>& out) {
    // Layout and hit-testing read the window size through Screen; keep it in step with the
    // window being drawn.
    if (windowW != Screen::width() || windowH != Screen::height())
        Screen::SetSize(windowW, windowH, Screen::pixelScale());
    int order = 0;
    ForEachSortedCanvas([&](Canvas& canvas) {
        const float scale = canvas.ScaleFactor(windowW, windowH);
        const auto draw = [&](const VisitedGraphic& v) {
            const auto* rt = v.graphic->GetComponent<RectTransform>();
            if (!rt) return;
            const Color own = v.graphic->color();
            const Color tint = v.graphic->tint();
            const float alpha = own.a * tint.a * v.groupAlpha * v.graphic->animatedAlpha();
            if (alpha <= 0.f) return;
            const Rect r = rt->worldRect();
            if (r.width <= 0.f || r.height <= 0.f) return;
            UiDrawItem base;
            base.rect = {r.x * scale, static_cast<float>(windowH) - (r.y + r.height) * scale, r.width * scale,
                         r.height * scale};
            base.color = {own.r * tint.r, own.g * tint.g, own.b * tint.b, alpha};
            base.order = order++;
            v.graphic->AppendDrawItems(base, scale, out);
        };
        // By reference: a std::function keeps a reference in place, where it would copy these
        // captures to the heap.
        VisitGraphics(canvas, std::cref(draw));
    });
    // The device's toast is drawn over the app.
    AppendToastItems(windowW, windowH, order, out);
}

void InstallUi() {
    // The drawer is kept by the renderer class for every later window too, so once is enough.
    static const bool installed = [] {
        RenderSystem::SetOverlayDrawer(CollectDrawItems);
        return true;
    }();
    (void)installed;
}

}  // namespace engine::ui
