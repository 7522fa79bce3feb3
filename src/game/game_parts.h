#pragma once

#include "engine/audio_source.h"
#include "engine/game_object.h"
#include "engine/scene.h"
#include "platform/services.h"

namespace vortello {
class Background;
class Buttons;
class CloudGameVariables;
class CloudVariables;
class GameManager;
class LeagueCounter;
class MainMenu;
class MainMenuSoundController;
class MusicSelector;
class Pause;
class RequestFlags;
class User;
class ScoreCounter;
class ShopUI;
class WallManager;
}  // namespace vortello

namespace vortello::game {

// What the screen builders need of each other while the scene is put together.
struct GameParts {
    engine::Scene* scene = nullptr;
    Services* services = nullptr;
    engine::GameObject* managers = nullptr;  // long-lived components, always active
    engine::GameObject* game = nullptr;      // the flight screen
    engine::GameObject* menu = nullptr;      // the main menu screen
    GameManager* gameManager = nullptr;
    Buttons* buttons = nullptr;
    CloudVariables* progress = nullptr;
    ShopUI* shop = nullptr;
    CloudGameVariables* gameVariables = nullptr;
    MainMenu* mainMenu = nullptr;
    ScoreCounter* scoreCounter = nullptr;
    WallManager* wallManager = nullptr;
    MainMenuSoundController* menuSound = nullptr;
    MusicSelector* musicSelector = nullptr;
    engine::AudioSource* music = nullptr;
    Background* background = nullptr;
    Pause* pause = nullptr;
    User* user = nullptr;
    engine::GameObject* missionsMenu = nullptr;        // the daily missions screen
    engine::GameObject* streakMissionsMenu = nullptr;  // the streak missions screen
    engine::GameObject* userMenu = nullptr;  // the user menu screen, under the main menu
    engine::GameObject* leagueMenu = nullptr;  // the league screen's root, under "Menu"
    RequestFlags* requestFlags = nullptr;
    LeagueCounter* leagueCounter = nullptr;  // the season's countdown, shown on home and in the league
};

}  // namespace vortello::game
