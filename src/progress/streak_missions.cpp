/*
 * Fills the cards of the login-streak screen and tells the shared MissionScreen base which
 * catalogue, statuses and reward buttons to use. FillMission joins a catalogue mission with the
 * status at the same index in CloudVariables, so both lists must keep the same order. The reward
 * kind picks the visible button, its caption and its colour when ready, while the status picks the
 * background and whether the button can be pressed. BindCard finds the button through the same
 * lookup as FillMission, so the bound button is the one shown.
 */
#include "progress/streak_missions.h"

#include "engine/button.h"
#include "engine/field_table.h"
#include "engine/game_object.h"
#include "progress/cloud_game_variables.h"
#include "progress/cloud_variables.h"
#include "progress/configuration.h"
#include "progress/mission_cards.h"

namespace vortello {

namespace {

using Reward = StreakMissionRewardsCategory;

// Indexed by the numeric value of the reward category, so the order must follow that enum. A new
// reward kind needs its path at its own position, or its cards would show another kind's button.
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
    // A negative value becomes a huge unsigned number, so the one comparison catches both ends;
    // anything outside the table falls back to the first button.
    return at < std::size(kRewardButtons) ? kRewardButtons[at] : kRewardButtons[0];
}

// Plain amounts are shown as a number, so a reward of 50 reads "50". Premium goes through the day
// formatter, and multipliers and bonus codes use the catalogue's own wording.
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

// These kinds show just a number on their button, so the catalogue text needs the separate
// description panel.
bool HasDescription(Reward reward) {
    return reward == Reward::SLOW_DOWNS || reward == Reward::ADDITIONAL_LIVES;
}

}  // namespace

void StreakMissions::DeclareFields(engine::FieldTable& fields) {
    DeclareRowFields(fields);
    fields.Add("enabledMission", enabledMission);
    fields.Add("missionToReward", missionToReward);
    fields.Add("missionToRewarded", missionToRewarded);
    fields.Add("disabledMission", disabledMission);
    fields.Add("enabledGradient", enabledGradient);
    fields.Add("enabledGemGradient", enabledGemGradient);
    fields.Add("disabledGradient", disabledGradient);
    fields.Add("icyGradient", icyGradient);
    fields.Add("normalGradient", normalGradient);
    DeclareStateFields(fields);
}

// This and the next two methods are private answers for the base class, which reaches them as a
// friend.
const std::vector<StreakMissionInterface>& StreakMissions::Catalogue() {
    return Configuration::streakMissionsList();
}

const std::vector<RewardStatus>& StreakMissions::RecordStatuses(const CloudVariables& record) {
    return record.streakRewardsStatus;
}

std::span<const char* const> StreakMissions::RewardButtonPaths() { return kRewardButtons; }

void StreakMissions::BindCard(engine::GameObject& card, int index) {
    const auto& missions = Catalogue();
    // The cast turns a negative index into a very large one, so this also rejects indices below
    // zero.
    if (static_cast<std::size_t>(index) >= missions.size()) return;
    BindReward(card.FindChild("CompleteText"),
               card.FindChild(RewardButtonOf(missions[static_cast<std::size_t>(index)].rewardCategory)));
}

void StreakMissions::FillMission(engine::GameObject& card, int index) {
    const auto& missions = Catalogue();
    const CloudVariables* progress = CloudVariables::instance;
    // Without a progress record the card is left as it is, since its status could not be told.
    if (progress == nullptr || index < 0 || static_cast<std::size_t>(index) >= missions.size()) return;
    const auto at = static_cast<std::size_t>(index);
    const StreakMissionInterface& mission = missions[at];
    engine::GameObject* caption = card.FindChild("StatusPanel/DailyText");
    Info("App: Streak Missions: NamePanel: " + (caption != nullptr ? caption->Name() : std::string()));
    mission_cards::SetText(card, "StatusPanel/DailyText", mission.name);
    mission_cards::SetText(card, "NamePanel/ItemNameText", mission.subName);

    const char* shownPath = RewardButtonOf(mission.rewardCategory);
    // Compares pointers, not text. That works because RewardButtonOf returns an element of this
    // very array; a path built elsewhere with the same letters would match nothing and hide every
    // button.
    for (const char* path : kRewardButtons) mission_cards::Show(card, path, path == shownPath);
    engine::GameObject* button = card.FindChild(shownPath);
    if (button != nullptr) mission_cards::SetText(*button, "Text", RewardCaption(mission));
    // Called for each kind, also to hide the panel, because a card can be refilled and must not
    // depend on what it showed before.
    mission_cards::Show(card, "Description", HasDescription(mission.rewardCategory));
    if (HasDescription(mission.rewardCategory))
        mission_cards::SetText(card, "Description/ItemNameText", mission.descirption);

    // Takes effect only while the reward waits to be collected; the other statuses choose their
    // own colour below.
    const std::string& rewardColour = mission.rewardCategory == Reward::GEMS ||
                                              mission.rewardCategory == Reward::GEMS_MULTIPLIER ||
                                              mission.rewardCategory == Reward::BONUS_CODE
                                          ? enabledGemGradient
                                      : mission.rewardCategory == Reward::SLOW_DOWNS       ? icyGradient
                                      : mission.rewardCategory == Reward::ADDITIONAL_LIVES ? normalGradient
                                                                                           : enabledGradient;
    // The record may hold fewer statuses than the catalogue has missions. With 7 missions and 5
    // statuses, indices 5 and 6 count as inactive instead of reading past the end.
    const RewardStatus status = at < progress->streakRewardsStatus.size() ? progress->streakRewardsStatus[at]
                                                                          : RewardStatus::INACTIVE;
    // CAUGHT means completed with the reward still to collect, RECEIVED means collected. Both
    // count as done, but only the first can be pressed.
    const bool caught = status == RewardStatus::CAUGHT;
    const bool done = caught || status == RewardStatus::RECEIVED;
    const bool bonusCode = mission.rewardCategory == Reward::BONUS_CODE;
    mission_cards::SetBackground(card, status == RewardStatus::TO_CATCH   ? enabledMission
                                       : caught                           ? missionToReward
                                       : status == RewardStatus::RECEIVED ? missionToRewarded
                                                                          : disabledMission);
    // Received and inactive missions share the normal colour and differ by their background.
    mission_cards::SetButtonState(button, caught,
                                  caught                             ? rewardColour
                                  : status == RewardStatus::TO_CATCH ? disabledGradient
                                                                     : normalGradient);
    // Visible for both done statuses but pressable only until the reward is collected. Bonus code
    // missions hide it and show their code panel instead.
    engine::GameObject* complete = card.FindChild("CompleteText");
    if (complete != nullptr) {
        complete->SetActive(done && !bonusCode);
        if (auto* control = complete->GetComponent<engine::Button>()) control->interactable = caught;
    }
    mission_cards::Show(card, "BonusCodeReward", done && bonusCode);
    // The code comes from the game variables, not from the mission, so it is read again at each
    // fill and left empty while they are absent.
    if (done && bonusCode) {
        mission_cards::SetText(card, "BonusCodeReward/ItemNameText", mission.descirption);
        const CloudGameVariables* variables = CloudGameVariables::instance;
        mission_cards::SetText(card, "BonusCodeReward/BonusCodeText",
                               variables != nullptr ? variables->bonusCode : "");
    }
}

}  // namespace vortello
