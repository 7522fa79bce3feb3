/*
 * Declares the component that holds the sound-effect source and sets its volume at start,
 * reachable through a shared instance.
 */
#pragma once

#include <string_view>

#include "engine/component.h"
#include "engine/shared_instance.h"
#include "platform/services.h"

namespace vortello {

namespace engine {
class AudioSource;
}

// The sound-effect source and its stored volume.
class SoundController : public engine::ComponentOf<SoundController>, public engine::SharedInstance<SoundController> {
public:
    explicit SoundController(Services* services) : services_(services) {}

    std::string_view TypeName() const override { return "SoundController"; }
    void DeclareFields(engine::FieldTable& fields) override;
    void Start() override;
    void OnDestroy() override;


    // Declared as required in the field table, yet Start still accepts null and then leaves the
    // volume alone.
    engine::AudioSource* audioData = nullptr;

private:
    Services* services_ = nullptr;
};

}  // namespace vortello
