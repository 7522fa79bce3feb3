#pragma once

#include <string>
#include <string_view>

#include "engine/component.h"
#include "platform/services.h"

namespace vortello {

namespace engine {
class Dropdown;
class Slider;
class Text;
}  // namespace engine

// The options screen's step controls over the volume slider, the music list and the ranking-type
// slider, for screens that press rather than drag, and the texts that show their values.
class OptionsControls : public engine::ComponentOf<OptionsControls> {
public:
    static constexpr float VOLUME_STEP = 0.1f;

    std::string_view TypeName() const override { return "OptionsControls"; }
    void DeclareFields(engine::FieldTable& fields) override;
    void ListMethods(engine::MethodList& methods) override;
    void Update() override;

    void VolumeUp() { StepVolume(VOLUME_STEP); }
    void VolumeDown() { StepVolume(-VOLUME_STEP); }
    void NextTrack() { StepTrack(1); }
    void PreviousTrack() { StepTrack(-1); }
    void ToggleRankingType();

    engine::Slider* volumeSlider = nullptr;
    engine::Dropdown* musicDropdown = nullptr;
    engine::Slider* rankingSlider = nullptr;
    engine::Text* volumeText = nullptr;
    engine::Text* musicText = nullptr;
    engine::Text* rankingText = nullptr;

private:
    void StepVolume(float by);
    void StepTrack(int by);
    static void Write(engine::Text* text, const std::string& value);
};

}  // namespace vortello
