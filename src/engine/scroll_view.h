#pragma once

#include <functional>
#include <vector>

#include "engine/math.h"
#include "engine/ui_element.h"

namespace vortello::engine {

class GameObject;

// A scrolling area over a content object; the position runs from 0 (start) to 1 (end). The content
// scrolls sideways (see HorizontalRoom), or up and down when `vertical` is set; its rows outside the
// scroll view's own rectangle are not shown and cannot be pressed.
//
// A vertical list is laid out with its content's top at the view's top; scrolling moves the content
// up by at most what it is taller than the view. A drag may pull it past either end, against some
// resistance; when the drag ends, the end-drag handlers on the view's object hear of it, and the
// content then springs back within its ends over the next frames. A list that makes room for more
// rows moves its content's bottom edge down (its lower offset), keeping the top where it is.
class ScrollView : public UiElement {
public:
    ScrollView() { raycastTarget = true; }
    std::string_view TypeName() const override { return "ScrollView"; }
    // A copy hears nothing of its own moves until someone listens to it.
    std::unique_ptr<Component> Clone() const override {
        auto copy = std::make_unique<ScrollView>(*this);
        copy->onVerticalMove.clear();
        return copy;
    }
    void DeclareFields(FieldTable& fields) override;

    GameObject* content = nullptr;
    float horizontalPosition = 0.0f;
    float verticalPosition = 1.0f;

    // Moves the content to a position, held between 0 and 1.
    void SetHorizontalPosition(float position);
    // Moves the content by screen pixels (positive: towards its end).
    void ScrollBy(float pixels);
    // The content's sideways room in pixels: what its left offset gives, no further than its last
    // shown row; 0 when it fits the view.
    float HorizontalRoom() const;

    bool vertical = false;
    // How far past its ends a drag pulls the content for each pixel the pointer moves.
    static constexpr float kPullResistance = 0.5f;
    // Seconds in which a pulled list comes about two thirds of the way back.
    static constexpr double kSpringSeconds = 0.1;

    void Update() override;
    // How much taller the content is than the view, in pixels; 0 when it fits.
    float VerticalRoom() const;
    // Moves the content by screen pixels (positive: towards its end), held within its ends.
    void ScrollVerticallyBy(float pixels);
    // A drag of the pointer over the view: the content follows the pointer, sideways or up and down.
    void BeginDrag() { dragging_ = true; }
    void DragBy(Vector2 pointerMove);
    void EndDrag();
    bool Dragging() const { return dragging_; }

    // The part of the content the view shows, in pixels down from the content's top.
    struct Span {
        float from = 0.0f;
        float to = 0.0f;
    };
    Span ShownSpan() const;
    // Heard after each move of the content up or down, whoever moved it; a listener adds no listener.
    std::vector<std::function<void()>> onVerticalMove;

private:
    float VerticalShift() const;
    void SetVerticalShift(float shift);

    bool dragging_ = false;
};

}  // namespace vortello::engine
