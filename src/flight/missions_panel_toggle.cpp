#include "flight/missions_panel_toggle.h"

#include "engine/field_table.h"
#include "engine/game_object.h"
#include "engine/inspector.h"
#include "flight/player.h"

namespace vortello {

void MissionsPanelToggle::DeclareFields(engine::FieldTable& fields) {
    fields.Add("panel", panel, engine::Required);
    fields.Add("collapsed", collapsed, engine::Required);
}


void MissionsPanelToggle::ListMethods(engine::MethodList& methods) {
    methods.Add("Expand", [this] { Expand(); });
    methods.Add("Collapse", [this] { Collapse(); });
}

// Only the start of a flight folds the panel: one the player opens during the flight stays open.
void MissionsPanelToggle::Update() {
    const Player* craft = Player::instance;
    const bool flying = craft != nullptr && craft->isStarted && craft->isAlive;
    if (flying && !wasFlying_) Collapse();
    // Stored on every update: a crash sets it back to false, so the next flight folds the panel
    // again, while true followed by true leaves the player's choice alone.
    wasFlying_ = flying;
}

void MissionsPanelToggle::Show(bool expanded) {
    // The two objects get opposite states, and either may be null.
    if (panel != nullptr) panel->SetActive(expanded);
    if (collapsed != nullptr) collapsed->SetActive(!expanded);
}

}  // namespace vortello
