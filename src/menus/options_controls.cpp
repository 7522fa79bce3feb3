/*
 * Steps a volume slider, a track list and a two-way ranking slider by button press, and shows
 * their values as text. The step methods write only to the widgets; Update reads the widgets back
 * each frame and refreshes the texts, so a press and a change made elsewhere show up the same way.
 * A missing widget or text is skipped.
 */
#include "menus/options_controls.h"

#include <cmath>

#include "engine/dropdown.h"
#include "engine/field_table.h"
#include "engine/inspector.h"
#include "engine/slider.h"
#include "engine/text.h"

namespace vortello {

namespace {

// "Music/SkyRide" shows as "SkyRide".
std::string TrackName(const std::string& resource) {
    const auto slash = resource.find_last_of('/');
    return slash == std::string::npos ? resource : resource.substr(slash + 1);
}

}  // namespace

void OptionsControls::DeclareFields(engine::FieldTable& fields) {
    fields.Add("volumeSlider", volumeSlider, engine::Required);
    fields.Add("musicDropdown", musicDropdown, engine::Required);
    fields.Add("rankingSlider", rankingSlider, engine::Required);
    fields.Add("volumeText", volumeText, engine::Required);
    fields.Add("musicText", musicText, engine::Required);
    fields.Add("rankingText", rankingText, engine::Required);
}

void OptionsControls::ListMethods(engine::MethodList& methods) {
    methods.Add("VolumeUp", [this] { VolumeUp(); });
    methods.Add("VolumeDown", [this] { VolumeDown(); });
    methods.Add("NextTrack", [this] { NextTrack(); });
    methods.Add("PreviousTrack", [this] { PreviousTrack(); });
    methods.Add("ToggleRankingType", [this] { ToggleRankingType(); });
}

// The values change from elsewhere too (the stored volume, the season's end forcing the all-time
// ranking), so the texts follow them every frame.
void OptionsControls::Update() {
    if (volumeSlider != nullptr)
        Write(volumeText, std::to_string(std::lround(volumeSlider->Value() * 100.0f)) + "%");
    if (musicDropdown != nullptr) {
        const auto& options = musicDropdown->options;
        const int index = musicDropdown->Value();
        // An index outside the options, as with an empty list, shows "-" instead of reading out of
        // range.
        Write(musicText, index >= 0 && index < static_cast<int>(options.size())
                             ? TrackName(options[static_cast<std::size_t>(index)])
                             : "-");
    }
    if (rankingSlider != nullptr)
        Write(rankingText, std::lround(rankingSlider->Value()) == 1 ? "Season" : "All time");
}

void OptionsControls::Write(engine::Text* text, const std::string& value) {
    // Assigns only on a difference, so the calls made every frame leave an unchanged text alone.
    if (text != nullptr && text->text != value) text->text = value;
}

void OptionsControls::StepVolume(float by) {
    if (volumeSlider == nullptr) return;
    // Whole tenths, so ten presses always reach either end.
    const float steps = std::round((volumeSlider->Value() + by) / VOLUME_STEP);
    volumeSlider->SetValue(steps * VOLUME_STEP);
}

void OptionsControls::StepTrack(int by) {
    if (musicDropdown == nullptr || musicDropdown->options.empty()) return;
    const int count = static_cast<int>(musicDropdown->options.size());
    // Wraps at both ends. Adding count corrects the negative remainder: with 5 tracks, back from 0
    // is -1 % 5 = -1, then 4.
    musicDropdown->SetValue(((musicDropdown->Value() + by) % count + count) % count);
}

void OptionsControls::ToggleRankingType() {
    if (rankingSlider == nullptr) return;
    // Rounds as Update does, so the toggle leaves the type whose name is showing.
    rankingSlider->SetValue(std::lround(rankingSlider->Value()) == 1 ? 0.0f : 1.0f);
}

}  // namespace vortello
