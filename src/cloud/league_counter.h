#pragma once

#include <chrono>
#include <string>
#include <string_view>

#include "engine/component.h"
#include "engine/routine.h"
#include "engine/shared_instance.h"
#include "engine/text.h"
#include "platform/clock.h"
#include "platform/services.h"

namespace vortello {

// The time left in the running season, counted down once a second in `timerText`, in a warning
// colour under three days and an error colour under one; empty once the season has ended. The
// target comes from the remote game variables (the season's last second).
class LeagueCounter : public engine::ComponentOf<LeagueCounter>,
                      public engine::SharedInstance<LeagueCounter> {
public:
    explicit LeagueCounter(Services* services) : services_(services) {}

    std::string_view TypeName() const override { return "LeagueCounter"; }
    void DeclareFields(engine::FieldTable& fields) override;
    void ListMethods(engine::MethodList& methods) override;
    void Start() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

    // Sets the target and counts down to it from now.
    void StartCountdown(LocalTime target);
    engine::Routine UpdateTimer();
    // "2d 05:03:09" from one day on, "05:03:09" below.
    static std::string FormatTimeSpan(std::chrono::milliseconds span);
    // The colour for the time left.
    std::string GradientFor(std::chrono::milliseconds span) const;

    engine::Text* timerText = nullptr;
    // The league screen's copy, in its header; the league shows it only with the running season.
    engine::Text* leagueTimerText = nullptr;
    std::string normalGradient = "normalGradient";
    std::string warningGradient = "warningGradient";
    std::string errorGradient = "errorGradient";
    LocalTime targetDate = DefaultTarget();

private:
    // 4 January 1991 23:59:59: long past, so nothing is counted until a season's end is known.
    static LocalTime DefaultTarget();
    // Shows the time left; false once the target has passed.
    bool ShowTimeLeft();

    Services* services_ = nullptr;
    bool counting_ = false;
};

}  // namespace vortello
