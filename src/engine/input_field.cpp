#include "engine/input_field.h"

#include "engine/inspector.h"

namespace vortello::engine {

void InputField::ListFields(FieldList& fields) {
    fields.Add("text", text);
    fields.Add("interactable", interactable);
}

void InputField::Submit(const std::string& typed) {
    if (!interactable) return;
    text = characterLimit > 0 && typed.size() > static_cast<std::size_t>(characterLimit)
               ? typed.substr(0, static_cast<std::size_t>(characterLimit))
               : typed;
    const auto actions = onEndEdit;
    for (const auto& action : actions) action(text);
}

}  // namespace vortello::engine
