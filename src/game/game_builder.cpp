#include "game/game_builder.h"

#include <string>
#include <vector>

#include "accounts/apple_user.h"
#include "accounts/facebook_user.h"
#include "accounts/user.h"
#include "ads/ad_manager.h"
#include "ads/google_ads.h"
#include "ads/unity_ads.h"
#include "cloud/firebase_interface.h"
#include "cloud/league_counter.h"
#include "engine/button.h"
#include "flight/background.h"
#include "flight/game_manager.h"
#include "flight/main_menu_sound_controller.h"
#include "flight/music_selector.h"
#include "flight/request_flags.h"
#include "flight/score_counter.h"
#include "flight/sound_controller.h"
#include "flight/wall_manager.h"
#include "game/crafts.h"
#include "game/flight_screen.h"
#include "game/game_parts.h"
#include "game/menu_screen.h"
#include "game/power_templates.h"
#include "game/wall_templates.h"
#include "menus/buttons.h"
#include "menus/main_menu.h"
#include "progress/cloud_game_variables.h"
#include "progress/cloud_variables.h"
#include "progress/interface_ui.h"
#include "progress/missions.h"
#include "progress/shop_ui.h"
#include "progress/streak_missions.h"

namespace vortello::game {

namespace {

// The tracks of the "Music" resource folder, in the loader's order.
const std::vector<std::string> kMusicFolder = {"Music/SkyRide", "Music/CloudHopper", "Music/NightFlight"};

// T is named by the caller and the remaining arguments go unchanged to its constructor. The new
// object hangs under parts.managers, so that root must exist and still be inactive for the
// component to sleep until BuildGame wakes it.
template <class T, class... Args>
T& AddManager(GameParts& parts, const std::string& name, Args&&... args) {
    engine::GameObject& holder = parts.scene->CreateObject(name, parts.managers);
    return holder.AddComponent<T>(std::forward<Args>(args)...);
}

void BuildManagers(GameParts& parts) {
    Services* services = parts.services;
    // Wake order follows this list: the progress record first, the flight controller last, since
    // it reads the progress and the crafts when it wakes.
    parts.progress = &AddManager<CloudVariables>(parts, "CloudVariables", services);
    parts.gameVariables = &AddManager<CloudGameVariables>(parts, "CloudGameVariables", services);
    User& user = AddManager<User>(parts, "User", services);
    parts.user = &user;
    // The account links belong to the player's session, on its object.
    user.Object().AddComponent<FacebookUser>(services);
    user.Object().AddComponent<AppleUser>(services);
    AddManager<FirebaseInterface>(parts, "FirebaseInterface", services);
    AddManager<AdManager>(parts, "AdManager", services);
    AddManager<GoogleAds>(parts, "GoogleAds", services);
    AddManager<UnityAds>(parts, "UnityAds", services);
    parts.mainMenu = &AddManager<MainMenu>(parts, "MainMenu", services);
    AddManager<Missions>(parts, "Missions", services);
    AddManager<StreakMissions>(parts, "StreakMissions", services);
    parts.buttons = &AddManager<Buttons>(parts, "Buttons", services);
    parts.requestFlags = &AddManager<RequestFlags>(parts, "RequestFlags", services);
    // Counts while any screen shows it, so it lives with the managers.
    parts.leagueCounter = &AddManager<LeagueCounter>(parts, "LeagueCounter", services);
    AddManager<InterfaceUI>(parts, "InterfaceUI", services);
    parts.shop = &AddManager<ShopUI>(parts, "ShopUI", services);
    parts.wallManager = &AddManager<WallManager>(parts, "WallManager", services);
    parts.scoreCounter = &AddManager<ScoreCounter>(parts, "ScoreCounter", services);

    // One music source serves the menu, the flight and the track choice.
    engine::GameObject& music = parts.scene->CreateObject("Music", parts.managers);
    parts.music = &music.AddComponent<engine::AudioSource>();
    parts.music->loop = true;
    parts.menuSound = &music.AddComponent<MainMenuSoundController>(services);
    parts.menuSound->audioData = parts.music;
    parts.musicSelector = &music.AddComponent<MusicSelector>(services, kMusicFolder);
    parts.musicSelector->audioSource = parts.music;

    engine::GameObject& effects = parts.scene->CreateObject("Effects", parts.managers);
    auto& effectsSource = effects.AddComponent<engine::AudioSource>();
    effects.AddComponent<SoundController>(services).audioData = &effectsSource;

    parts.gameManager = &AddManager<GameManager>(parts, "GameManager", services);
}

}  // namespace

void BuildGame(engine::Scene& scene, Services& services) {
    scene.gravity = {0.0f, -9.81f};
    scene.MainCamera().orthographicSize = 5.0f;
    scene.MainCamera().position = {0.0f, 0.0f, -10.0f};

    // Lives only until this function returns. A callback made by a builder must capture the
    // pointers it needs, not parts itself.
    GameParts parts;
    parts.scene = &scene;
    parts.services = &services;
    // Everything is put together asleep and woken at the end, with every reference in place.
    parts.managers = &scene.CreateObject("Managers");
    parts.managers->SetActive(false);
    parts.game = &scene.CreateObject("Game");
    parts.game->SetActive(false);
    parts.menu = &scene.CreateObject("Menu");
    parts.menu->SetActive(false);

    // Must run before the lines below, which dereference gameManager, progress, wallManager and
    // buttons.
    BuildManagers(parts);
    // GameManager already exists but has not woken, so its crafts can still be assigned here. With
    // an active root it would wake before they were set.
    parts.gameManager->players = BuildCrafts(parts);
    // The shop's cards and the home screen show the crafts the flight flies.
    parts.progress->playersArrayObject = parts.gameManager->players;
    BuildWallTemplates(parts, *parts.wallManager);
    BuildFlightScreen(parts);
    BuildMenuScreen(parts);
    BuildPowerTemplates(parts);
    parts.buttons->mainMenu = parts.menu;
    parts.buttons->gameMenu = parts.game;

    // The managers go first, so they are awake before the menu's components. Objects with their
    // own inactive flag, such as the league screen, stay closed when the menu wakes.
    parts.managers->SetActive(true);
    parts.menu->SetActive(true);
}

}  // namespace vortello::game
