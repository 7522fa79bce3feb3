#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/component.h"
#include "engine/routine.h"
#include "engine/shared_instance.h"
#include "platform/services.h"
#include "progress/mission_views.h"

namespace vortello {

namespace engine {
class AudioSource;
class GameObject;
class Text;
}  // namespace engine

// Points of a flight, the coins per passed group, the local best, the rank at the end of a flight,
// the next-mission line and the in-flight missions panel, and the per-flight evaluation of the daily
// and points-based streak missions.
class ScoreCounter : public engine::ComponentOf<ScoreCounter>,
                     public engine::SharedInstance<ScoreCounter>,
                     public MissionProgressView {
public:
    using engine::SharedInstance<ScoreCounter>::instance;

    // Local setting: the best score shown after "World score: ".
    static constexpr const char* kHighScoreKey = "HighScore";

    explicit ScoreCounter(Services* services) : services_(services) {}

    std::string_view TypeName() const override { return "ScoreCounter"; }
    void DeclareFields(engine::FieldTable& fields) override;
    void ListMethods(engine::MethodList& methods) override;
    void Start() override;
    void OnDestroy() override;


    void UpdateScore();
    void ResetScore(bool reset_all);
    void UpdateHighScore();
    float GetLocalHighScore() const { return highScoureCount; }
    void SendHighScore();
    void UpdateNextMission();
    void UpdateMissionInGame();
    void UpdateDailyPointsMission();
    void UpdateDailyCoinsMission();
    void UpdateDailyGemsMission();
    void UpdateUniqueWorldRankingMission();
    void UpdateUniqueCoinsMission();
    void UpdateUniqueSlowDownMission();
    void UpdateUniqueAdditionalLivesMission();
    void UpdateMissionsProgress() override;

    float scoreCount = 0.0f;
    float highScoureCount = 0.0f;
    bool isCoinsLoaded = false;
    bool isHighScoreLoaded = false;

    engine::Text* score = nullptr;
    engine::Text* highScore = nullptr;
    engine::Text* positionMenu = nullptr;
    engine::Text* coins = nullptr;
    engine::Text* gems = nullptr;
    engine::GameObject* coinsObject = nullptr;
    engine::GameObject* gemsObject = nullptr;
    std::string normal = "normal";
    std::string gold = "gold";
    std::string silver = "silver";
    std::string bronze = "bronze";
    std::string missionInProgress = "missionInProgress";
    std::string missionCompleted = "missionCompleted";
    engine::GameObject* dailyPoints = nullptr;
    engine::GameObject* dailyCoins = nullptr;
    engine::GameObject* dailyGems = nullptr;
    engine::GameObject* uniqueWorldRanking = nullptr;
    engine::GameObject* uniqueCoins = nullptr;
    engine::GameObject* uniqueSlowDown = nullptr;
    engine::GameObject* uniqueAdditionalLive = nullptr;
    engine::AudioSource* scoreAudioData = nullptr;
    engine::AudioSource* winAudioData = nullptr;

private:
    void RequestBestScore();
    engine::Routine RequestBestScoreOnceUp();
    // The children of one missions-panel row, found on the first frame.
    struct MissionRow {
        engine::Text* name = nullptr;
        std::vector<engine::Text*> levels;
        engine::GameObject* completed = nullptr;
    };
    enum class RowKind { DailyPoints, DailyCoins, DailyGems, WorldRanking, UniqueCoins, SlowDown, AdditionalLive };

    void Info(std::string_view line) const;
    void Warning(std::string_view line) const;
    void Error(std::string_view line) const;
    void AddToCounter(int& counter, int amount, std::string_view name);
    // The flight's points as a whole number, held at the int range.
    int Points() const;
    void SetRank(const std::string& text, int fontSize, const std::string& preset);
    void ShowTotals();
    void SetNextMissionLine(const std::string& text, const std::string& preset);
    void FindMissionRows();
    MissionRow& Row(RowKind kind);
    // reached(level index, threshold) tells whether the row's value reaches that level.
    void RefreshRow(RowKind kind, const std::string& caption, int value,
                    const std::function<bool(std::size_t, int)>& reached);
    void EvaluateDailyMissions();
    void EvaluateStreakMissions();
    void MarkMissionCaught(std::size_t index);
    void MarkStreakMissionCaught(std::size_t index);
    bool MissionCaughtOrReceived(std::size_t index) const;

    Services* services_ = nullptr;
    std::vector<MissionRow> rows_;
};

}  // namespace vortello
