#pragma once

#include "engine/component.h"
#include "engine/math.h"

namespace vortello::engine {

// Places a screen element: its centre relative to the parent element's centre (or to the screen
// centre for a top element) and its size, in screen pixels.
class RectLayout : public ComponentOf<RectLayout> {
public:
    std::string_view TypeName() const override { return "RectLayout"; }
    void ListFields(FieldList& fields) override;
    unsigned EngineKinds() const override { return KindLayout; }

    Vector2 anchoredPosition;
    Vector2 size{100.0f, 100.0f};
    // How far the element reaches past its left edge (negative: further), as the content of a scroll
    // view made room for more rows than its view holds. Its children stay placed from its centre.
    float leftOffset = 0.0f;
    // The same below its bottom edge, for a column of rows that scrolls up and down.
    float bottomOffset = 0.0f;
    // Where the scroll view around the element has moved it; added to anchoredPosition.
    Vector2 scrollShift;

    Rect ScreenRect() const;
    // Whether the point lies on the element and inside the view of every scroll view around it:
    // a row scrolled out of its view cannot be pressed.
    bool ShowsPoint(Vector2 screenPoint) const;
};

}  // namespace vortello::engine
