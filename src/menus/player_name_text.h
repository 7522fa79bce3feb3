#pragma once

#include <string_view>

#include "engine/component.h"
#include "engine/text.h"

namespace vortello {

// Keeps a label on the player's display name, which the games service may give or change at any
// time; "Guest" while there is none.
class PlayerNameText : public engine::ComponentOf<PlayerNameText> {
public:
    static constexpr const char* kNoName = "Guest";

    std::string_view TypeName() const override { return "PlayerNameText"; }
    void DeclareFields(engine::FieldTable& fields) override;
    void Update() override;

    engine::Text* nameText = nullptr;
};

}  // namespace vortello
