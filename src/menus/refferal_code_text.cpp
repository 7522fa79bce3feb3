/*
 * Copies the referral code from the cloud variables to the label whenever the two differ; without
 * a label or cloud variables, nothing is changed.
 */
#include "menus/refferal_code_text.h"

#include "engine/field_table.h"
#include "engine/inspector.h"
#include "progress/cloud_variables.h"

namespace vortello {

void RefferalCodeText::DeclareFields(engine::FieldTable& fields) {
    fields.Add("codeText", codeText, engine::Required);
}


void RefferalCodeText::Update() {
    if (codeText == nullptr || CloudVariables::instance == nullptr) return;
    const std::string& code = CloudVariables::instance->refferalCode;
    if (codeText->text != code) codeText->text = code;
}

}  // namespace vortello
