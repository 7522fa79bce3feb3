/*
 * Polls the user's name every frame and puts it, or the fallback when there is no user or the name
 * is empty, on the label.
 */
#include "menus/player_name_text.h"

#include <string>

#include "accounts/user.h"
#include "engine/copy_map.h"
#include "engine/inspector.h"

namespace vortello {

void PlayerNameText::ListFields(engine::FieldList& fields) {
    fields.AddComponentReference("nameText", nameText);
}

void PlayerNameText::RemapReferences(const engine::CopyMap& map) {
    map.Remap(nameText);
}

void PlayerNameText::Update() {
    if (nameText == nullptr) return;
    const std::string name = User::instance != nullptr ? User::instance->GetUserName() : "";
    const std::string shown = name.empty() ? kNoName : name;
    // Written only on a difference, so an unchanged name costs just a comparison.
    if (nameText->text != shown) nameText->text = shown;
}

}  // namespace vortello
