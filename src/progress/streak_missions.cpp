#include "progress/streak_missions.h"

#include "engine/button.h"
#include "engine/game_object.h"
#include "engine/field_table.h"
#include "engine/inspector.h"
#include "flight/score_counter.h"
#include "progress/cloud_game_variables.h"
#include "progress/cloud_variables.h"
#include "progress/configuration.h"
#include "progress/mission_cards.h"

namespace vortello {

namespace {

using Reward = StreakMissionRewardsCategory;

constexpr const char* kRewardButtons[] = {"RewardPanel/Button",
                                          "RewardPanel/GemButton",
                                          "RewardPanel/VipButton",
                                          "RewardPanel/CoinsMultiplierButton",
                                          "RewardPanel/GemsMultiplierButton",
                                          "RewardPanel/SlowDownButton",
                                          "RewardPanel/AdditionalLivesButton",
                                          "RewardPanel/BonusCode"};

// The reward kinds in the order of their buttons above.
const char* RewardButtonOf(Reward reward) {
    const auto at = static_cast<std::size_t>(reward);
    return at < std::size(kRewardButtons) ? kRewardButtons[at] : kRewardButtons[0];
}

std::string RewardCaption(const StreakMissionInterface& mission) {
    switch (mission.rewardCategory) {
        case Reward::PREMIUM:
            return mission_cards::Days(mission.reward);
        case Reward::COINS_MULTIPLIER:
        case Reward::GEMS_MULTIPLIER:
        case Reward::BONUS_CODE:
            return mission.descirption;
        default:
            return std::to_string(mission.reward);
    }
}

bool HasDescription(Reward reward) {
    return reward == Reward::SLOW_DOWNS || reward == Reward::ADDITIONAL_LIVES;
}

}  // namespace

void StreakMissions::DeclareFields(engine::FieldTable& fields) {
    fields.Add("missionObject", missionObject, engine::Required);
    fields.Add("parentObject", parentObject, engine::Required);
    fields.Add("dot", dot);
    fields.Add("scroll", scroll);
    fields.Add("enabledMission", enabledMission);
    fields.Add("missionToReward", missionToReward);
    fields.Add("missionToRewarded", missionToRewarded);
    fields.Add("disabledMission", disabledMission);
    fields.Add("enabledGradient", enabledGradient);
    fields.Add("enabledGemGradient", enabledGemGradient);
    fields.Add("disabledGradient", disabledGradient);
    fields.Add("icyGradient", icyGradient);
    fields.Add("normalGradient", normalGradient);
    fields.Add("missionsTable", missionsTable);
    fields.AddReadOnly("missionsStatus", [this] {
        engine::FieldArray items;
        for (RewardStatus status : missionsStatus) items.emplace_back(static_cast<int>(status));
        return engine::FieldValue(std::move(items));
    });
    fields.Add("updateRequests", updateRequests);
}

void StreakMissions::ListMethods(engine::MethodList& methods) {
    methods.Add("CheckMissionComplete", [this] { CheckMissionComplete(); });
    methods.Add("UpdateMissions", [this] { UpdateMissions(); });
}


void StreakMissions::Awake() {
    ClaimInstance(this);
}

void StreakMissions::OnDestroy() {
    ReleaseInstance(this);
}

void StreakMissions::Info(std::string_view line) const {
    if (services_ != nullptr && services_->log != nullptr) services_->log->Info(line);
}

void StreakMissions::Start() {
    Info("App: Streak Missions: Start!");
    missionsTable.clear();
    if (dot != nullptr) dot->SetActive(false);
    if (missionObject == nullptr || parentObject == nullptr) return;
    const int count = static_cast<int>(Configuration::streakMissionsList().size());
    missionsTable = mission_cards::BuildRow(*missionObject, *parentObject, count);
    for (std::size_t i = 0; i < missionsTable.size(); ++i)
        BindRewardButtons(*missionsTable[i], static_cast<int>(i));
    Refill();
    mission_cards::ScrollToStart(scroll);
}

void StreakMissions::Update() {
    // Each time the screen opens, its row goes back to the first card once the frame has been laid out.
    const bool shown = scroll != nullptr && scroll->ActiveInHierarchy();
    if (shown && !screenShown_) StartRoutine(ScrollToStartAtEndOfFrame());
    screenShown_ = shown;
}

engine::Routine StreakMissions::ScrollToStartAtEndOfFrame() {
    co_await engine::EndOfFrame();
    mission_cards::ScrollToStart(scroll);
}

void StreakMissions::BindRewardButtons(engine::GameObject& card, int index) {
    for (const char* path : kRewardButtons) {
        engine::GameObject* button = card.FindChild(path);
        auto* control = button != nullptr ? button->GetComponent<engine::Button>() : nullptr;
        if (control == nullptr) continue;
        control->AddPressAction([this, button] {
            if (rewardAction) rewardAction(button);
        });
    }
    // "CompleteText" collects too, as the card's own reward button would.
    const auto& missions = Configuration::streakMissionsList();
    engine::GameObject* complete = card.FindChild("CompleteText");
    auto* control = complete != nullptr ? complete->GetComponent<engine::Button>() : nullptr;
    if (control == nullptr || static_cast<std::size_t>(index) >= missions.size()) return;
    engine::GameObject* reward =
        card.FindChild(RewardButtonOf(missions[static_cast<std::size_t>(index)].rewardCategory));
    control->AddPressAction([this, reward] {
        if (rewardAction) rewardAction(reward);
    });
}

void StreakMissions::UpdateMissions() {
    ++updateRequests;
    Refill();
}

void StreakMissions::Refill() {
    for (std::size_t i = 0; i < missionsTable.size(); ++i)
        if (missionsTable[i] != nullptr) FillMission(*missionsTable[i], static_cast<int>(i));
    if (dot != nullptr && CloudVariables::instance != nullptr)
        dot->SetActive(mission_cards::AnyCaught(CloudVariables::instance->streakRewardsStatus));
}

void StreakMissions::FillMission(engine::GameObject& card, int index) {
    const auto& missions = Configuration::streakMissionsList();
    const CloudVariables* progress = CloudVariables::instance;
    if (progress == nullptr || index < 0 || static_cast<std::size_t>(index) >= missions.size()) return;
    const auto at = static_cast<std::size_t>(index);
    const StreakMissionInterface& mission = missions[at];
    engine::GameObject* caption = card.FindChild("StatusPanel/DailyText");
    Info("App: Streak Missions: NamePanel: " + (caption != nullptr ? caption->Name() : std::string()));
    mission_cards::SetText(card, "StatusPanel/DailyText", mission.name);
    mission_cards::SetText(card, "NamePanel/ItemNameText", mission.subName);

    const char* shownPath = RewardButtonOf(mission.rewardCategory);
    for (const char* path : kRewardButtons) mission_cards::Show(card, path, path == shownPath);
    engine::GameObject* button = card.FindChild(shownPath);
    if (button != nullptr) mission_cards::SetText(*button, "Text", RewardCaption(mission));
    mission_cards::Show(card, "Description", HasDescription(mission.rewardCategory));
    if (HasDescription(mission.rewardCategory))
        mission_cards::SetText(card, "Description/ItemNameText", mission.descirption);

    const std::string& rewardColour = mission.rewardCategory == Reward::GEMS ||
                                              mission.rewardCategory == Reward::GEMS_MULTIPLIER ||
                                              mission.rewardCategory == Reward::BONUS_CODE
                                          ? enabledGemGradient
                                      : mission.rewardCategory == Reward::SLOW_DOWNS       ? icyGradient
                                      : mission.rewardCategory == Reward::ADDITIONAL_LIVES ? normalGradient
                                                                                           : enabledGradient;
    const RewardStatus status = at < progress->streakRewardsStatus.size() ? progress->streakRewardsStatus[at]
                                                                          : RewardStatus::INACTIVE;
    const bool caught = status == RewardStatus::CAUGHT;
    const bool done = caught || status == RewardStatus::RECEIVED;
    const bool bonusCode = mission.rewardCategory == Reward::BONUS_CODE;
    mission_cards::SetBackground(card, status == RewardStatus::TO_CATCH   ? enabledMission
                                       : caught                           ? missionToReward
                                       : status == RewardStatus::RECEIVED ? missionToRewarded
                                                                          : disabledMission);
    mission_cards::SetButtonState(button, caught,
                                  caught                             ? rewardColour
                                  : status == RewardStatus::TO_CATCH ? disabledGradient
                                                                     : normalGradient);
    engine::GameObject* complete = card.FindChild("CompleteText");
    if (complete != nullptr) {
        complete->SetActive(done && !bonusCode);
        if (auto* control = complete->GetComponent<engine::Button>()) control->interactable = caught;
    }
    mission_cards::Show(card, "BonusCodeReward", done && bonusCode);
    if (done && bonusCode) {
        mission_cards::SetText(card, "BonusCodeReward/ItemNameText", mission.descirption);
        const CloudGameVariables* variables = CloudGameVariables::instance;
        mission_cards::SetText(card, "BonusCodeReward/BonusCodeText",
                               variables != nullptr ? variables->bonusCode : "");
    }
}

void StreakMissions::CheckMissionComplete() {
    Info("App: GameManager: MissionComplete: Check mission complete!");
    if (missionsStatus.empty()) return;
    const std::size_t count = Configuration::streakMissionsList().size();
    Info("App: GameManager: MissionComplete: Check mission complete! " + std::to_string(count));
    if (ScoreCounter::instance != nullptr) ScoreCounter::instance->UpdateMissionsProgress();
    if (CloudVariables::instance == nullptr) return;
    mission_cards::AnnounceCompletions(CloudVariables::instance->streakRewardsStatus, missionsStatus,
                                       services_ != nullptr ? services_->log : nullptr);
}

}  // namespace vortello
