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
class StreakMissions : public engine::ComponentOf<StreakMissions>,
                       public engine::SharedInstance<StreakMissions> {
public:
    using StreakMissionCategory = vortello::StreakMissionCategory;
    using StreakMissionRewardsCategory = vortello::StreakMissionRewardsCategory;
    using StreakMissionInterface = vortello::StreakMissionInterface;

    explicit StreakMissions(Services* services) : services_(services) {}

    std::string_view TypeName() const override { return "StreakMissions"; }
    void DeclareFields(engine::FieldTable& fields) override;
    void ListMethods(engine::MethodList& methods) override;
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // Evaluates the missions (the score counter's in-flight evaluation) and announces the streak
    // missions that have become complete; nothing before the player's record has loaded.
    void CheckMissionComplete();
    // Refills every card and the badge.
    void UpdateMissions();

    engine::GameObject* missionObject = nullptr;
    engine::GameObject* parentObject = nullptr;
    engine::GameObject* dot = nullptr;
    engine::GameObject* scroll = nullptr;
    std::string enabledMission = "Graphics/Menu/StreakCard/Waiting";
    std::string missionToReward = "Graphics/Menu/StreakCard/Ready";
    std::string missionToRewarded = "Graphics/Menu/StreakCard/DoneShade";
    std::string disabledMission = "Graphics/Menu/StreakCard/ClosedShade";
    std::string enabledGradient = "enabledGradient";
    std::string enabledGemGradient = "enabledGemGradient";
    std::string disabledGradient = "disabledGradient";
    std::string icyGradient = "icyGradient";
    std::string normalGradient = "normalGradient";
    // What a press of a card's reward button (or of its "CompleteText") does, with the card's reward
    // button (the navigation buttons' GetStreakReward); bound by the composition.
    std::function<void(engine::GameObject* button)> rewardAction;

    std::vector<engine::GameObject*> missionsTable;
    std::vector<RewardStatus> missionsStatus;
    int updateRequests = 0;

private:
    void Refill();
    void FillMission(engine::GameObject& card, int index);
    void BindRewardButtons(engine::GameObject& card, int index);
    engine::Routine ScrollToStartAtEndOfFrame();
    void Info(std::string_view line) const;

    Services* services_ = nullptr;
    bool screenShown_ = false;
};

}  // namespace vortello
