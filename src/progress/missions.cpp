/*
 * Supplies the shared mission screen with the configured missions: their catalogue, stored
 * statuses, reward button paths and the filling of one card. A single index links the card, the
 * catalogue entry, the stored progress and the stored status, so reordering the configured list
 * would attach stored values to other missions. FillMission derives a card's look from the record
 * on each call and keeps nothing between calls.
 */
#include "progress/missions.h"

#include "engine/field_table.h"
#include "engine/game_object.h"
#include "progress/cloud_variables.h"
#include "progress/configuration.h"
#include "progress/mission_cards.h"

namespace vortello {

namespace {

// RewardButtonOf picks from this array by position, so the order coins, gems, premium must stay in
// step with it.
constexpr const char* kRewardButtons[] = {"RewardPanel/Button", "RewardPanel/GemButton",
                                          "RewardPanel/VipButton"};

// Returns a pointer out of kRewardButtons, not a literal of its own, because FillMission compares
// addresses. A value matching no case gets the coins button.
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

// Place and points missions show the stored value alone; the others set it against the condition,
// so 3 of 10 reads "3/10" under the heading.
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
    DeclareRowFields(fields);
    fields.Add("enabledMission", enabledMission);
    fields.Add("missionToReward", missionToReward);
    fields.Add("missionRewarded", missionRewarded);
    fields.Add("disabledMission", disabledMission);
    fields.Add("enabledGradient", enabledGradient);
    fields.Add("enabledGemGradient", enabledGemGradient);
    fields.Add("disabledGradient", disabledGradient);
    DeclareStateFields(fields);
}

const std::vector<MissionInterface>& Missions::Catalogue() { return Configuration::missionsList(); }

const std::vector<RewardStatus>& Missions::RecordStatuses(const CloudVariables& record) {
    return record.rewardsStatus;
}

std::span<const char* const> Missions::RewardButtonPaths() { return kRewardButtons; }

void Missions::FillMission(engine::GameObject& card, int index) {
    const auto& missions = Catalogue();
    const CloudVariables* progress = CloudVariables::instance;
    // Without a record, or for an index outside the catalogue, the card keeps the content it has.
    if (progress == nullptr || index < 0 || static_cast<std::size_t>(index) >= missions.size()) return;
    const auto at = static_cast<std::size_t>(index);
    const MissionInterface& mission = missions[at];
    engine::GameObject* name = card.FindChild("NamePanel");
    Info("App: Missions: NamePanel: " + (name != nullptr ? name->Name() : std::string()));
    mission_cards::SetText(card, "NamePanel/ItemNameText", mission.name);
    mission_cards::Show(card, "StatusPanel/DailyText", mission.daily);
    // The record may be shorter than the catalogue. A mission past its end counts as progress 0
    // and, further down, as INACTIVE: with eight stored entries and ten missions, cards 8 and 9
    // look disabled.
    const int stored = at < progress->missionsProgress.size() ? progress->missionsProgress[at] : 0;
    mission_cards::SetText(card, "ProgressPanel/ProgressText", ProgressText(mission, stored));

    const char* shownPath = RewardButtonOf(mission.rewardCategory);
    // Compares pointers, not text, which works because both come from kRewardButtons. Visiting
    // every path also hides the buttons of the other two rewards.
    for (const char* path : kRewardButtons) mission_cards::Show(card, path, path == shownPath);
    engine::GameObject* button = card.FindChild(shownPath);
    // A premium reward is counted in days, so 1 reads "1 day" and 7 reads "7 days"; coins and gems
    // show the bare number.
    const bool premium = mission.rewardCategory == MissionRewardsCategory::PREMIUM;
    if (button != nullptr)
        mission_cards::SetText(
            *button, "Text", premium ? mission_cards::Days(mission.reward) : std::to_string(mission.reward));
    // Gems and premium share one colour, which is used only while the reward can be collected.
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
    // The button can be pressed in CAUGHT alone; before completion and once the reward is RECEIVED
    // it is switched off and takes the disabled colour.
    mission_cards::SetButtonState(button, caught, caught ? rewardColour : disabledGradient);
    mission_cards::Show(card, "CompleteText", done);
    // TO_CATCH shows the progress panel, CAUGHT and RECEIVED the complete text instead, and
    // INACTIVE neither of them.
    mission_cards::Show(card, "ProgressPanel", status == RewardStatus::TO_CATCH);
}

}  // namespace vortello
