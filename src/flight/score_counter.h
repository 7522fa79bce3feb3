#pragma once

#include <string>
#include <string_view>

#include "engine/component.h"
#include "platform/services.h"

namespace vortello {

namespace engine {
class AudioSource;
class GameObject;
class Text;
}  // namespace engine

// Points of a flight and the rank shown at its end. Minimal for now: the point, the tutorial
// pause, the coin credit and the end-of-flight rank; missions, referral and best score come later.
class ScoreCounter : public engine::ComponentOf<ScoreCounter> {
public:
    explicit ScoreCounter(Services* services) : services_(services) {}

    std::string_view TypeName() const override { return "ScoreCounter"; }
    void ListFields(engine::FieldList& fields) override;
    void ListMethods(engine::MethodList& methods) override;
    void Start() override;
    void OnDestroy() override;

    static inline ScoreCounter* instance = nullptr;

    void UpdateScore();
    void ResetScore(bool reset_all);
    void SendHighScore();
    float GetLocalHighScore() const { return highScoureCount; }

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
    engine::AudioSource* scoreAudioData = nullptr;
    engine::AudioSource* winAudioData = nullptr;

private:
    void Info(std::string_view line) const;
    void SetRank(const std::string& text, int fontSize, const std::string& preset);
    void ShowTotals();

    Services* services_ = nullptr;
};

}  // namespace vortello
