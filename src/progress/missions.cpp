#include "progress/missions.h"

#include "engine/button.h"
#include "engine/game_object.h"
#include "engine/field_table.h"
#include "engine/inspector.h"
#include "flight/score_counter.h"
#include "progress/cloud_variables.h"
#include "progress/configuration.h"
#include "progress/mission_cards.h"

namespace vortello {

namespace {

constexpr const char* kRewardButtons[] = {"RewardPanel/Button", "RewardPanel/GemButton",
                                          "RewardPanel/VipButton"};

const char* RewardButtonOf(MissionRewardsCategory reward) {
    switch (reward) {
        case MissionRewardsCategory::COINS:
            return kRewardButtons[0];
        case MissionRewardsCategory::GEMS:
            return kRewardButtons[1];
        case MissionRewardsCategory::PREMIUM:
            return kRewardButtons[2];
    }
    return kRewardButtons[0];
}

std::string ProgressText(const MissionInterface& mission, int progress) {
    switch (mission.conditionCategory) {
        case MissionCategory::PLACE:
            return "Best place:\n" + std::to_string(progress);
        case MissionCategory::POINTS:
            return "Best flight:\n" + std::to_string(progress);
        default:
            return "Progress:\n" + std::to_string(progress) + "/" + std::to_string(mission.condition);
    }
}

}  // namespace

void Missions::DeclareFields(engine::FieldTable& fields) {
    fields.Add("missionObject", missionObject, engine::Required);
    fields.Add("parentObject", parentObject, engine::Required);
    fields.Add("dot", dot);
    fields.Add("scroll", scroll);
    fields.Add("enabledMission", enabledMission);
    fields.Add("missionToReward", missionToReward);
    fields.Add("missionRewarded", missionRewarded);
    fields.Add("disabledMission", disabledMission);
    fields.Add("enabledGradient", enabledGradient);
    fields.Add("enabledGemGradient", enabledGemGradient);
    fields.Add("disabledGradient", disabledGradient);
    fields.Add("missionsTable", missionsTable);
    fields.AddReadOnly("missionsStatus", [this] {
        engine::FieldArray items;
        for (RewardStatus status : missionsStatus) items.emplace_back(static_cast<int>(status));
        return engine::FieldValue(std::move(items));
    });
    fields.Add("updateRequests", updateRequests);
}

void Missions::ListMethods(engine::MethodList& methods) {
    methods.Add("CheckMissionComplete", [this] { CheckMissionComplete(); });
    methods.Add("UpdateMissions", [this] { UpdateMissions(); });
}


void Missions::Awake() {
    ClaimInstance(this);
}

void Missions::OnDestroy() {
    ReleaseInstance(this);
}

void Missions::Info(std::string_view line) const {
    if (services_ != nullptr && services_->log != nullptr) services_->log->Info(line);
}

void Missions::Start() {
    Info("App: Missions: Start!");
    missionsTable.clear();
    if (dot != nullptr) dot->SetActive(false);
    if (missionObject == nullptr || parentObject == nullptr) return;
    const int count = static_cast<int>(Configuration::missionsList().size());
    missionsTable = mission_cards::BuildRow(*missionObject, *parentObject, count);
    for (engine::GameObject* card : missionsTable) BindRewardButtons(*card);
    Refill();
    mission_cards::ScrollToStart(scroll);
}

void Missions::Update() {
    // Each time the screen opens, its row goes back to the first card once the frame has been laid out.
    const bool shown = scroll != nullptr && scroll->ActiveInHierarchy();
    if (shown && !screenShown_) StartRoutine(ScrollToStartAtEndOfFrame());
    screenShown_ = shown;
}

engine::Routine Missions::ScrollToStartAtEndOfFrame() {
    co_await engine::EndOfFrame();
    mission_cards::ScrollToStart(scroll);
}

void Missions::BindRewardButtons(engine::GameObject& card) {
    for (const char* path : kRewardButtons) {
        engine::GameObject* button = card.FindChild(path);
        auto* control = button != nullptr ? button->GetComponent<engine::Button>() : nullptr;
        if (control == nullptr) continue;
        control->AddPressAction([this, button] {
            if (rewardAction) rewardAction(button);
        });
    }
}

void Missions::UpdateMissions() {
    ++updateRequests;
    Refill();
}

void Missions::Refill() {
    for (std::size_t i = 0; i < missionsTable.size(); ++i)
        if (missionsTable[i] != nullptr) FillMission(*missionsTable[i], static_cast<int>(i));
    if (dot != nullptr && CloudVariables::instance != nullptr)
        dot->SetActive(mission_cards::AnyCaught(CloudVariables::instance->rewardsStatus));
}

void Missions::FillMission(engine::GameObject& card, int index) {
    const auto& missions = Configuration::missionsList();
    const CloudVariables* progress = CloudVariables::instance;
    if (progress == nullptr || index < 0 || static_cast<std::size_t>(index) >= missions.size()) return;
    const auto at = static_cast<std::size_t>(index);
    const MissionInterface& mission = missions[at];
    engine::GameObject* name = card.FindChild("NamePanel");
    Info("App: Missions: NamePanel: " + (name != nullptr ? name->Name() : std::string()));
    mission_cards::SetText(card, "NamePanel/ItemNameText", mission.name);
    mission_cards::Show(card, "StatusPanel/DailyText", mission.daily);
    const int stored = at < progress->missionsProgress.size() ? progress->missionsProgress[at] : 0;
    mission_cards::SetText(card, "ProgressPanel/ProgressText", ProgressText(mission, stored));

    const char* shownPath = RewardButtonOf(mission.rewardCategory);
    for (const char* path : kRewardButtons) mission_cards::Show(card, path, path == shownPath);
    engine::GameObject* button = card.FindChild(shownPath);
    const bool premium = mission.rewardCategory == MissionRewardsCategory::PREMIUM;
    if (button != nullptr)
        mission_cards::SetText(
            *button, "Text", premium ? mission_cards::Days(mission.reward) : std::to_string(mission.reward));
    const std::string& rewardColour =
        mission.rewardCategory == MissionRewardsCategory::COINS ? enabledGradient : enabledGemGradient;

    const RewardStatus status =
        at < progress->rewardsStatus.size() ? progress->rewardsStatus[at] : RewardStatus::INACTIVE;
    const bool caught = status == RewardStatus::CAUGHT;
    const bool done = caught || status == RewardStatus::RECEIVED;
    mission_cards::SetBackground(card, status == RewardStatus::TO_CATCH   ? enabledMission
                                       : caught                           ? missionToReward
                                       : status == RewardStatus::RECEIVED ? missionRewarded
                                                                          : disabledMission);
    mission_cards::SetButtonState(button, caught, caught ? rewardColour : disabledGradient);
    mission_cards::Show(card, "CompleteText", done);
    mission_cards::Show(card, "ProgressPanel", status == RewardStatus::TO_CATCH);
}

void Missions::CheckMissionComplete() {
    Info("App: GameManager: MissionComplete: Check mission complete!");
    if (missionsStatus.empty()) return;
    const std::size_t count = Configuration::missionsList().size();
    Info("App: GameManager: MissionComplete: Check mission complete! " + std::to_string(count));
    if (ScoreCounter::instance != nullptr) ScoreCounter::instance->UpdateMissionsProgress();
    if (CloudVariables::instance == nullptr) return;
    mission_cards::AnnounceCompletions(CloudVariables::instance->rewardsStatus, missionsStatus,
                                       services_ != nullptr ? services_->log : nullptr);
}

}  // namespace vortello
