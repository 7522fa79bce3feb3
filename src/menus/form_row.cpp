/*
 * Repositions the active forms on every update, changing only their x, so a form switched on or
 * off is accounted for at the next one.
 */
#include "menus/form_row.h"

#include "engine/copy_map.h"
#include "engine/game_object.h"
#include "engine/inspector.h"
#include "engine/rect_layout.h"

namespace vortello {

void FormRow::ListFields(engine::FieldList& fields) {
    fields.Add("forms", forms);
    fields.Add("spacing", spacing);
}

void FormRow::RemapReferences(const engine::CopyMap& map) { map.Remap(forms); }

void FormRow::Update() {
    std::vector<engine::RectLayout*> shown;
    for (engine::GameObject* form : forms) {
        auto* layout = form != nullptr && form->ActiveSelf() ? form->GetComponent<engine::RectLayout>() : nullptr;
        if (layout != nullptr) shown.push_back(layout);
    }
    if (shown.empty()) return;
    // Half the total width lies left of centre: three forms at spacing 620 get -620, 0 and 620,
    // two get -310 and 310.
    const float first = -spacing * static_cast<float>(shown.size() - 1) / 2.0f;
    for (std::size_t i = 0; i < shown.size(); ++i)
        shown[i]->anchoredPosition.x = first + spacing * static_cast<float>(i);
}

}  // namespace vortello
