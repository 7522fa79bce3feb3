/*
 * Fills the track list, restores the stored track at start and handles new choices. Start and
 * OnTrackChosen both end in Play, but only OnTrackChosen logs the change and writes the setting.
 * An index is a position in musicClips, so the stored number depends on the order of the music
 * folder.
 */
#include "flight/music_selector.h"

#include "accounts/user.h"
#include "engine/audio_source.h"
#include "engine/dropdown.h"
#include "engine/field_table.h"
#include "engine/inspector.h"

namespace vortello {

void MusicSelector::DeclareFields(engine::FieldTable& fields) {
    fields.Add("musicDropdown", musicDropdown, engine::Required);
    fields.Add("audioSource", audioSource, engine::Required);
    fields.Add("musicClips", musicClips);
}


void MusicSelector::ListMethods(engine::MethodList& methods) {
    methods.AddWithArguments("OnTrackChosen", 1, [this](const engine::FieldArray& args) {
        // An argument that is not an integer is ignored.
        if (auto index = args[0].AsInteger()) OnTrackChosen(static_cast<int>(*index));
        return std::nullopt;
    });
}

void MusicSelector::Play(int index) {
    // The last range check before the clip is read; an empty list rejects every index.
    if (audioSource == nullptr || index < 0 || index >= static_cast<int>(musicClips.size())) return;
    audioSource->clip = musicClips[static_cast<std::size_t>(index)];
    audioSource->Play();
}

void MusicSelector::Start() {
    // Replaces whatever the declared field held, so the folder decides the list that the drop-down
    // and the index checks use.
    musicClips = musicFolder_;
    if (musicDropdown != nullptr) {
        musicDropdown->options = musicClips;
        musicDropdown->onValueChanged.push_back([this](int index) { OnTrackChosen(index); });
    }
    // Without settings or a stored key, the first track is used.
    int index =
        services_ != nullptr && services_->settings != nullptr && services_->settings->HasKey("SoundSource")
            ? services_->settings->GetInt("SoundSource", 0)
            : 0;
    if (index < 0 || index >= static_cast<int>(musicClips.size())) {
        // A stored track that is no longer shipped falls back to the first one.
        if (!musicClips.empty() && services_ != nullptr && services_->log != nullptr)
            services_->log->Warning("App: MusicSelector: Stored track " + std::to_string(index) +
                                    " not found, playing track 0");
        // With three tracks, a stored 5 ends up here. The fallback is not saved, so the setting
        // keeps 5 until the next choice.
        index = 0;
    }
    if (musicDropdown != nullptr && !musicClips.empty()) {
        // Selecting the entry only refreshes the caption; it is not a new choice.
        const auto listeners = std::move(musicDropdown->onValueChanged);
        // With the listeners left in place, OnTrackChosen could run at start, logging a change and
        // saving a choice nobody made.
        musicDropdown->onValueChanged.clear();
        musicDropdown->SetValue(index);
        // Restores the earlier listeners and the one added above, so later choices reach
        // OnTrackChosen.
        musicDropdown->onValueChanged = listeners;
    }
    Play(index);
}

void MusicSelector::OnTrackChosen(int index) {
    // Checked before logging and saving, so an index outside the list leaves no trace in either.
    if (index < 0 || index >= static_cast<int>(musicClips.size())) return;
    if (services_ != nullptr && services_->analytics != nullptr) {
        const std::string userId = User::instance != nullptr ? User::instance->GetUserId() : "";
        services_->analytics->LogEvent("game_music_change",
                                       {{"userid", userId}, {"index", std::int64_t{index}}});
    }
    if (services_ != nullptr && services_->settings != nullptr) {
        services_->settings->SetInt("SoundSource", index);
        if (!services_->settings->Save() && services_->log != nullptr)
            services_->log->Error("App: MusicSelector: Track choice could not be stored");
    }
    // Plays even when the choice could not be stored.
    Play(index);
}

}  // namespace vortello
