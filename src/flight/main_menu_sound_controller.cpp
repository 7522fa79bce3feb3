/*
 * Keeps the music source, the volume slider and the saved volume in step. Start carries the saved
 * volume to the slider and the source, while ChangeVolume carries the slider's value to the source
 * and the progress. Mute and UnMute touch the source alone.
 */
#include "flight/main_menu_sound_controller.h"

#include "engine/audio_source.h"
#include "engine/field_table.h"
#include "engine/inspector.h"
#include "engine/slider.h"
#include "progress/cloud_variables.h"
#include "progress/configuration.h"

namespace vortello {

void MainMenuSoundController::DeclareFields(engine::FieldTable& fields) {
    fields.Add("audioData", audioData, engine::Required);
    fields.Add("volumeSlider", volumeSlider, engine::Required);
}


void MainMenuSoundController::ListMethods(engine::MethodList& methods) {
    methods.Add("ChangeVolume", [this] { ChangeVolume(); });
    methods.Add("Mute", [this] { Mute(); });
    methods.Add("UnMute", [this] { UnMute(); });
}

void MainMenuSoundController::Info(std::string_view line) const {
    if (services_ != nullptr && services_->log != nullptr) services_->log->Info(line);
}

float MainMenuSoundController::ProgressVolume() {
    return CloudVariables::instance != nullptr ? CloudVariables::instance->volume
                                               : Configuration::DEFAULT_VOLUME;
}

void MainMenuSoundController::Awake() {
    ClaimInstance(this);
}

void MainMenuSoundController::Start() {
    Info("App: MainMenuSoundController: Start!");
    const float volume = ProgressVolume();
    // Set without notifying, so the slider's listeners do not take the saved volume for a new
    // choice.
    if (volumeSlider != nullptr) volumeSlider->SetValueWithoutNotify(volume);
    // Read back from the slider when there is one, so the sound matches the position shown.
    if (audioData != nullptr) audioData->volume = volumeSlider != nullptr ? volumeSlider->Value() : volume;
}

void MainMenuSoundController::OnDestroy() {
    ReleaseInstance(this);
}

void MainMenuSoundController::ChangeVolume() {
    if (volumeSlider == nullptr) return;
    const float volume = volumeSlider->Value();
    // This also ends a mute, because the source's volume is all that Mute changes.
    if (audioData != nullptr) audioData->volume = volume;
    if (CloudVariables::instance != nullptr) CloudVariables::instance->SetSoundVolume(volume);
}

void MainMenuSoundController::Mute() {
    Info("Mute");
    if (audioData != nullptr) audioData->volume = 0.0f;
}

void MainMenuSoundController::UnMute() {
    Info("UnMute");
    // Reads the saved volume at this moment, so a change made since Mute is kept.
    if (audioData != nullptr) audioData->volume = ProgressVolume();
}

}  // namespace vortello
