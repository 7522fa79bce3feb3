#pragma once

#include <string_view>

#include "engine/component.h"
#include "engine/text.h"

namespace vortello {

// Keeps a second label on the player's referral code (the progress record keeps its own one up to
// date), which arrives with the player's record.
class RefferalCodeText : public engine::ComponentOf<RefferalCodeText> {
public:
    std::string_view TypeName() const override { return "RefferalCodeText"; }
    void DeclareFields(engine::FieldTable& fields) override;
    void Update() override;

    engine::Text* codeText = nullptr;
};

}  // namespace vortello
