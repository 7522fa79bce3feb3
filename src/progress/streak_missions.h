#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "progress/catalogue_records.h"
#include "progress/mission_screen.h"
#include "progress/progress_enums.h"

namespace vortello {

// The login-streak missions screen: one card per streak mission of the catalogue, built when the
// component starts and refilled from the progress record, and the announcement of streak missions
// completed in a flight. The statuses, the streak and the rewards are the record's (CloudVariables).
//
// The card template, found by child name: "StatusPanel"/"DailyText" (the day), "NamePanel"/
// "ItemNameText" (the task), "CompleteText" (a button too), "BonusCodeReward"/{"ItemNameText",
// "BonusCodeText"}, "Description"/"ItemNameText", and "RewardPanel" with the reward buttons "Button",
// "GemButton", "VipButton", "CoinsMultiplierButton", "GemsMultiplierButton", "SlowDownButton",
// "AdditionalLivesButton" and "BonusCode", each with a "Text". The card's own picture is its
// background.
class StreakMissions : public MissionScreen<StreakMissions> {
public:
    using StreakMissionCategory = vortello::StreakMissionCategory;
    using StreakMissionRewardsCategory = vortello::StreakMissionRewardsCategory;
    using StreakMissionInterface = vortello::StreakMissionInterface;

    using MissionScreen::MissionScreen;

    std::string_view TypeName() const override { return "StreakMissions"; }
    void DeclareFields(engine::FieldTable& fields) override;

    std::string enabledMission = "Graphics/Menu/StreakCard/Waiting";
    std::string missionToReward = "Graphics/Menu/StreakCard/Ready";
    std::string missionToRewarded = "Graphics/Menu/StreakCard/DoneShade";
    std::string disabledMission = "Graphics/Menu/StreakCard/ClosedShade";
    std::string enabledGradient = "enabledGradient";
    std::string enabledGemGradient = "enabledGemGradient";
    std::string disabledGradient = "disabledGradient";
    std::string icyGradient = "icyGradient";
    std::string normalGradient = "normalGradient";

private:
    friend class MissionScreen<StreakMissions>;
    static constexpr std::string_view kStartLine = "App: Streak Missions: Start!";
    static const std::vector<StreakMissionInterface>& Catalogue();
    static const std::vector<RewardStatus>& RecordStatuses(const CloudVariables& record);
    static std::span<const char* const> RewardButtonPaths();
    void FillMission(engine::GameObject& card, int index);
    // A card's "CompleteText" collects too, as its own reward button would.
    void BindCard(engine::GameObject& card, int index);
};

}  // namespace vortello
