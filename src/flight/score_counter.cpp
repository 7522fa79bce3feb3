#include "flight/score_counter.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <string>

#include "accounts/user.h"
#include "cloud/firebase_interface.h"
#include "cloud/high_scores.h"
#include "engine/continuation.h"
#include "engine/audio_source.h"
#include "engine/game_object.h"
#include "engine/field_table.h"
#include "engine/inspector.h"
#include "engine/text.h"
#include "flight/game_manager.h"
#include "flight/pause.h"
#include "flight/player.h"
#include "progress/checked_math.h"
#include "progress/cloud_variables.h"
#include "progress/configuration.h"
#include "progress/menu_controls.h"
#include "progress/missions.h"
#include "progress/progress_saves.h"
#include "progress/streak_missions.h"

namespace vortello {

namespace {

constexpr int kRankFontSize = 300;
// For places from 100 up, whose three or more digits need more width.
constexpr int kLongRankFontSize = 280;
// For words shown in place of a number, such as the connecting notice or the failure message.
constexpr int kMessageFontSize = 60;

// A score as the player reads it: whole values without decimals. Anything a whole text cannot hold
// (a fraction, a huge or non-finite number) is written in its shortest form instead.
std::string Shown(float value) {
    // The limit keeps the cast within the range of long long, and the finite test comes first
    // because infinity equals its own floor. So 12.0 is shown as 12, while 2.5 takes the path
    // below.
    if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 1e15f)
        return std::to_string(static_cast<long long>(value));
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// Level texts hold whole numbers; anything else (blank, "12a", overflow) is not one.
std::optional<int> WholeNumber(const std::string& text) {
    std::size_t begin = text.find_first_not_of(" \t");
    std::size_t end = text.find_last_not_of(" \t");
    // Checked before the pointers are built: in a blank text both positions are npos and would not
    // point into it.
    if (begin == std::string::npos) return std::nullopt;
    const char* first = text.data() + begin;
    const char* last = text.data() + end + 1;
    // from_chars does not accept a leading plus, so it is skipped by hand and +5 reads as 5.
    if (*first == '+') ++first;
    int value = 0;
    const auto result = std::from_chars(first, last, value);
    // The whole trimmed text has to be used up. For 12a the parser stops after 12, short of the
    // end, and the text is refused.
    if (result.ec != std::errc() || result.ptr != last) return std::nullopt;
    return value;
}

void Show(engine::GameObject* object, bool shown) {
    if (object != nullptr) object->SetActive(shown);
}

engine::Text* ChildText(engine::GameObject* row, const std::string& name) {
    engine::GameObject* child = row != nullptr ? row->FindChild(name) : nullptr;
    return child != nullptr ? child->GetComponent<engine::Text>() : nullptr;
}

}  // namespace

void ScoreCounter::DeclareFields(engine::FieldTable& fields) {
    fields.Add("scoreCount", scoreCount);
    fields.Add("highScoureCount", highScoureCount);
    fields.Add("isCoinsLoaded", isCoinsLoaded);
    fields.Add("isHighScoreLoaded", isHighScoreLoaded);
    fields.Add("score", score, engine::Required);
    fields.Add("highScore", highScore, engine::Required);
    fields.Add("positionMenu", positionMenu);
    fields.Add("coins", coins, engine::Required);
    fields.Add("gems", gems, engine::Required);
    fields.Add("coinsObject", coinsObject);
    fields.Add("gemsObject", gemsObject);
    fields.Add("normal", normal);
    fields.Add("gold", gold);
    fields.Add("silver", silver);
    fields.Add("bronze", bronze);
    fields.Add("missionInProgress", missionInProgress);
    fields.Add("missionCompleted", missionCompleted);
    fields.Add("dailyPoints", dailyPoints);
    fields.Add("dailyCoins", dailyCoins);
    fields.Add("dailyGems", dailyGems);
    fields.Add("uniqueWorldRanking", uniqueWorldRanking);
    fields.Add("uniqueCoins", uniqueCoins);
    fields.Add("uniqueSlowDown", uniqueSlowDown);
    fields.Add("uniqueAdditionalLive", uniqueAdditionalLive);
    fields.Add("scoreAudioData", scoreAudioData);
    fields.Add("winAudioData", winAudioData);
}


void ScoreCounter::ListMethods(engine::MethodList& methods) {
    methods.Add("UpdateScore", [this] { UpdateScore(); });
    methods.AddWithArguments("ResetScore", 1, [this](const engine::FieldArray& args) {
        // An argument that is not a boolean counts as true, which means a full reset.
        ResetScore(args[0].AsBool().value_or(true));
        return std::nullopt;
    });
    methods.Add("UpdateHighScore", [this] { UpdateHighScore(); });
    methods.AddWithResult("GetLocalHighScore", [this] { return engine::FieldValue(GetLocalHighScore()); });
    methods.Add("SendHighScore", [this] { SendHighScore(); });
    methods.Add("UpdateNextMission", [this] { UpdateNextMission(); });
    methods.Add("UpdateMissionInGame", [this] { UpdateMissionInGame(); });
    methods.Add("UpdateDailyPointsMission", [this] { UpdateDailyPointsMission(); });
    methods.Add("UpdateDailyCoinsMission", [this] { UpdateDailyCoinsMission(); });
    methods.Add("UpdateDailyGemsMission", [this] { UpdateDailyGemsMission(); });
    methods.Add("UpdateUniqueWorldRankingMission", [this] { UpdateUniqueWorldRankingMission(); });
    methods.Add("UpdateUniqueCoinsMission", [this] { UpdateUniqueCoinsMission(); });
    methods.Add("UpdateUniqueSlowDownMission", [this] { UpdateUniqueSlowDownMission(); });
    methods.Add("UpdateUniqueAdditionalLivesMission", [this] { UpdateUniqueAdditionalLivesMission(); });
    methods.Add("UpdateMissionsProgress", [this] { UpdateMissionsProgress(); });
}

void ScoreCounter::Info(std::string_view line) const {
    if (services_ != nullptr && services_->log != nullptr) services_->log->Info(line);
}

void ScoreCounter::Warning(std::string_view line) const {
    if (services_ != nullptr && services_->log != nullptr) services_->log->Warning(line);
}

void ScoreCounter::Error(std::string_view line) const {
    if (services_ != nullptr && services_->log != nullptr) services_->log->Error(line);
}

// Text, size and colour are set together, so a podium colour from an earlier flight does not stay
// on a new text.
void ScoreCounter::SetRank(const std::string& text, int fontSize, const std::string& preset) {
    if (positionMenu == nullptr) return;
    positionMenu->text = text;
    positionMenu->fontSize = fontSize;
    positionMenu->colourPreset = preset;
}

void ScoreCounter::AddToCounter(int& counter, int amount, std::string_view name) {
    // Progress counters come from saves and may already sit at the top of the int range.
    if (!AddHeld(counter, amount))
        Warning("App: ScoreCounter: " + std::string(name) + " held at " + std::to_string(counter));
}

// The float score as an int, for texts and for comparison with the integer thresholds.
int ScoreCounter::Points() const {
    return HeldWholeInt(scoreCount);
}

void ScoreCounter::ShowTotals() {
    CloudVariables* progress = CloudVariables::instance;
    if (progress == nullptr) return;
    if (coins != nullptr) coins->text = std::to_string(progress->coins);
    if (gems != nullptr) gems->text = std::to_string(progress->gems);
}

void ScoreCounter::Start() {
    Info("App: ScoreCounter: Start!");
    engine::SharedInstance<ScoreCounter>::ClaimInstance(this);
    engine::SharedInstance<MissionProgressView>::ClaimInstance(this);
    scoreCount = 0.0f;
    isCoinsLoaded = false;
    isHighScoreLoaded = false;
    SetRank("Connecting...", kMessageFontSize, normal);
    LocalSettings* settings = services_ != nullptr ? services_->settings : nullptr;
    if (settings != nullptr && settings->HasKey(kHighScoreKey)) {
        const float stored = settings->GetFloat(kHighScoreKey, 0.0f);
        // An infinite best could never be beaten, and NaN would be beaten by every flight.
        if (std::isfinite(stored)) {
            highScoureCount = stored;
            if (highScore != nullptr) highScore->text = "World score: " + Shown(highScoureCount);
        } else {
            Warning("App: ScoreCounter: Stored high score is not a finite number, ignored");
        }
    }
    RequestBestScore();
    ShowTotals();
    if (User::instance != nullptr) User::instance->scoreCounterScriptInitialized = true;
    FindMissionRows();
    UpdateMissionsProgress();
}

// The player's best and place in the all-time ranking; the answer sets the best-score text.
void ScoreCounter::RequestBestScore() {
    // Asked before the backend is up, the read would fail at once and say nothing of the ranking.
    if (FirebaseInterface::instance == nullptr || !FirebaseInterface::instance->isInitialized) {
        StartRoutine(RequestBestScoreOnceUp());
        return;
    }
    User* user = User::instance;
    if (user == nullptr) return;
    HighScores& loader = user->NewScoresLoader();
    loader.LoadScores(0, user->OwnEntryReader(User::RankingAnswer::Initial), nullptr);
}

engine::Routine ScoreCounter::RequestBestScoreOnceUp() {
    while (FirebaseInterface::instance == nullptr || !FirebaseInterface::instance->isInitialized)
        co_await engine::NextFrame();
    RequestBestScore();
}

void ScoreCounter::OnDestroy() {
    engine::SharedInstance<ScoreCounter>::ReleaseInstance(this);
    engine::SharedInstance<MissionProgressView>::ReleaseInstance(this);
}

void ScoreCounter::UpdateScore() {
    Player* player = Player::instance;
    // A wall passed after the crash brings no point.
    if (player != nullptr && !player->isAlive) return;
    CloudVariables* progress = CloudVariables::instance;
    if (scoreAudioData != nullptr && progress != nullptr)
        scoreAudioData->PlayOneShot(scoreAudioData->clip, progress->volume);
    scoreCount += 1.0f;
    if (score != nullptr) score->text = Shown(scoreCount);
    // Without cloud progress there is nothing to credit, but the flight still counts for the
    // locally stored best.
    if (progress == nullptr) {
        UpdateHighScore();
        return;
    }
    AddToCounter(progress->wallsOverall, 1, "wallsOverall");

    GameManager* game = GameManager::instance;
    if (!progress->refferedBy.empty()) {
        const int goal = Configuration::refferalCondition;
        engine::Text* line = game != nullptr ? game->refferalBonusText : nullptr;
        // The counter grows by one per point, so it meets the goal on a single point and the bonus
        // is granted there. With a goal of 50, the 49th wall shows 49/50, the 50th completes, and
        // later ones leave the line alone.
        if (progress->wallsOverall == goal) {
            if (line != nullptr) {
                line->text = "Refferal bonus: Completed!";
                line->colourPreset = missionCompleted;
            }
            if (User::instance != nullptr) User::instance->GiveRefferalBonus();
        } else if (progress->wallsOverall < goal && line != nullptr) {
            line->text = "Refferal bonus: " + std::to_string(progress->wallsOverall) + "/" + std::to_string(goal);
        }
    }

    UpdateNextMission();

    // The score equals 1 only on the first point of a flight, so the event is logged once per
    // flight while the tutorial value is still 0.
    if (scoreCount == 1.0f && progress->tutorial == 0) {
        const std::string userId = User::instance != nullptr ? User::instance->GetUserId() : "";
        if (services_ != nullptr && services_->analytics != nullptr)
            services_->analytics->LogEvent("tutorial_finished", {{"userid", userId}});
        if (services_ != nullptr && services_->socialLogin != nullptr)
            services_->socialLogin->LogAppEvent("tutorial_finished", {{"userid", userId}});
        if (Pause::instance != nullptr) Pause::instance->startTapPause();
    }

    // Coins are credited only after RequestFlags has marked the totals as loaded. A craft's
    // multiplier decides the amount: with 3, one wall adds 3 to each of the counters.
    if (isCoinsLoaded && player != nullptr) {
        const int credited = player->GetMoneyMultiplier();
        AddToCounter(progress->coins, credited, "coins");
        AddToCounter(progress->dailyCoins, credited, "dailyCoins");
        AddToCounter(progress->coinsOverall, credited, "coinsOverall");
        ShowTotals();
        // Checked after the counters have grown, so a mission can complete on the very point that
        // fulfils it.
        if (Missions::instance != nullptr) Missions::instance->CheckMissionComplete();
        if (StreakMissions::instance != nullptr) StreakMissions::instance->CheckMissionComplete();
    }

    UpdateHighScore();
}

void ScoreCounter::UpdateHighScore() {
    // FetchRankings raises this flag when it asks for the season's ranking, and the best score
    // stays as it is until it falls.
    if (User::instance != nullptr && User::instance->updateScoreInProgress) return;
    // An equal score is not a new best, so nothing is written for a tie. Past the best, each
    // further point is a new one and is stored again.
    if (scoreCount <= highScoureCount) return;
    Info("App: Score: New high score");
    highScoureCount = scoreCount;
    if (highScore != nullptr) highScore->text = "World score: " + Shown(scoreCount);
    if (services_ != nullptr && services_->settings != nullptr) {
        services_->settings->SetFloat(kHighScoreKey, highScoureCount);
        // A failed save is only logged; the new best stays valid in memory for this session.
        if (!services_->settings->Save()) Error("App: ScoreCounter: High score could not be stored");
    }
}

void ScoreCounter::ResetScore(bool reset_all) {
    // With false the points and the place text survive, so the flight's count goes on from where
    // it was.
    if (!reset_all) return;
    scoreCount = 0.0f;
    if (score != nullptr) score->text = "0";
    SetRank("Connecting...", kMessageFontSize, normal);
}

void ScoreCounter::SendHighScore() {
    Info("App: ScoreCounter: Send High Score - Start");
    if (GameManager::instance != nullptr) GameManager::instance->isInternetConnectionAvailable = true;
    User* user = User::instance;
    int position = 0;
    if (user != nullptr) {
        const bool season = MenuControls::instance != nullptr && MenuControls::instance->HighScoreType() == 1;
        position = season ? user->userPositionSezon : user->userPosition;
    }
    CloudVariables* progress = CloudVariables::instance;
    if (position != 0) {
        const bool podium = position >= 1 && position <= 3;
        const std::string& preset = position == 1   ? gold
                                    : position == 2 ? silver
                                    : position == 3 ? bronze
                                                    : normal;
        const int size = !podium && position >= 100 ? kLongRankFontSize : kRankFontSize;
        SetRank(std::to_string(position), size, preset);
        if (podium && winAudioData != nullptr && progress != nullptr)
            winAudioData->PlayOneShot(winAudioData->clip, progress->volume);
    } else if (positionMenu != nullptr) {
        positionMenu->fontSize = kMessageFontSize;
        positionMenu->text = user != nullptr ? user->updateScoreFailedMessage : "";
    }
    Info("App: ScoreCounter: Send High Score - Middle");
    UpdateMissionsProgress();
    if (ProgressSaves::instance != nullptr) ProgressSaves::instance->SaveLoadedProgress();
    if (GameManager::instance != nullptr) GameManager::instance->ShowFinalMenu(false);
    Info("App: ScoreCounter: Send High Score - End");
}

void ScoreCounter::SetNextMissionLine(const std::string& text, const std::string& preset) {
    engine::Text* line = GameManager::instance != nullptr ? GameManager::instance->nextMissionText : nullptr;
    if (line == nullptr) return;
    line->text = text;
    line->colourPreset = preset;
}

void ScoreCounter::UpdateNextMission() {
    CloudVariables* progress = CloudVariables::instance;
    if (progress == nullptr) return;
    const int points = Points();
    // While the starter bonus is open it takes the line, and daily bonuses are not shown. With a
    // goal of 10, 9 points show 9/10 and the 10th pays. From 11 on starterBonus is 1, so the daily
    // part below takes over.
    if (progress->starterBonus == 0) {
        const int goal = Configuration::starterBonusCondition;
        if (points > goal) return;
        if (points == goal) {
            SetNextMissionLine("Starter bonus completed!", missionCompleted);
            AddToCounter(progress->coins, Configuration::starterCoins, "coins");
            AddToCounter(progress->gems, Configuration::starterGems, "gems");
            ShowTotals();
            if (GameManager::instance != nullptr) GameManager::instance->ShowBonusComplete();
            // Marks the bonus as paid, so reaching the goal again in a later flight does not pay
            // it twice.
            progress->starterBonus = 1;
            return;
        }
        SetNextMissionLine("Starter Bonus: " + std::to_string(points) + "/" + std::to_string(goal), missionInProgress);
        return;
    }
    const auto& streak = Configuration::streakMissionsList();
    const StreakMissionInterface* open = nullptr;
    // Picks the first entry in list order that the streak is long enough for and that is still to
    // catch. The second bound is needed because the saved statuses can be fewer than the missions.
    for (std::size_t j = 0; j < streak.size() && j < progress->streakRewardsStatus.size(); ++j) {
        if (streak[j].minDay <= progress->streakDays && progress->streakRewardsStatus[j] == RewardStatus::TO_CATCH) {
            open = &streak[j];
            break;
        }
    }
    if (open == nullptr || open->condition <= 0) return;
    if (points < open->condition) {
        SetNextMissionLine("Daily Bonus: " + std::to_string(points) + "/" + std::to_string(open->condition),
                           missionInProgress);
    } else if (points == open->condition) {
        SetNextMissionLine("Daily bonus completed!", missionCompleted);
    }
}

void ScoreCounter::FindMissionRows() {
    rows_.clear();
    // This order has to match the values of RowKind, because Row uses the kind as an index. An
    // unset holder still adds an empty row, so the ones after it keep their place.
    for (engine::GameObject* holder : {dailyPoints, dailyCoins, dailyGems, uniqueWorldRanking, uniqueCoins,
                                       uniqueSlowDown, uniqueAdditionalLive}) {
        MissionRow row;
        row.name = ChildText(holder, "Name");
        // Levels are numbered from 1 without gaps: with Level1, Level2 and Level4 in the scene,
        // the search ends at Level3 and the row has two.
        for (int level = 1;; ++level) {
            engine::Text* text = ChildText(holder, "Level" + std::to_string(level));
            if (text == nullptr) break;
            row.levels.push_back(text);
        }
        row.completed = holder != nullptr ? holder->FindChild("Completed") : nullptr;
        rows_.push_back(std::move(row));
    }
}

ScoreCounter::MissionRow& ScoreCounter::Row(RowKind kind) {
    // Collects the rows on first use, in case an update is called before Start has done so.
    if (rows_.size() != 7) FindMissionRows();
    return rows_[static_cast<std::size_t>(kind)];
}

// Redraws one row. The level texts themselves hold the thresholds, and reached receives the
// level's index and its threshold. A row without levels is left untouched.
void ScoreCounter::RefreshRow(RowKind kind, const std::string& caption, int value,
                              const std::function<bool(std::size_t, int)>& reached) {
    MissionRow& row = Row(kind);
    if (row.levels.empty()) return;
    std::vector<int> thresholds;
    for (const engine::Text* level : row.levels) {
        const auto threshold = WholeNumber(level->text);
        if (!threshold) {
            // A broken threshold spoils only its own row.
            Error("App: ScoreCounter: Mission level is not a number: " + caption);
            return;
        }
        thresholds.push_back(*threshold);
    }
    int highest = -1;
    // Keeps the last level that is reached, and the earlier ones count as done with it. Levels 10,
    // 50 and 100 with a value of 60 give index 1, so the first two are coloured and the third
    // stays open.
    for (std::size_t i = 0; i < thresholds.size(); ++i)
        if (reached(i, thresholds[i])) highest = static_cast<int>(i);
    // All levels are done: the caption loses its number, and the completed mark replaces the level
    // texts.
    if (highest == static_cast<int>(thresholds.size()) - 1) {
        if (row.name != nullptr) row.name->text = caption;
        for (engine::Text* level : row.levels) level->Object().SetActive(false);
        Show(row.completed, true);
        return;
    }
    if (row.name != nullptr) row.name->text = caption + " (" + std::to_string(value) + ")";
    for (int i = 0; i <= highest; ++i) row.levels[static_cast<std::size_t>(i)]->colourPreset = missionCompleted;
}

void ScoreCounter::UpdateMissionInGame() {
    UpdateDailyPointsMission();
    UpdateDailyCoinsMission();
    UpdateDailyGemsMission();
    UpdateUniqueWorldRankingMission();
    UpdateUniqueCoinsMission();
    UpdateUniqueSlowDownMission();
    UpdateUniqueAdditionalLivesMission();
}

void ScoreCounter::UpdateDailyPointsMission() {
    const int points = Points();
    RefreshRow(RowKind::DailyPoints, "Reach wall", points, [this, points](std::size_t i, int threshold) {
        // Points start from zero in each flight, so a level caught earlier has to count through
        // its mission status. The level's index is used as the mission's index, which requires the
        // point missions to lead the missions list in the row's order.
        return points >= threshold || MissionCaughtOrReceived(i);
    });
}

void ScoreCounter::UpdateDailyCoinsMission() {
    const int n = CloudVariables::instance != nullptr ? CloudVariables::instance->dailyCoins : 0;
    RefreshRow(RowKind::DailyCoins, "Earn coins", n, [n](std::size_t, int threshold) { return n >= threshold; });
}

void ScoreCounter::UpdateDailyGemsMission() {
    const int n = CloudVariables::instance != nullptr ? CloudVariables::instance->dailyGems : 0;
    RefreshRow(RowKind::DailyGems, "Earn gems", n, [n](std::size_t, int threshold) { return n >= threshold; });
}

void ScoreCounter::UpdateUniqueWorldRankingMission() {
    const int n = User::instance != nullptr ? User::instance->userPosition : 0;
    RefreshRow(RowKind::WorldRanking, "World ranking", n,
               [n](std::size_t, int threshold) { return n > 0 && n <= threshold; });
}

void ScoreCounter::UpdateUniqueCoinsMission() {
    const int n = CloudVariables::instance != nullptr ? CloudVariables::instance->coinsOverall : 0;
    RefreshRow(RowKind::UniqueCoins, "Earn coins", n, [n](std::size_t, int threshold) { return n >= threshold; });
}

void ScoreCounter::UpdateUniqueSlowDownMission() {
    const int n = CloudVariables::instance != nullptr ? CloudVariables::instance->slowDownUsedCounter : 0;
    RefreshRow(RowKind::SlowDown, "Slow down", n, [n](std::size_t, int threshold) { return n >= threshold; });
}

void ScoreCounter::UpdateUniqueAdditionalLivesMission() {
    const int n = CloudVariables::instance != nullptr ? CloudVariables::instance->additioanlLivesUsedCounter : 0;
    RefreshRow(RowKind::AdditionalLive, "Addit. Live", n, [n](std::size_t, int threshold) { return n >= threshold; });
}

// Redraws the rows and then judges the missions. It runs in Start and at the end of a flight.
void ScoreCounter::UpdateMissionsProgress() {
    UpdateMissionInGame();
    EvaluateDailyMissions();
    EvaluateStreakMissions();
}

bool ScoreCounter::MissionCaughtOrReceived(std::size_t index) const {
    return CloudVariables::instance != nullptr &&
           CloudVariables::instance->checkMissionStatus(static_cast<int>(index));
}

// Called on every evaluation as long as the condition holds, so SetMissionAsComplete has to cope
// with a mission that is already complete.
void ScoreCounter::MarkMissionCaught(std::size_t index) {
    if (CloudVariables::instance != nullptr)
        CloudVariables::instance->SetMissionAsComplete(static_cast<int>(index));
}

void ScoreCounter::MarkStreakMissionCaught(std::size_t index) {
    if (CloudVariables::instance != nullptr)
        CloudVariables::instance->SetStreakMissionAsComplete(static_cast<int>(index));
}

void ScoreCounter::EvaluateDailyMissions() {
    CloudVariables* progress = CloudVariables::instance;
    if (progress == nullptr) return;
    const auto& missions = Configuration::missionsList();
    const int points = Points();
    for (std::size_t i = 0; i < missions.size(); ++i) {
        const MissionInterface& mission = missions[i];
        // The saved progress can be shorter than the catalogue. Such a mission can still be
        // caught, but its partial progress is not kept.
        int* stored = i < progress->missionsProgress.size() ? &progress->missionsProgress[i] : nullptr;
        const auto store = [stored](int value) {
            if (stored != nullptr) *stored = value;
        };
        switch (mission.conditionCategory) {
            case MissionCategory::POINTS:
                if (scoreCount >= static_cast<float>(mission.condition))
                    MarkMissionCaught(i);
                else if (stored != nullptr && points > *stored)
                    store(points);
                break;
            case MissionCategory::COINS: {
                // Daily missions look at the daily counter, the others at the lifetime total,
                // never at the current balance, which spending could lower.
                const int value = mission.daily ? progress->dailyCoins : progress->coinsOverall;
                if (value >= mission.condition) MarkMissionCaught(i);
                else store(value);
                break;
            }
            case MissionCategory::GEMS: {
                const int value = mission.daily ? progress->dailyGems : progress->gemsOverall;
                if (value >= mission.condition) MarkMissionCaught(i);
                else store(value);
                break;
            }
            case MissionCategory::PLACE: {
                const int position = User::instance != nullptr ? User::instance->userPosition : 0;
                Info("App: ScoreCounter: Send High Score: Place: " + std::to_string(position));
                // No place known yet, so neither the mission nor its stored value is touched.
                if (position <= 0) break;
                Info("App: ScoreCounter: Send High Score: Place: 2");
                if (position <= mission.condition) MarkMissionCaught(i);
                else if (stored != nullptr && (*stored == 0 || position < *stored)) store(position);
                break;
            }
            case MissionCategory::SLOW_DOWN:
                if (progress->slowDownUsedCounter >= mission.condition) MarkMissionCaught(i);
                else store(progress->slowDownUsedCounter);
                break;
            case MissionCategory::ADDITIONAL_LIVE:
            default:
                if (progress->additioanlLivesUsedCounter == mission.condition) MarkMissionCaught(i);
                else store(progress->additioanlLivesUsedCounter);
                break;
        }
    }
}

void ScoreCounter::EvaluateStreakMissions() {
    const CloudVariables* progress = CloudVariables::instance;
    if (progress == nullptr) return;
    const auto& streak = Configuration::streakMissionsList();
    for (std::size_t j = 0; j < streak.size(); ++j) {
        const StreakMissionInterface& mission = streak[j];
        // Only point missions are judged here; other categories are passed over.
        if (mission.conditionCategory != StreakMissionCategory::POINTS) continue;
        // Both have to hold in the same flight: a streak of at least minDay days and enough
        // points. Three days do not catch a mission for day five, however high the score.
        if (progress->streakDays >= mission.minDay && scoreCount >= static_cast<float>(mission.condition))
            MarkStreakMissionCaught(j);
    }
}

}  // namespace vortello
