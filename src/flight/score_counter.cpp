#include "flight/score_counter.h"

#include <string>

#include "accounts/user.h"
#include "engine/audio_source.h"
#include "engine/game_object.h"
#include "engine/inspector.h"
#include "engine/text.h"
#include "flight/game_manager.h"
#include "flight/pause.h"
#include "flight/player.h"
#include "menus/main_menu.h"
#include "progress/cloud_variables.h"

namespace vortello {

void ScoreCounter::ListFields(engine::FieldList& fields) {
    fields.Add("scoreCount", scoreCount);
    fields.Add("highScoureCount", highScoureCount);
    fields.Add("isCoinsLoaded", isCoinsLoaded);
    fields.Add("isHighScoreLoaded", isHighScoreLoaded);
    fields.AddComponentReference("score", score);
    fields.AddComponentReference("highScore", highScore);
    fields.AddComponentReference("positionMenu", positionMenu);
    fields.AddComponentReference("coins", coins);
    fields.AddComponentReference("gems", gems);
    fields.Add("coinsObject", coinsObject);
    fields.Add("gemsObject", gemsObject);
    fields.Add("normal", normal);
    fields.Add("gold", gold);
    fields.Add("silver", silver);
    fields.Add("bronze", bronze);
    fields.Add("missionInProgress", missionInProgress);
    fields.Add("missionCompleted", missionCompleted);
    fields.AddComponentReference("scoreAudioData", scoreAudioData);
    fields.AddComponentReference("winAudioData", winAudioData);
}

void ScoreCounter::ListMethods(engine::MethodList& methods) {
    methods.Add("UpdateScore", [this] { UpdateScore(); });
    methods.AddWithArguments("ResetScore", 1, [this](const engine::FieldArray& args) {
        ResetScore(args[0].AsBool().value_or(true));
        return std::nullopt;
    });
    methods.Add("SendHighScore", [this] { SendHighScore(); });
    methods.AddWithResult("GetLocalHighScore", [this] { return engine::FieldValue(GetLocalHighScore()); });
}

void ScoreCounter::Info(std::string_view line) const {
    if (services_ != nullptr && services_->log != nullptr) services_->log->Info(line);
}

void ScoreCounter::SetRank(const std::string& text, int fontSize, const std::string& preset) {
    if (positionMenu == nullptr) return;
    positionMenu->text = text;
    positionMenu->fontSize = fontSize;
    positionMenu->colourPreset = preset;
}

void ScoreCounter::ShowTotals() {
    CloudVariables* progress = CloudVariables::instance;
    if (progress == nullptr) return;
    if (coins != nullptr) coins->text = std::to_string(progress->coins);
    if (gems != nullptr) gems->text = std::to_string(progress->gems);
}

void ScoreCounter::Start() {
    Info("App: ScoreCounter: Start!");
    instance = this;
    scoreCount = 0.0f;
    isCoinsLoaded = false;
    isHighScoreLoaded = false;
    SetRank("Connecting...", 60, normal);
    ShowTotals();
    if (User::instance != nullptr) User::instance->scoreCounterScriptInitialized = true;
}

void ScoreCounter::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void ScoreCounter::UpdateScore() {
    Player* player = Player::instance;
    if (player != nullptr && !player->isAlive) return;
    CloudVariables* progress = CloudVariables::instance;
    if (scoreAudioData != nullptr && progress != nullptr)
        scoreAudioData->PlayOneShot(scoreAudioData->clip, progress->volume);
    scoreCount += 1.0f;
    if (score != nullptr) score->text = std::to_string(static_cast<int>(scoreCount));
    if (progress == nullptr) return;
    progress->wallsOverall += 1;
    if (scoreCount == 1.0f && progress->tutorial == 0) {
        const std::string userId = User::instance != nullptr ? User::instance->GetUserId() : "";
        if (services_ != nullptr && services_->analytics != nullptr)
            services_->analytics->LogEvent("tutorial_finished", {{"userid", userId}});
        if (Pause::instance != nullptr) Pause::instance->startTapPause();
    }
    if (isCoinsLoaded && player != nullptr) {
        const int credited = player->GetMoneyMultiplier();
        progress->coins += credited;
        progress->dailyCoins += credited;
        progress->coinsOverall += credited;
        ShowTotals();
    }
}

void ScoreCounter::ResetScore(bool reset_all) {
    if (!reset_all) return;
    scoreCount = 0.0f;
    if (score != nullptr) score->text = "0";
    SetRank("Connecting...", 60, normal);
}

void ScoreCounter::SendHighScore() {
    Info("App: ScoreCounter: Send High Score - Start");
    if (GameManager::instance != nullptr) GameManager::instance->isInternetConnectionAvailable = true;
    User* user = User::instance;
    int position = 0;
    if (user != nullptr) {
        const bool season = MainMenu::instance != nullptr && MainMenu::instance->highScoreType == 1;
        position = season ? user->userPositionSezon : user->userPosition;
    }
    CloudVariables* progress = CloudVariables::instance;
    if (position != 0) {
        const std::string preset = position == 1   ? gold
                                   : position == 2 ? silver
                                   : position == 3 ? bronze
                                                   : normal;
        SetRank(std::to_string(position), position >= 100 ? 280 : 300, preset);
        if (position >= 1 && position <= 3 && winAudioData != nullptr && progress != nullptr)
            winAudioData->PlayOneShot(winAudioData->clip, progress->volume);
    } else if (positionMenu != nullptr) {
        positionMenu->fontSize = 60;
        positionMenu->text = user != nullptr ? user->updateScoreFailedMessage : "";
    }
    Info("App: ScoreCounter: Send High Score - Middle");
    if (user != nullptr && !user->isCloudDataLoadFailed) user->LoadSaveGameSQL(true);
    if (GameManager::instance != nullptr) GameManager::instance->ShowFinalMenu(false);
    Info("App: ScoreCounter: Send High Score - End");
}

}  // namespace vortello
