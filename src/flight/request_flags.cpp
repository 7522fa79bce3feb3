#include "flight/request_flags.h"

#include "accounts/user.h"
#include "engine/game_object.h"
#include "engine/inspector.h"
#include "flight/game_manager.h"
#include "flight/player.h"
#include "flight/score_counter.h"
#include "flight/wall_manager.h"
#include "progress/cloud_variables.h"

namespace vortello {

void RequestFlags::ListFields(engine::FieldList& fields) {
    fields.Add("internetConnectionProblem", internetConnectionProblem);
    fields.Add("disableSaveOptions", disableSaveOptions);
}

void RequestFlags::Info(std::string_view line) const {
    if (services_ != nullptr && services_->log != nullptr) services_->log->Info(line);
}

void RequestFlags::Awake() {
    Info("App: RequestFlags: Awake!");
    instance = this;
}

void RequestFlags::Start() {
    Info("App: RequestFlags: Start!");
    internetConnectionProblem = false;
    disableSaveOptions = false;
}

void RequestFlags::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void RequestFlags::Update() {
    if (CloudVariables::instance == nullptr) return;
    if (GameManager::instance != nullptr) GameManagerAction();
    if (WallManager::instance != nullptr) WallsAction();
}

void RequestFlags::GameManagerAction() {
    GameManager& game = *GameManager::instance;
    if (game.startGame) {
        Info("===> APP: GAME MANAGER: UPDATE ACTION: Start game");
        if (game.tapToStart != nullptr) game.tapToStart->SetActive(true);
        game.PutPlayerAtRest();
        game.startGame = false;
        game.StartGame(false, false);
        // The player reset has started the craft again.
        game.PutPlayerAtRest();
        if (Player::instance != nullptr) Player::instance->SetIdle();
    }
    if (game.updateScore) {
        User* user = User::instance;
        if (user == nullptr) return;
        if (user->updateScore) {
            Info("===> APP: GAME MANAGER: UPDATE ACTION: Send high score");
            user->updateScore = false;
        } else if (user->updateScoreFailed) {
            Info("===> APP: GAME MANAGER: UPDATE ACTION: Send high score - after fail");
            user->updateScoreFailed = false;
        } else {
            return;
        }
        game.updateScore = false;
        if (ScoreCounter::instance != nullptr) ScoreCounter::instance->SendHighScore();
    }
}

void RequestFlags::WallsAction() {
    WallManager& walls = *WallManager::instance;
    if (!walls.slowDownWall) return;
    walls.slowDownWall = false;
    walls.SlowDownWallsAfterContinue();
}

}  // namespace vortello
