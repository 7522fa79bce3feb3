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
    return layout != nullptr ? std::max(0.0f, -layout->leftOffset) : 0.0f;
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

}  // namespace vortello::engine
