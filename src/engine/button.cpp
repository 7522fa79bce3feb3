#include "engine/button.h"

#include "engine/field_table.h"
#include "engine/inspector.h"

namespace vortello::engine {

void Button::DeclareFields(FieldTable& fields) { fields.Add("interactable", interactable); }

bool Button::Press() {
    if (!interactable || !IsActiveAndEnabled()) return false;
    // Actions may change the list (a press that rebuilds the screen); run a copy.
    const auto actions = onClick;
    for (const auto& action : actions) action();
    return true;
}

}  // namespace vortello::engine
