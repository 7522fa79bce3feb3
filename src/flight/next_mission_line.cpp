#include "flight/next_mission_line.h"

#include "engine/field_table.h"
#include "engine/game_object.h"
#include "engine/inspector.h"
#include "engine/scene.h"
#include "engine/text.h"

namespace vortello {

void NextMissionLine::DeclareFields(engine::FieldTable& fields) {
    fields.Add("line", line, engine::Required);
    fields.Add("plate", plate, engine::Required);
    fields.Add("completedPreset", completedPreset);
}


// Counted in scaled time: a pause holds the line as long as it holds the flight.
void NextMissionLine::Update() {
    if (line == nullptr) return;
    if (line->text != shown_) {
        shown_ = line->text;
        shownFor_ = 0.0;
    } else {
        shownFor_ += World().Clock().deltaTime;
    }
    if (!shown_.empty() && line->colourPreset == completedPreset && shownFor_ >= COMPLETED_SECONDS) {
        // Both copies are cleared together, so the next update sees no change and the plate goes
        // in this one.
        line->text.clear();
        shown_.clear();
    }
    // The two values are equal just when the plate is wrong: on without a text, or off with one.
    if (plate != nullptr && plate->ActiveSelf() == shown_.empty()) plate->SetActive(!shown_.empty());
}

}  // namespace vortello
