#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/component.h"
#include "engine/routine.h"
#include "engine/shared_instance.h"
#include "platform/services.h"
#include "progress/catalogue_records.h"
#include "progress/progress_enums.h"

namespace vortello {

namespace engine {
class GameObject;
}

// The daily and one-time missions screen: one card per mission of the catalogue, built when the
// component starts, refilled from the progress record's statuses, and the announcement of missions
// completed during a flight. The statuses themselves, and the rewards, are the record's
// (CloudVariables).
//
// The card template, found by child name: "NamePanel"/"ItemNameText", "StatusPanel"/"DailyText",
// "ProgressPanel"/"ProgressText", "CompleteText", and "RewardPanel" with the reward buttons "Button"
// (coins), "GemButton" and "VipButton" (premium days), each with a "Text". The card's own picture is
// its background.
class Missions : public engine::ComponentOf<Missions>, public engine::SharedInstance<Missions> {
public:
    using MissionCategory = vortello::MissionCategory;
    using MissionRewardsCategory = vortello::MissionRewardsCategory;
    using MissionInterface = vortello::MissionInterface;

    explicit Missions(Services* services) : services_(services) {}

    std::string_view TypeName() const override { return "Missions"; }
    void DeclareFields(engine::FieldTable& fields) override;
    void ListMethods(engine::MethodList& methods) override;
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // Evaluates the missions (the score counter's in-flight evaluation) and announces the ones that
    // have become complete; nothing before the player's record has loaded.
    void CheckMissionComplete();
    // Refills every card and the badge.
    void UpdateMissions();

    engine::GameObject* missionObject = nullptr;  // card template
    engine::GameObject* parentObject = nullptr;   // the row the cards go into
    engine::GameObject* dot = nullptr;            // badge: something to collect
    engine::GameObject* scroll = nullptr;         // carries the row's scroll view
    // Card pictures by status.
    std::string enabledMission = "Graphics/Menu/MissionCard/Opened";
    std::string missionToReward = "Graphics/Menu/MissionCard/Ready";
    std::string missionRewarded = "Graphics/Menu/MissionCard/DoneShade";
    std::string disabledMission = "Graphics/Menu/MissionCard/ClosedShade";
    // Text colour presets: coin rewards, gem and premium rewards, anything not collectable.
    std::string enabledGradient = "enabledGradient";
    std::string enabledGemGradient = "enabledGemGradient";
    std::string disabledGradient = "disabledGradient";
    // What a press of a card's reward button does, with the pressed button (the navigation buttons'
    // GetReward); bound by the composition.
    std::function<void(engine::GameObject* button)> rewardAction;

    std::vector<engine::GameObject*> missionsTable;  // the card of every mission, by index
    // Snapshot of the record's statuses that completions are detected against; empty until the
    // player's record has been loaded.
    std::vector<RewardStatus> missionsStatus;
    int updateRequests = 0;

private:
    void Refill();
    void FillMission(engine::GameObject& card, int index);
    void BindRewardButtons(engine::GameObject& card);
    engine::Routine ScrollToStartAtEndOfFrame();
    void Info(std::string_view line) const;

    Services* services_ = nullptr;
    bool screenShown_ = false;
};

}  // namespace vortello
