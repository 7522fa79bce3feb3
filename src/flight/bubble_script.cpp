/*
 * Waits for a tap in Update and then switches the bubble's panel off.
 */
#include "flight/bubble_script.h"

#include "engine/field_table.h"
#include "engine/game_object.h"
#include "engine/inspector.h"
#include "engine/scene.h"

namespace vortello {

void BubbleScript::DeclareFields(engine::FieldTable& fields) {
    fields.Add("bubblePanel", bubblePanel, engine::Required);
}


void BubbleScript::Update() {
    // Does not ask what lies under the pointer, so a tap on a control counts too.
    if (!World().Pointer().TapThisFrame()) return;
    if (services_ != nullptr && services_->log != nullptr)
        services_->log->Info("App: BubbleSript: Update! - Clicked");
    if (bubblePanel != nullptr) bubblePanel->SetActive(false);
}

}  // namespace vortello
