#include "engine/scroll_view.h"

#include <algorithm>

#include "engine/copy_map.h"
#include "engine/game_object.h"
#include "engine/inspector.h"
#include "engine/rect_layout.h"

namespace vortello::engine {

void ScrollView::ListFields(FieldList& fields) {
    fields.Add("content", content);
    fields.AddCustom(
        "horizontalPosition", [this] { return FieldValue(horizontalPosition); },
        [this](const FieldValue& value) {
            const auto number = value.AsNumber();
            if (number) SetHorizontalPosition(static_cast<float>(*number));
            return number.has_value();
        });
    fields.Add("verticalPosition", verticalPosition);
}

void ScrollView::RemapReferences(const CopyMap& map) { map.Remap(content); }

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
    if (room > 0.0f) SetHorizontalPosition(horizontalPosition + pixels / room);
}

float ScrollView::VerticalRoom() const {
    const auto* layout = content != nullptr ? content->GetComponent<RectLayout>() : nullptr;
    const auto* own = Object().GetComponent<RectLayout>();
    const float room = layout != nullptr ? std::max(0.0f, -layout->bottomOffset) : 0.0f;
    if (room <= 0.0f || own == nullptr) return room;
    // No further than the lowest shown row, with the margin the top one has at the start (canvas y
    // grows upwards).
    const Rect view = own->ScreenRect();
    float top = view.y;
    float bottom = view.yMax();
    for (const GameObject* child : content->Children()) {
        const auto* row = child->ActiveSelf() ? child->GetComponent<RectLayout>() : nullptr;
        if (row == nullptr) continue;
        const Rect at = row->ScreenRect();
        top = std::max(top, at.yMax() - layout->scrollShift.y);
        bottom = std::min(bottom, at.y - layout->scrollShift.y);
    }
    const float margin = std::max(0.0f, view.yMax() - top);
    return std::clamp(view.y - bottom + margin, 0.0f, room);
}

void ScrollView::SetVerticalPosition(float position) {
    verticalPosition = std::clamp(position, 0.0f, 1.0f);
    if (auto* layout = content != nullptr ? content->GetComponent<RectLayout>() : nullptr)
        layout->scrollShift.y = VerticalRoom() * (1.0f - verticalPosition);
}

void ScrollView::ScrollVerticallyBy(float pixels) {
    const float room = VerticalRoom();
    if (room > 0.0f) SetVerticalPosition(verticalPosition - pixels / room);
}

}  // namespace vortello::engine
