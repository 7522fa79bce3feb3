/*
 * Declares the component for pausing the flight, with one start/end pair for the full pause and
 * another for the tap pause. Its flags and object pointers are public and begin as false or null,
 * so callers have to allow for pointers that are not filled in yet.
 */
#pragma once

#include <string_view>

#include "engine/component.h"
#include "engine/shared_instance.h"
#include "platform/services.h"

namespace vortello {

namespace engine {
class AudioSource;
class GameObject;
}  // namespace engine

// The pause button, its overlay and the tutorial's tap pause.
class Pause : public engine::ComponentOf<Pause>, public engine::SharedInstance<Pause> {
public:
    // The pointer is stored unchecked and not freed here, since the class declares no destructor.
    explicit Pause(Services* services) : services_(services) {}

    std::string_view TypeName() const override { return "Pause"; }
    void DeclareFields(engine::FieldTable& fields) override;
    void ListMethods(engine::MethodList& methods) override;
    void Awake() override;
    void Start() override;
    void OnDestroy() override;


    // The pointer went down on the pause button.
    void OnPointerDown();
    void startPause();
    void startTapPause();
    void endPause();
    void endTapPause();

    engine::GameObject* smallPause = nullptr;
    engine::GameObject* bigPause = nullptr;
    engine::AudioSource* backgroundAudio = nullptr;
    bool startPasue = false;
    bool pauseState = false;
    bool isTapPause = false;

private:
    void Info(std::string_view line) const;
    // Static, so these helpers cannot read this object's flags or services.
    static bool CraftFlying();
    static void PauseFlight();
    static void ResumeFlight();

    Services* services_ = nullptr;
};

}  // namespace vortello
