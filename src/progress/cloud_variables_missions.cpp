// CloudVariables: the missions' statuses and their rewards.
#include "progress/cloud_variables.h"

#include "cloud/firebase_interface.h"
#include "progress/checked_math.h"
#include "progress/configuration.h"
#include "progress/progress_saves.h"

namespace vortello {

// Missions -----------------------------------------------------------------------------------------

namespace {

// The status entry of a mission, or null outside the table.
RewardStatus* StatusAt(std::vector<RewardStatus>& statuses, int index) {
    return index >= 0 && static_cast<std::size_t>(index) < statuses.size()
               ? &statuses[static_cast<std::size_t>(index)]
               : nullptr;
}

// An index outside the list counts as not caught, so callers need no range check of their own.
// RECEIVED counts as well: a mission stays complete after its reward has been taken.
bool CaughtOrReceived(const std::vector<RewardStatus>& statuses, int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= statuses.size()) return false;
    const RewardStatus status = statuses[static_cast<std::size_t>(index)];
    return status == RewardStatus::CAUGHT || status == RewardStatus::RECEIVED;
}

}  // namespace

// Makes the single step from TO_CATCH to CAUGHT. A second call for the same mission finds CAUGHT
// or RECEIVED and returns, so the date of the first completion stays and a reward already taken is
// not offered again.
void CloudVariables::SetMissionAsComplete(int index) {
    RewardStatus* status = StatusAt(rewardsStatus, index);
    if (status == nullptr || *status != RewardStatus::TO_CATCH) return;
    *status = RewardStatus::CAUGHT;
    // The dates are a list of their own and may be shorter than the statuses; the mission is then
    // complete without a date. StatusAt has already ruled out a negative index, so the cast keeps
    // its value.
    if (static_cast<std::size_t>(index) < rewardsDates.size())
        rewardsDates[static_cast<std::size_t>(index)] = Now();
    updateMissions = true;
}

bool CloudVariables::checkMissionStatus(int index) const {
    return CaughtOrReceived(rewardsStatus, index);
}

// The status guards against paying twice: a reward is paid from CAUGHT alone, and RECEIVED is set
// after the payment. A mission with no entry in the configured list has no reward to read and
// stays CAUGHT.
void CloudVariables::SetMissionAsReceived(int index) {
    RewardStatus* status = StatusAt(rewardsStatus, index);
    const auto& missions = Configuration::missionsList();
    if (status == nullptr || *status != RewardStatus::CAUGHT ||
        static_cast<std::size_t>(index) >= missions.size())
        return;
    const MissionInterface& mission = missions[static_cast<std::size_t>(index)];
    switch (mission.rewardCategory) {
        case MissionRewardsCategory::COINS:
            AddReward(coins, mission.reward, "coins");
            UpdateCoins();
            break;
        case MissionRewardsCategory::GEMS:
            AddReward(gems, mission.reward, "gems");
            UpdateGems();
            break;
        case MissionRewardsCategory::PREMIUM:
            // Returning before the status change leaves the mission CAUGHT, so it can be collected
            // again once the cloud record is there. The check also covers the instance pointer
            // used by the next call.
            if (!CanGrantBoost(mission.name)) return;
            // The first argument of BoostRewardAnswer picks the status list that a refused grant
            // goes back to: false for the missions here, true for the streak missions.
            FirebaseInterface::instance->AddSubscription(documentId, 0, mission.reward,
                                                         BoostRewardAnswer(false, index, mission.name));
            break;
    }
    *status = RewardStatus::RECEIVED;
    updateMissions = true;
}

void CloudVariables::SetStreakMissionAsComplete(int index) {
    RewardStatus* status = StatusAt(streakRewardsStatus, index);
    if (status == nullptr || *status != RewardStatus::TO_CATCH) return;
    *status = RewardStatus::CAUGHT;
    if (static_cast<std::size_t>(index) < streakRewardsDates.size())
        streakRewardsDates[static_cast<std::size_t>(index)] = Now();
    updateMissions = true;
}

bool CloudVariables::checkStreakMissionStatus(int index) const {
    return CaughtOrReceived(streakRewardsStatus, index);
}

// Keeps the same guards as SetMissionAsReceived, but on the streak lists, whose indexes are
// separate from those of the missions.
void CloudVariables::SetStreakMissionAsReceived(int index) {
    RewardStatus* status = StatusAt(streakRewardsStatus, index);
    const auto& missions = Configuration::streakMissionsList();
    if (status == nullptr || *status != RewardStatus::CAUGHT ||
        static_cast<std::size_t>(index) >= missions.size())
        return;
    const StreakMissionInterface& mission = missions[static_cast<std::size_t>(index)];
    using Reward = StreakMissionRewardsCategory;
    // There is no default case: a category without a case would add nothing and still end as
    // RECEIVED, so a new category needs its own case here.
    switch (mission.rewardCategory) {
        case Reward::COINS:
            AddReward(coins, mission.reward, "coins");
            UpdateCoins();
            break;
        case Reward::GEMS:
            AddReward(gems, mission.reward, "gems");
            UpdateGems();
            break;
        case Reward::PREMIUM:
            if (!CanGrantBoost(mission.name)) return;
            FirebaseInterface::instance->AddSubscription(documentId, 0, mission.reward,
                                                         BoostRewardAnswer(true, index, mission.name));
            break;
        // Both multipliers use the same call and differ in the place of the reward. A reward of 2
        // is passed as 2, 0 for coins and as 0, 2 for gems in the last two numbers.
        case Reward::COINS_MULTIPLIER:
            if (!CanGrantBoost(mission.name)) return;
            FirebaseInterface::instance->AddCoinsGemsSubscription(
                documentId, 0, 1, mission.reward, 0, BoostRewardAnswer(true, index, mission.name));
            break;
        case Reward::GEMS_MULTIPLIER:
            if (!CanGrantBoost(mission.name)) return;
            FirebaseInterface::instance->AddCoinsGemsSubscription(
                documentId, 0, 1, 0, mission.reward, BoostRewardAnswer(true, index, mission.name));
            break;
        case Reward::SLOW_DOWNS:
            AddReward(wallSpeedCount, mission.reward, "wallSpeedCount");
            ShowShopObjects();
            break;
        case Reward::ADDITIONAL_LIVES:
            AddReward(livesCount, mission.reward, "livesCount");
            ShowShopObjects();
            break;
        case Reward::BONUS_CODE:
            // The card shows the partner's code; nothing is added.
            break;
    }
    *status = RewardStatus::RECEIVED;
    updateMissions = true;
}

bool CloudVariables::CanGrantBoost(std::string_view reward) const {
    const FirebaseInterface* cloud = FirebaseInterface::instance;
    if (cloud != nullptr && cloud->isInitialized && !documentId.empty()) return true;
    Error("App: CloudVariables: Boost reward waits for the cloud record: " + std::string(reward));
    return false;
}

// The mission counts as collected at once, so that a second press before the grant's answer finds
// nothing to collect; a grant that was not written gives it back, to be collected again, and the
// record is saved so that no stored record keeps a reward that was never paid.
std::function<void(bool)> CloudVariables::BoostRewardAnswer(bool streak, int index, const std::string& name) {
    // The callback holds copies of the index and name, not a pointer to the status or to this
    // object, because the answer may come after the progress or its lists have been replaced. Both
    // are looked up again when it runs.
    return [streak, index, name](bool granted) {
        CloudVariables* progress = CloudVariables::instance;
        if (granted || progress == nullptr) return;
        RewardStatus* status =
            StatusAt(streak ? progress->streakRewardsStatus : progress->rewardsStatus, index);
        // Only a mission still marked RECEIVED is given back. If a save read in the meantime has
        // set another status, that status stands.
        if (status == nullptr || *status != RewardStatus::RECEIVED) return;
        *status = RewardStatus::CAUGHT;
        progress->updateMissions = true;
        progress->Error("App: CloudVariables: Boost reward not granted, it waits to be collected again: " +
                        name);
        if (ProgressSaves::instance != nullptr) ProgressSaves::instance->SaveLoadedProgress();
    };
}

// AddHeld answers false when the sum does not fit, and the total then stays at the limit. The name
// serves the log message only and does not choose the total.
void CloudVariables::AddReward(int& total, int amount, std::string_view name) {
    if (!AddHeld(total, amount))
        Warning("App: CloudVariables: " + std::string(name) + " held at " + std::to_string(total));
}

}  // namespace vortello
