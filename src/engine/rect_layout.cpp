#include "engine/rect_layout.h"

#include "engine/game_object.h"
#include "engine/inspector.h"
#include "engine/scene.h"

namespace vortello::engine {

void RectLayout::ListFields(FieldList& fields) {
    fields.Add("x", anchoredPosition.x);
    fields.Add("y", anchoredPosition.y);
    fields.Add("width", size.x);
    fields.Add("height", size.y);
}

Rect RectLayout::ScreenRect() const {
    Vector2 centre{static_cast<float>(World().ScreenInfo().width) * 0.5f,
                   static_cast<float>(World().ScreenInfo().height) * 0.5f};
    for (const GameObject* up = Object().Parent(); up != nullptr; up = up->Parent()) {
        if (const auto* layout = static_cast<const RectLayout*>(up->FindKind(KindLayout))) {
            const Rect parent = layout->ScreenRect();
            centre = {parent.x + parent.width * 0.5f, parent.y + parent.height * 0.5f};
            break;
        }
    }
    const Vector2 scale = Object().LossyScale();
    const Vector2 scaled{size.x * scale.x, size.y * scale.y};
    return {centre.x + anchoredPosition.x - scaled.x * 0.5f, centre.y + anchoredPosition.y - scaled.y * 0.5f,
            scaled.x, scaled.y};
}

}  // namespace vortello::engine
