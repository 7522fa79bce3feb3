/*
 * Watches for a tap each frame and deactivates the linked panel; nothing records that it happened,
 * so a panel shown again goes at the next tap while this component still runs.
 */
#include "flight/bubble_script.h"

#include "engine/copy_map.h"
#include "engine/game_object.h"
#include "engine/inspector.h"
#include "engine/scene.h"

namespace vortello {

void BubbleScript::ListFields(engine::FieldList& fields) {
    fields.Add("bubblePanel", bubblePanel);
}

void BubbleScript::RemapReferences(const engine::CopyMap& map) {
    map.Remap(bubblePanel);
}

void BubbleScript::Update() {
    if (!World().Pointer().TapThisFrame()) return;
    if (services_ != nullptr && services_->log != nullptr)
        services_->log->Info("App: BubbleSript: Update! - Clicked");
    if (bubblePanel != nullptr) bubblePanel->SetActive(false);
}

}  // namespace vortello
