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

    Rect ScreenRect() const;
};

}  // namespace vortello::engine
