/*
 * Sets the volume of the sound-effect source once, at start: the default first, then the stored
 * value if the settings hold a finite one.
 */
#include "flight/sound_controller.h"

#include <cmath>

#include "engine/audio_source.h"
#include "engine/field_table.h"
#include "engine/inspector.h"
#include "progress/configuration.h"

namespace vortello {

void SoundController::DeclareFields(engine::FieldTable& fields) {
    fields.Add("audioData", audioData, engine::Required);
}


void SoundController::Start() {
    if (services_ != nullptr && services_->log != nullptr)
        services_->log->Info("App: SoundController: Start!");
    // Claimed before the audio source is checked, so the controller can be found even when it has
    // no source.
    ClaimInstance(this);
    if (audioData == nullptr) return;
    const LocalSettings* settings = services_ != nullptr ? services_->settings : nullptr;
    // The audio model has no mute switch of its own: the volume alone decides what is heard.
    audioData->volume = Configuration::DEFAULT_VOLUME;
    // The key's spelling is part of the stored data: changed here, a volume saved under it would
    // no longer be read.
    if (settings == nullptr || !settings->HasKey("SoundVoulume")) return;
    const float stored = settings->GetFloat("SoundVoulume", Configuration::DEFAULT_VOLUME);
    if (std::isfinite(stored))
        audioData->volume = stored;
    else if (services_->log != nullptr)
        services_->log->Warning(
            "App: SoundController: Stored sound volume is not a finite number, using the default");
}

void SoundController::OnDestroy() {
    ReleaseInstance(this);
}

}  // namespace vortello
