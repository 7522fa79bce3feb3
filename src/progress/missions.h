#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "progress/catalogue_records.h"
#include "progress/mission_screen.h"
#include "progress/progress_enums.h"

namespace vortello {

// The daily and one-time missions screen: one card per mission of the catalogue, built when the
// component starts, refilled from the progress record's statuses, and the announcement of missions
// completed during a flight. The statuses themselves, and the rewards, are the record's
// (CloudVariables).
//
// The card template, found by child name: "NamePanel"/"ItemNameText", "StatusPanel"/"DailyText",
// "ProgressPanel"/"ProgressText", "CompleteText", and "RewardPanel" with the reward buttons "Button"
// (coins), "GemButton" and "VipButton" (premium days), each with a "Text". The card's own picture is
// its background.
class Missions : public MissionScreen<Missions> {
public:
    using MissionCategory = vortello::MissionCategory;
    using MissionRewardsCategory = vortello::MissionRewardsCategory;
    using MissionInterface = vortello::MissionInterface;

    using MissionScreen::MissionScreen;

    std::string_view TypeName() const override { return "Missions"; }
    void DeclareFields(engine::FieldTable& fields) override;

    // Card pictures by status.
    std::string enabledMission = "Graphics/Menu/MissionCard/Opened";
    std::string missionToReward = "Graphics/Menu/MissionCard/Ready";
    std::string missionRewarded = "Graphics/Menu/MissionCard/DoneShade";
    std::string disabledMission = "Graphics/Menu/MissionCard/ClosedShade";
    // Text colour presets: coin rewards, gem and premium rewards, anything not collectable.
    std::string enabledGradient = "enabledGradient";
    std::string enabledGemGradient = "enabledGemGradient";
    std::string disabledGradient = "disabledGradient";

private:
    friend class MissionScreen<Missions>;
    static constexpr std::string_view kStartLine = "App: Missions: Start!";
    static const std::vector<MissionInterface>& Catalogue();
    static const std::vector<RewardStatus>& RecordStatuses(const CloudVariables& record);
    static std::span<const char* const> RewardButtonPaths();
    void FillMission(engine::GameObject& card, int index);
    void BindCard(engine::GameObject&, int) {}
};

}  // namespace vortello
