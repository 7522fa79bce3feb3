/*
 * Scrolls a content object by writing the scrollShift of its RectLayout. Sideways the state is a
 * fraction from 0 to 1, turned into a shift through the measured room; vertically the shift itself
 * is the state and verticalPosition is derived from it. A vertical drag may pull the shift past
 * either end, and once EndDrag has cleared the drag flag, Update springs it back.
 */
#include "engine/scroll_view.h"

#include <algorithm>
#include <cmath>

#include "engine/copy_map.h"
#include "engine/drag_handler.h"
#include "engine/field_table.h"
#include "engine/game_object.h"
#include "engine/inspector.h"
#include "engine/rect_layout.h"
#include "engine/scene.h"

namespace vortello::engine {

void ScrollView::DeclareFields(FieldTable& fields) {
    fields.Add("content", content, Required);
    // Goes through the setter, so the value is clamped and the content moves with it; a value that
    // is no number is refused.
    fields.AddCustom(
        "horizontalPosition", [this] { return FieldValue(horizontalPosition); },
        [this](const FieldValue& value) {
            const auto number = value.AsNumber();
            if (number) SetHorizontalPosition(static_cast<float>(*number));
            return number.has_value();
        });
    fields.Add("verticalPosition", verticalPosition);
    fields.Add("vertical", vertical);
}


// A negative leftOffset sets the upper limit, and the shown rows may lower it. With a limit of
// 600, a view from 100 to 500 and rows from 120 to 900, the margin is 20 and the room 900 + 20 -
// 500 = 420. With no row shown it comes to 0.
float ScrollView::HorizontalRoom() const {
    const auto* layout = content != nullptr ? content->GetComponent<RectLayout>() : nullptr;
    const auto* own = Object().GetComponent<RectLayout>();
    const float room = layout != nullptr ? std::max(0.0f, -layout->leftOffset) : 0.0f;
    if (room <= 0.0f || own == nullptr) return room;
    // No further than the last shown row, with the margin the first one has at the start.
    const Rect view = own->ScreenRect();
    float first = view.x + view.width;
    float last = view.x;
    for (const GameObject* child : content->Children()) {
        const auto* row = child->ActiveSelf() ? child->GetComponent<RectLayout>() : nullptr;
        if (row == nullptr) continue;
        const Rect at = row->ScreenRect();
        // Taking the current shift off keeps the room the same wherever the content is scrolled.
        first = std::min(first, at.x - layout->scrollShift.x);
        last = std::max(last, at.x + at.width - layout->scrollShift.x);
    }
    const float margin = std::max(0.0f, first - view.x);
    return std::clamp(last + margin - (view.x + view.width), 0.0f, room);
}

void ScrollView::SetHorizontalPosition(float position) {
    horizontalPosition = std::clamp(position, 0.0f, 1.0f);
    if (auto* layout = content != nullptr ? content->GetComponent<RectLayout>() : nullptr)
        layout->scrollShift.x = -HorizontalRoom() * horizontalPosition;
}

void ScrollView::ScrollBy(float pixels) {
    const float room = HorizontalRoom();
    // Pixels become a fraction of the room: 42 of 420 adds 0.1. Without room there is nothing to
    // divide by.
    if (room > 0.0f) SetHorizontalPosition(horizontalPosition + pixels / room);
}

float ScrollView::VerticalRoom() const {
    const auto* layout = content != nullptr ? content->GetComponent<RectLayout>() : nullptr;
    const auto* own = Object().GetComponent<RectLayout>();
    if (layout == nullptr || own == nullptr) return 0.0f;
    return std::max(0.0f, layout->RectSize().y - own->RectSize().y);
}

float ScrollView::VerticalShift() const {
    const auto* layout = content != nullptr ? content->GetComponent<RectLayout>() : nullptr;
    return layout != nullptr ? layout->scrollShift.y : 0.0f;
}

// Stores the shift unclamped, so a drag can overshoot; only the derived position is clamped. With
// a room of 400, a shift of 100 gives 0.75. Listeners run last and see both values updated.
void ScrollView::SetVerticalShift(float shift) {
    auto* layout = content != nullptr ? content->GetComponent<RectLayout>() : nullptr;
    if (layout == nullptr) return;
    layout->scrollShift.y = shift;
    const float room = VerticalRoom();
    verticalPosition = room > 0.0f ? 1.0f - std::clamp(shift / room, 0.0f, 1.0f) : 1.0f;
    for (const auto& heard : onVerticalMove) heard();
}

ScrollView::Span ScrollView::ShownSpan() const {
    const auto* own = Object().GetComponent<RectLayout>();
    const float from = VerticalShift();
    return {from, from + (own != nullptr ? own->RectSize().y : 0.0f)};
}

void ScrollView::ScrollVerticallyBy(float pixels) {
    SetVerticalShift(std::clamp(VerticalShift() + pixels, 0.0f, VerticalRoom()));
}

void ScrollView::DragBy(Vector2 pointerMove) {
    if (!vertical) {
        ScrollBy(-pointerMove.x);
        return;
    }
    const float shift = VerticalShift();
    // Judged by where the move starts: from a shift of 10, a move of -30 counts in full and
    // reaches -20, and the next one outward is damped.
    float move = pointerMove.y;
    // Further out past an end goes against the resistance; back in does not.
    if ((shift <= 0.0f && move < 0.0f) || (shift >= VerticalRoom() && move > 0.0f)) move *= kPullResistance;
    SetVerticalShift(shift + move);
}

void ScrollView::EndDrag() {
    // Cleared before the handlers run, so the spring is free even if one of them throws.
    dragging_ = false;
    for (Component* component : Object().Components())
        if (auto* handler = dynamic_cast<EndDragHandler*>(component)) handler->OnEndDrag();
}

void ScrollView::Update() {
    if (!vertical || dragging_) return;
    const float shift = VerticalShift();
    const float inside = std::clamp(shift, 0.0f, VerticalRoom());
    if (shift == inside) return;
    constexpr float kSettled = 0.5f;
    // Exponential decay makes the return independent of the frame rate: two half-length frames
    // shrink the overshoot as much as one whole frame. Unscaled time keeps it moving while the
    // game's clock is slowed or stopped.
    const auto keep = static_cast<float>(std::exp(-World().Clock().unscaledDeltaTime / kSpringSeconds));
    const float next = inside + (shift - inside) * keep;
    // Decay alone would only creep towards the end; snapping within half a pixel lets the equality
    // test above stop further moves and listener calls.
    SetVerticalShift(std::abs(next - inside) < kSettled ? inside : next);
}

}  // namespace vortello::engine
