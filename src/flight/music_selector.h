#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/component.h"
#include "platform/services.h"

namespace vortello {

namespace engine {
class AudioSource;
class Dropdown;
}  // namespace engine

// Chooses the music track, remembers the choice and fills the optional drop-down list.
class MusicSelector : public engine::ComponentOf<MusicSelector> {
public:
    // `musicFolder` is the content of the "Music" resource folder, in the loader's order.
    MusicSelector(Services* services, std::vector<std::string> musicFolder)
        : services_(services), musicFolder_(std::move(musicFolder)) {}

    std::string_view TypeName() const override { return "MusicSelector"; }
    void DeclareFields(engine::FieldTable& fields) override;
    void ListMethods(engine::MethodList& methods) override;
    void Start() override;

    void OnTrackChosen(int index);

    engine::Dropdown* musicDropdown = nullptr;
    engine::AudioSource* audioSource = nullptr;
    std::vector<std::string> musicClips;

private:
    void Play(int index);

    Services* services_ = nullptr;
    std::vector<std::string> musicFolder_;
};

}  // namespace vortello
