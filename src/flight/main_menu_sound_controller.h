/*
 * Declares the component behind the volume slider; it is the shared instance from Awake until
 * OnDestroy, so other code can call Mute and UnMute without holding a reference.
 */
#pragma once

#include <string_view>

#include "engine/component.h"
#include "engine/shared_instance.h"
#include "platform/services.h"

namespace vortello {

namespace engine {
class AudioSource;
class Slider;
}  // namespace engine

// The music volume, its slider, and muting the music around the end of a flight.
class MainMenuSoundController : public engine::ComponentOf<MainMenuSoundController>, public engine::SharedInstance<MainMenuSoundController> {
public:
    explicit MainMenuSoundController(Services* services) : services_(services) {}

    std::string_view TypeName() const override { return "MainMenuSoundController"; }
    void DeclareFields(engine::FieldTable& fields) override;
    void ListMethods(engine::MethodList& methods) override;
    void Awake() override;
    void Start() override;
    void OnDestroy() override;


    void ChangeVolume();
    void Mute();
    void UnMute();

    // This and the slider may be null; the methods check each before use.
    engine::AudioSource* audioData = nullptr;
    engine::Slider* volumeSlider = nullptr;

private:
    void Info(std::string_view line) const;
    // Static because it needs only the shared progress; without that it returns the configured
    // default.
    static float ProgressVolume();

    Services* services_ = nullptr;
};

}  // namespace vortello
