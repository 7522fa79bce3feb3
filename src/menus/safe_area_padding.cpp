/*
 * Awake applies the safe area once without comparing; Update then polls it each frame and
 * reapplies when it differs from lastSafeArea.
 */
#include "menus/safe_area_padding.h"

#include "engine/field_table.h"
#include "engine/game_object.h"
#include "engine/rect_layout.h"
#include "menus/safe_area_field.h"

namespace vortello {

void SafeAreaPadding::DeclareFields(engine::FieldTable& fields) {
    AddSafeAreaField(fields, "lastSafeArea", lastSafeArea);
}

void SafeAreaPadding::Awake() {
    panel_ = Object().GetComponent<engine::RectLayout>();
    ApplySafeArea();
}

void SafeAreaPadding::Update() {
    if (services_->screenArea->Safe() != lastSafeArea) ApplySafeArea();
}

void SafeAreaPadding::ApplySafeArea() {
    services_->log->Info("App: SafeAreaPadding: ApplySafeArea");
    const SafeArea safe = services_->screenArea->Safe();
    if (panel_ != nullptr) panel_->SetOffsetMin({safe.x, safe.y});
    // Recorded even when there is no panel; otherwise Update would see a difference and log again
    // every frame.
    lastSafeArea = safe;
}

}  // namespace vortello
