#pragma once

#include "engine/component.h"
#include "engine/math.h"

namespace vortello::engine {

// Places a screen element: its centre relative to the parent element's centre (or to the screen
// centre for a top element) and its size, in screen pixels.
class RectLayout : public ComponentOf<RectLayout> {
public:
    std::string_view TypeName() const override { return "RectLayout"; }
    void DeclareFields(FieldTable& fields) override;
    unsigned EngineKinds() const override { return KindLayout; }

    Vector2 anchoredPosition;
    Vector2 size{100.0f, 100.0f};
    // How far the element reaches past its left edge (negative: further), as the content of a scroll
    // view made room for more rows than its view holds. Its children stay placed from its centre.
    float leftOffset = 0.0f;
    // Where the scroll view around the element has moved it; added to anchoredPosition.
    Vector2 scrollShift;
    // Fractions of the parent element (the screen for a top element) that the element's corners are
    // tied to. Both at the centre (the default), the element keeps its size wherever the parent is;
    // apart, the element stretches with the parent between them, and `size` is what it has beyond that.
    // Its centre sits between the two anchor points, moved by anchoredPosition.
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};

    Rect ScreenRect() const;
    // The element's own width and height, before any scale.
    Vector2 RectSize() const;
    // The lower-left corner's offset from the lower-left anchor point. Setting it moves that corner
    // only; the upper-right one stays.
    Vector2 OffsetMin() const;
    void SetOffsetMin(Vector2 offset);
    // Whether the point lies on the element and inside the view of every scroll view around it:
    // a row scrolled out of its view cannot be pressed.
    bool ShowsPoint(Vector2 screenPoint) const;

private:
    // The parent element's rectangle, or the whole screen for a top element.
    Rect ParentRect() const;
    // What the anchors' spread adds to the size within that parent.
    Vector2 StretchIn(const Rect& parent) const;
};

}  // namespace vortello::engine
