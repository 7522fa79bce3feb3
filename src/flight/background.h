/*
 * Declares the tap handler, which the rest of the game reaches through Background::instance. Its
 * state between taps is the flap speed, the pause mark and the time of the last tap.
 */
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/component.h"
#include "engine/shared_instance.h"
#include "platform/services.h"

namespace vortello {

// The flight screen's full-screen tap handler: starts the flight, flaps the craft and ends pauses.
class Background : public engine::ComponentOf<Background>, public engine::SharedInstance<Background> {
public:
    explicit Background(Services* services) : services_(services) {}

    std::string_view TypeName() const override { return "Background"; }
    void DeclareFields(engine::FieldTable& fields) override;
    void ListMethods(engine::MethodList& methods) override;
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;


    void ResetBackground(bool reset_all);
    void IncreaseMoveUp();


    // Upward speed of a single tap; Awake and Start replace this default.
    float move_up_plane = 3.0f;
    float lastClickedTime = 0.0f;
    bool isGamePaused = false;

private:
    void Info(std::string_view line) const;

    Services* services_ = nullptr;
    // Full-precision twin of lastClickedTime, used for the double-tap gap.
    double lastTapTime_ = 0.0;
};

}  // namespace vortello
