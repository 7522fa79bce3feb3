#include "engine/rect_layout.h"

#include "engine/game_object.h"
#include "engine/inspector.h"
#include "engine/scene.h"
#include "engine/scroll_view.h"

namespace vortello::engine {

void RectLayout::ListFields(FieldList& fields) {
    fields.Add("x", anchoredPosition.x);
    fields.Add("y", anchoredPosition.y);
    fields.Add("width", size.x);
    fields.Add("height", size.y);
    fields.Add("leftOffset", leftOffset);
    fields.Add("bottomOffset", bottomOffset);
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
    const Vector2 at{anchoredPosition.x + scrollShift.x, anchoredPosition.y + scrollShift.y};
    return {centre.x + at.x - scaled.x * 0.5f, centre.y + at.y - scaled.y * 0.5f, scaled.x, scaled.y};
}

bool RectLayout::ShowsPoint(Vector2 screenPoint) const {
    if (!ScreenRect().Contains(screenPoint)) return false;
    for (const GameObject* up = Object().Parent(); up != nullptr; up = up->Parent()) {
        if (up->GetComponent<ScrollView>() == nullptr) continue;
        const auto* view = up->GetComponent<RectLayout>();
        if (view != nullptr && !view->ScreenRect().Contains(screenPoint)) return false;
    }
    return true;
}

}  // namespace vortello::engine
