/*
 * Turns anchors, pivot, offsets and local scale into a rectangle on the canvas. Place() does the
 * work by recursing through the parent rectangles up to a canvas, and both rect() and worldRect()
 * read its result. Nothing is cached, so a changed ancestor shows in the next query, and each
 * query costs a walk up the hierarchy.
 */
#include "engine/ui/rect_transform.h"

#include <cmath>

#include "engine/render/screen.h"
#include "engine/ui/canvas.h"

namespace engine::ui {

// Leaves the animated offset and the local scale alone, so either can still move or resize the
// result.
void RectTransform::StretchToParent() {
    anchorMin_ = {0.f, 0.f};
    anchorMax_ = {1.f, 1.f};
    pivot_ = {0.5f, 0.5f};
    anchoredPosition_ = {0.f, 0.f};
    sizeDelta_ = {0.f, 0.f};
}

RectTransform* RectTransform::parentRectTransform() const {
    // Ancestors without a RectTransform are skipped, and so is their scale.
    for (const Transform* t = transform().parent(); t; t = t->parent()) {
        if (auto* rt = t->gameObject().GetComponent<RectTransform>()) return rt;
    }
    return nullptr;
}

Canvas* RectTransform::canvas() const {
    return gameObject().GetComponentInParent<Canvas>();
}

RectTransform::Placement RectTransform::Place() const {
    // A canvas root covers the canvas's safe area whatever its own anchors say.
    if (const auto* own = gameObject().GetComponent<Canvas>()) {
        const Rect safe = own->safeRect();
        const Vec2 size{safe.width, safe.height};
        return {safe.min() + size * pivot_, {1.f, 1.f}, size};
    }
    if (bleeds_) {
        if (const Canvas* c = canvas(); c && StretchesUnscaledToCanvas()) {
            const Vec2 size = c->size();
            return {size * pivot_, {1.f, 1.f}, size};
        }
    }
    Placement parent;
    if (const RectTransform* p = parentRectTransform()) {
        parent = p->Place();
        // Anchors are measured from this corner, so the parent's pivot position is overwritten
        // with it before use.
        parent.pivotPosition -= parent.scale * (p->pivot_ * parent.size);  // parent's min corner
    } else {
        const Canvas* c = canvas();
        parent = {{0.f, 0.f}, {1.f, 1.f}, c ? c->size() : Vec2(Screen::width(), Screen::height())};
    }
    // For example, anchors 0.25 to 0.75 in a parent 400 wide with a size delta of 20 give 0.5 *
    // 400 + 20 = 220; a middle pivot puts the anchor point at 200.
    const Vec2 size = (anchorMax_ - anchorMin_) * parent.size + sizeDelta_;
    const Vec2 anchorPoint = parent.size * (anchorMin_ + (anchorMax_ - anchorMin_) * pivot_);
    const Vec2 local = anchorPoint + anchoredPosition_ + animatedOffset_;
    const Vec3& s = transform().localScale();
    // The offset takes only the parent's scale; the widget's own scale acts about its pivot and
    // passes on to its children.
    return {parent.pivotPosition + parent.scale * local, parent.scale * Vec2(s.x, s.y), size};
}

bool RectTransform::StretchesUnscaledToCanvas() const {
    // Stops before the canvas object, whose anchors don't count. Running out of parents also
    // yields true, hence the separate canvas check in Place().
    for (const RectTransform* r = this; r && !r->gameObject().GetComponent<Canvas>();
         r = r->parentRectTransform()) {
        const Vec3& s = r->transform().localScale();
        const bool stretches = r->anchorMin_ == Vec2(0.f, 0.f) && r->anchorMax_ == Vec2(1.f, 1.f) &&
                               r->sizeDelta_ == Vec2(0.f, 0.f) && r->anchoredPosition_ == Vec2(0.f, 0.f) &&
                               r->animatedOffset_ == Vec2(0.f, 0.f);
        if (!stretches || s.x != 1.f || s.y != 1.f) return false;
    }
    return true;
}

Rect RectTransform::rect() const {
    const Placement p = Place();
    return {-pivot_.x * p.size.x, -pivot_.y * p.size.y, p.size.x, p.size.y};
}

Rect RectTransform::worldRect() const {
    const Placement p = Place();
    const Vec2 min = p.pivotPosition - p.scale * (pivot_ * p.size);
    Vec2 size = p.scale * p.size;
    Vec2 corner = min;
    // A negative scale mirrors the rectangle; report it with a positive size.
    if (size.x < 0.f) {
        // A corner at 300 with width -100 becomes 200 with width 100.
        corner.x += size.x;
        size.x = -size.x;
    }
    if (size.y < 0.f) {
        corner.y += size.y;
        size.y = -size.y;
    }
    return {corner.x, corner.y, size.x, size.y};
}

RectTransform& EnsureRectTransform(GameObject& go) {
    if (auto* rt = go.GetComponent<RectTransform>()) return *rt;
    return go.AddComponent<RectTransform>();
}

std::vector<RectTransform*> LayoutCells(const Transform& parent) {
    std::vector<RectTransform*> cells;
    for (Transform* child : parent.children()) {
        if (!child->gameObject().activeSelf()) continue;
        if (auto* rt = child->gameObject().GetComponent<RectTransform>()) cells.push_back(rt);
    }
    return cells;
}

}  // namespace engine::ui
