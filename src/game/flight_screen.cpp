#include "game/flight_screen.h"

#include <algorithm>
#include <functional>

#include "engine/animator.h"
#include "engine/audio_source.h"
#include "engine/button.h"
#include "engine/image.h"
#include "engine/text.h"
#include "flight/background.h"
#include "flight/game_manager.h"
#include "flight/missions_panel_toggle.h"
#include "flight/next_mission_line.h"
#include "flight/pause.h"
#include "flight/score_counter.h"
#include "flight/slow_down_wall.h"
#include "flight/special_power_controller.h"
#include "game/ui_factory.h"
#include "progress/configuration.h"
#include "menus/buttons.h"

namespace vortello::game {

namespace {

using engine::GameObject;
using engine::Vector2;

// A currency line of the end panel: a caption with its number in a named child text.
GameObject& CurrencyLine(engine::Scene& scene, const std::string& name, GameObject& parent, Vector2 position,
                         const std::string& icon, const std::string& childName) {
    GameObject& line = MakeImage(scene, name, parent, position, {420, 80}, icon);
    MakeText(scene, childName, line, {60, 0}, {260, 80}, "0", 50);
    return line;
}

// A premium line: what the premium boost gives, marked as such beside its icon; greyed while the
// boost is not active, when the line tells what it would have given.
GameObject& VipCurrencyLine(engine::Scene& scene, const std::string& name, GameObject& parent,
                            Vector2 position, const std::string& icon, const std::string& childName,
                            bool active) {
    GameObject& line = CurrencyLine(scene, name, parent, position, icon, childName);
    GameObject& mark = MakeText(scene, "Vip", line, {-100, 0}, {100, 60}, "VIP", 34);
    mark.GetComponent<engine::Text>()->colourPreset = active ? "gold" : "disabledGradient";
    return line;
}

// A counter of the top row: the currency's icon and the number the flight counts up, so the two
// numbers tell which is which.
GameObject& FlightCounter(engine::Scene& scene, const std::string& name, GameObject& parent, Vector2 position,
                          const std::string& icon, engine::Text*& number) {
    GameObject& counter = MakeElement(scene, name, parent, position, {260, 80});
    MakeImage(scene, "Icon", counter, {-90, 0}, {64, 64}, icon);
    number = TextOf(MakeText(scene, "Text", counter, {25, 0}, {200, 80}, "0", 50));
    return counter;
}

// A badge that pops up over the flight, with what happened written on it.
GameObject& Badge(engine::Scene& scene, const std::string& name, GameObject& parent, Vector2 position,
                  const std::string& caption) {
    GameObject& badge = MakeImage(scene, name, parent, position, {600, 140}, "Graphics/Game/Badges/" + name);
    badge.AddComponent<engine::Animator>().SetInteger("state", 0);
    GameObject& words = MakeText(scene, "Text", badge, {0, 0}, {560, 110}, caption, 50);
    words.GetComponent<engine::Text>()->colourPreset = "gold";
    return badge;
}

// The thresholds of one missions-panel row, from the missions of the catalogue it mirrors.
std::vector<int> Thresholds(const std::function<bool(const MissionInterface&)>& belongs) {
    std::vector<int> levels;
    for (const MissionInterface& mission : Configuration::missionsList())
        if (belongs(mission)) levels.push_back(mission.condition);
    return levels;
}

// A row of the in-flight missions panel: its caption, one text per level holding the level's
// threshold, and the mark shown once the last level is reached.
GameObject& MissionRow(engine::Scene& scene, const std::string& name, GameObject& panel, float y,
                       const std::vector<int>& levels) {
    GameObject& row = MakeElement(scene, name, panel, {0, y}, {340, 66});
    MakeText(scene, "Name", row, {0, 14}, {330, 32}, "", 26);
    const float step = 70.0f;
    const float first = -step * static_cast<float>(levels.size() - 1) / 2.0f;
    for (std::size_t i = 0; i < levels.size(); ++i)
        MakeText(scene, "Level" + std::to_string(i + 1), row, {first + step * static_cast<float>(i), -16}, {68, 30},
                 std::to_string(levels[i]), 24);
    GameObject& completed = MakeText(scene, "Completed", row, {0, -16}, {300, 30}, "Completed", 24);
    completed.GetComponent<engine::Text>()->colourPreset = "missionCompleted";
    completed.SetActive(false);
    return row;
}

void BuildMissionRows(engine::Scene& scene, GameObject& panel, ScoreCounter& score) {
    using C = MissionCategory;
    const auto daily = [](C category) {
        return [category](const MissionInterface& m) { return m.daily && m.conditionCategory == category; };
    };
    const auto lasting = [](C category) {
        return [category](const MissionInterface& m) { return !m.daily && m.conditionCategory == category; };
    };
    // A place counts as reached at or below its threshold, so the worst place is the first level.
    std::vector<int> places = Thresholds(lasting(C::PLACE));
    std::sort(places.begin(), places.end(), std::greater<>());
    score.dailyPoints = &MissionRow(scene, "DailyPoints", panel, 210, Thresholds(daily(C::POINTS)));
    score.dailyCoins = &MissionRow(scene, "DailyCoins", panel, 140, Thresholds(daily(C::COINS)));
    score.dailyGems = &MissionRow(scene, "DailyGems", panel, 70, Thresholds(daily(C::GEMS)));
    score.uniqueWorldRanking = &MissionRow(scene, "UniqueWorldRanking", panel, 0, places);
    score.uniqueCoins = &MissionRow(scene, "UniqueCoins", panel, -70, Thresholds(lasting(C::COINS)));
    score.uniqueSlowDown = &MissionRow(scene, "UniqueSlowDown", panel, -140, Thresholds(lasting(C::SLOW_DOWN)));
    score.uniqueAdditionalLive =
        &MissionRow(scene, "UniqueAdditionalLive", panel, -210, Thresholds(lasting(C::ADDITIONAL_LIVE)));
}

engine::Text& Label(engine::Scene& scene, GameObject& button, const std::string& content) {
    GameObject& label = MakeText(scene, "Text", button, {0, 0}, {380, 120}, content, 56);
    label.AddComponent<engine::Animator>();
    return *TextOf(label);
}

}  // namespace

void BuildFlightScreen(GameParts& parts) {
    engine::Scene& scene = *parts.scene;
    GameObject& game = *parts.game;
    GameManager& manager = *parts.gameManager;
    ScoreCounter& score = *parts.scoreCounter;
    Buttons* buttons = parts.buttons;

    // The backdrop catches no pointer, so a tap anywhere off the controls reaches the tap handler.
    GameObject& backdrop = MakeImage(scene, "BackgroundPanel", game, {0, 0}, {1920, 1080}, "");
    parts.background = &backdrop.AddComponent<Background>(parts.services);
    manager.BackgroundPanel = &backdrop;

    // Top row: pause at the left, quit at the right, the counters between them.
    GameObject& pauseButton =
        MakeButton(scene, "PauseButton", game, {-880, 460}, {120, 120}, "Graphics/Game/Pause");
    GameObject& pauseObject = scene.CreateObject("Pause", &game);
    Pause& pause = pauseObject.AddComponent<Pause>(parts.services);
    parts.pause = &pause;
    pause.smallPause = &pauseButton;
    pause.backgroundAudio = parts.music;
    pauseButton.GetComponent<engine::Button>()->AddPressAction([&pause] { pause.OnPointerDown(); });
    GameObject& overlay =
        MakeImage(scene, "PauseOverlay", game, {0, 0}, {1920, 1080}, "Graphics/Game/PauseOverlay");
    MakeText(scene, "Text", overlay, {0, 0}, {800, 160}, "Paused", 120);
    overlay.SetActive(false);
    pause.bigPause = &overlay;

    GameObject& quit = MakeButton(scene, "QuitButton", game, {880, 460}, {120, 120}, "Graphics/Game/Quit");
    quit.GetComponent<engine::Button>()->AddPressAction([buttons] {
        if (buttons != nullptr) buttons->QuitGame();
    });

    GameObject& coins = FlightCounter(scene, "Coins", game, {-620, 470}, "Graphics/Game/Coin", score.coins);
    GameObject& gems = FlightCounter(scene, "Gems", game, {-340, 470}, "Graphics/Game/Gem", score.gems);
    score.coinsObject = &coins;
    score.gemsObject = &gems;
    score.score = TextOf(MakeText(scene, "Score", game, {0, 440}, {640, 140}, "0", 120));
    score.highScore = TextOf(MakeText(scene, "HighScore", game, {560, 470}, {440, 80}, "World score: 0", 44));
    // On a dark plate that shows only with a text, so the line reads on every sky.
    GameObject& missionPlate =
        MakeImage(scene, "NextMissionPlate", game, {0, 330}, {760, 76}, "Graphics/Game/PauseOverlay");
    missionPlate.SetActive(false);
    manager.nextMissionText = TextOf(MakeText(scene, "NextMission", game, {0, 330}, {900, 70}, "", 44));
    auto& missionLine = game.AddComponent<NextMissionLine>();
    missionLine.line = manager.nextMissionText;
    missionLine.plate = &missionPlate;
    GameObject& referral = MakeElement(scene, "RefferalBonus", game, {0, 290}, {700, 60});
    manager.refferalBonusText = TextOf(MakeText(scene, "Text", referral, {0, 0}, {700, 60}, "", 40));
    manager.refferalBonusObj = &referral;

    // Hints below the craft's flight band.
    manager.tapToStart = &MakeText(scene, "TapToStart", game, {0, -260}, {900, 120}, "Tap to start", 80);
    GameObject& doubleTap =
        MakeText(scene, "DoubleTap", game, {0, -360}, {900, 100}, "Tap twice to fly higher!", 60);
    doubleTap.SetActive(false);
    manager.doubleTap = &doubleTap;

    // The power buttons stand in the left column, behind the craft, where no wall is still to come
    // and the craft never flies.
    GameObject& slowDown =
        MakeButton(scene, "SlowDownButton", game, {-860, -440}, {160, 160}, "Graphics/Game/SlowDown");
    SlowDownWall& slowDownWall = slowDown.AddComponent<SlowDownWall>(parts.services);
    slowDown.GetComponent<engine::Button>()->AddPressAction([&slowDownWall] { slowDownWall.OnPointerDown(); });
    slowDown.SetActive(false);
    manager.slowDownIcon = &slowDown;
    // A face of its own under the power's picture, and the uses left on a badge in its corner.
    GameObject& power =
        MakeButton(scene, "SpecialPowerButton", game, {-860, -260}, {160, 160}, "Graphics/Game/Button");
    MakeImage(scene, "Icon", power, {0, 0}, {120, 120}, "");
    auto& powerController = power.AddComponent<SpecialPowerController>(parts.services);
    power.GetComponent<engine::Button>()->AddPressAction([&powerController] { powerController.OnPointerDown(); });
    MakeImage(scene, "CountBadge", power, {55, -55}, {64, 64}, "Graphics/Menu/Dot");
    manager.countObject = &MakeText(scene, "Count", power, {55, -55}, {60, 60}, "0", 40);
    power.SetActive(false);
    manager.specialPowerObject = &power;

    // In-flight missions panel at the right edge, read while the craft waits; it folds into its tab
    // in the left column as the flight starts, and either one pressed opens the other.
    GameObject& missions =
        MakeButton(scene, "MissionsPanel", game, {760, 0}, {360, 520}, "Graphics/Game/Missions");
    BuildMissionRows(scene, missions, score);
    missions.SetActive(false);
    manager.missionsMenu = &missions;
    GameObject& missionsTab =
        MakeButton(scene, "MissionsPanelHidden", game, {-860, 250}, {160, 110}, "Graphics/Game/MissionsHidden");
    MakeText(scene, "Text", missionsTab, {0, 0}, {150, 60}, "Missions", 30);
    manager.missionsMenuHidden = &missionsTab;
    auto& toggle = game.AddComponent<MissionsPanelToggle>();
    toggle.panel = &missions;
    toggle.collapsed = &missionsTab;
    missions.GetComponent<engine::Button>()->AddPressAction([&toggle] { toggle.Collapse(); });
    missionsTab.GetComponent<engine::Button>()->AddPressAction([&toggle] { toggle.Expand(); });

    manager.missionComplete = &Badge(scene, "MissionComplete", game, {0, 200}, "Mission complete!");
    manager.characterUnlocked = &Badge(scene, "CharacterUnlocked", game, {0, 200}, "New craft unlocked!");
    manager.rewardStartBonus = &Badge(scene, "RewardStartBonus", game, {0, 60}, "Starter bonus!");

    // End-of-flight panel, below the score and the next mission's line; its buttons sit in the lower
    // part, away from the screen centre.
    GameObject& finalMenu =
        MakeImage(scene, "FinalMenu", game, {0, -90}, {1000, 760}, "Graphics/Game/FinalMenu");
    manager.finalMenu = &finalMenu;
    manager.finalMenuWorldScore =
        &MakeText(scene, "WorldScore", finalMenu, {0, 320}, {700, 80}, "World ranking", 56);
    manager.finalMenuSezonScore =
        &MakeText(scene, "SezonScore", finalMenu, {0, 320}, {700, 80}, "Season ranking", 56);
    score.positionMenu =
        TextOf(MakeText(scene, "Position", finalMenu, {0, 160}, {700, 300}, "Connecting...", 60));
    manager.finalMenuCoins =
        &CurrencyLine(scene, "Coins", finalMenu, {-240, -30}, "Graphics/Game/Coin", "CoinsText");
    manager.finalMenuGems =
        &CurrencyLine(scene, "Gems", finalMenu, {240, -30}, "Graphics/Game/Gem", "GemText");
    manager.finalMenuCoinsVip = &VipCurrencyLine(scene, "CoinsVip", finalMenu, {-240, -115},
                                                 "Graphics/Game/CoinVip", "CoinsText", true);
    manager.finalMenuGemsVip =
        &VipCurrencyLine(scene, "GemsVip", finalMenu, {240, -115}, "Graphics/Game/GemVip", "GemText", true);
    manager.finalMenuCoinsVipInactive = &VipCurrencyLine(scene, "CoinsVipInactive", finalMenu, {-240, -115},
                                                         "Graphics/Game/CoinVipOff", "CoinsText", false);
    manager.finalMenuGemsVipInactive = &VipCurrencyLine(scene, "GemsVipInactive", finalMenu, {240, -115},
                                                        "Graphics/Game/GemVipOff", "GemText", false);

    GameObject& row = MakeElement(scene, "Buttons", finalMenu, {0, -270}, {1000, 160});
    manager.buttons = &row;
    GameObject& continueButton =
        MakeButton(scene, "ContinueButton", row, {-250, 0}, {420, 140}, "Graphics/Game/Button");
    manager.continueButton = continueButton.GetComponent<engine::Button>();
    manager.continueText = &Label(scene, continueButton, "Continue");
    manager.adIcon = &MakeImage(scene, "AdIcon", continueButton, {170, 40}, {60, 60}, "Graphics/Game/AdIcon");
    manager.vipIcon =
        &MakeImage(scene, "VipIcon", continueButton, {170, 40}, {60, 60}, "Graphics/Game/VipIcon");
    manager.shieldIcon =
        &MakeImage(scene, "ShieldIcon", continueButton, {170, 40}, {60, 60}, "Graphics/Game/Shield");
    manager.continueButton->AddPressAction([buttons] {
        if (buttons != nullptr) buttons->ContinueGame();
    });
    GameObject& restartButton =
        MakeButton(scene, "RestartButton", row, {250, 0}, {420, 140}, "Graphics/Game/Button");
    manager.restartButton = restartButton.GetComponent<engine::Button>();
    manager.restartText = &Label(scene, restartButton, "Restart");
    manager.restartButton->AddPressAction([buttons] {
        if (buttons != nullptr) buttons->RestartGame();
    });
    finalMenu.SetActive(false);

    // Choice between the two continue kinds: two large cards under the title fill the panel.
    GameObject& select =
        MakeImage(scene, "FinalSelectMenu", game, {0, 0}, {1000, 700}, "Graphics/Game/FinalMenu");
    MakeText(scene, "Title", select, {0, 260}, {800, 100}, "Continue with", 70);
    GameObject& adChoice =
        MakeButton(scene, "AdButton", select, {-250, -60}, {400, 420}, "Graphics/Game/Button");
    manager.finalSelectAdIcon =
        &MakeImage(scene, "AdIcon", adChoice, {0, 50}, {200, 200}, "Graphics/Game/AdIcon");
    manager.finalSelectVipIcon =
        &MakeImage(scene, "VipIcon", adChoice, {0, 50}, {200, 200}, "Graphics/Game/VipIcon");
    manager.finalSelectText = &MakeText(scene, "Text", adChoice, {0, -130}, {380, 80}, "Watch video", 56);
    adChoice.GetComponent<engine::Button>()->AddPressAction([buttons] {
        if (buttons != nullptr) buttons->ContinueGameAD();
    });
    GameObject& liveChoice =
        MakeButton(scene, "LiveButton", select, {250, -60}, {400, 420}, "Graphics/Game/Button");
    MakeImage(scene, "ShieldIcon", liveChoice, {0, 50}, {200, 200}, "Graphics/Game/Shield");
    manager.additionLivesText = TextOf(MakeText(scene, "Lives", liveChoice, {0, -130}, {380, 80}, "0", 56));
    liveChoice.GetComponent<engine::Button>()->AddPressAction([buttons] {
        if (buttons != nullptr) buttons->ContinueGameLive();
    });
    select.SetActive(false);
    manager.finalSelectMenu = &select;

    GameObject& endSound = scene.CreateObject("EndSound", &game);
    auto& endAudio = endSound.AddComponent<engine::AudioSource>();
    endAudio.clip = "Sounds/EndGame";
    manager.endGameAudioData = &endAudio;

    GameObject& pointSound = scene.CreateObject("ScoreSound", &game);
    score.scoreAudioData = &pointSound.AddComponent<engine::AudioSource>();
    score.scoreAudioData->clip = "Sounds/Score";
    GameObject& winSound = scene.CreateObject("WinSound", &game);
    score.winAudioData = &winSound.AddComponent<engine::AudioSource>();
    score.winAudioData->clip = "Sounds/Win";
}

}  // namespace vortello::game
