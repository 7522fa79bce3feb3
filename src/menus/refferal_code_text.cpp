/*
 * Copies the referral code from the shared progress record to the label whenever the two differ,
 * checking every frame; until that record exists the label keeps the text it has.
 */
#include "menus/refferal_code_text.h"

#include "engine/copy_map.h"
#include "engine/inspector.h"
#include "progress/cloud_variables.h"

namespace vortello {

void RefferalCodeText::ListFields(engine::FieldList& fields) {
    fields.AddComponentReference("codeText", codeText);
}

void RefferalCodeText::RemapReferences(const engine::CopyMap& map) {
    map.Remap(codeText);
}

void RefferalCodeText::Update() {
    if (codeText == nullptr || CloudVariables::instance == nullptr) return;
    const std::string& code = CloudVariables::instance->refferalCode;
    if (codeText->text != code) codeText->text = code;
}

}  // namespace vortello
