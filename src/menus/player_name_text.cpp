/*
 * Polls the user's name every frame and writes it to the label when it differs, using kNoName
 * while there is no user or the name is empty.
 */
#include "menus/player_name_text.h"

#include <string>

#include "accounts/user.h"
#include "engine/field_table.h"
#include "engine/inspector.h"

namespace vortello {

void PlayerNameText::DeclareFields(engine::FieldTable& fields) {
    fields.Add("nameText", nameText, engine::Required);
}


void PlayerNameText::Update() {
    if (nameText == nullptr) return;
    const std::string name = User::instance != nullptr ? User::instance->GetUserName() : "";
    const std::string shown = name.empty() ? kNoName : name;
    if (nameText->text != shown) nameText->text = shown;
}

}  // namespace vortello
