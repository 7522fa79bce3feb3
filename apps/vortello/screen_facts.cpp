/*
 * Reads the game's singletons afresh on each call and copies what the notes and the screen fade
 * need into a plain ScreenFacts. Progress comes first, then the menus, then the flight, because
 * the later parts may replace counters found earlier and return early when a component they need
 * is absent. Fields not reached keep their defaults. The helpers accept null and pass it on as
 * null or an empty optional, so a missing or hidden object becomes an absent fact.
 */
#include "screen_facts.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <utility>

#include "engine/game_object.h"
#include "engine/rect_layout.h"
#include "engine/text.h"
#include "flight/background.h"
#include "flight/game_manager.h"
#include "flight/pause.h"
#include "flight/player.h"
#include "flight/score_counter.h"
#include "menus/buttons.h"
#include "menus/main_menu.h"
#include "platform/date_text.h"
#include "progress/cloud_variables.h"
#include "progress/configuration.h"
#include "sdl.h"

namespace vortello::desktop {

namespace {

// Folds "missing" and "inactive, itself or through a parent" into null, so one test covers both.
const engine::GameObject* Shown(const engine::GameObject* object) {
    return object != nullptr && object->ActiveInHierarchy() ? object : nullptr;
}

// Tests for a layout but not for visibility; callers that care pass the object through Shown
// first.
std::optional<engine::Rect> RectOf(const engine::GameObject* object) {
    const auto* layout = object != nullptr ? object->GetComponent<engine::RectLayout>() : nullptr;
    if (layout == nullptr) return std::nullopt;
    return layout->ScreenRect();
}

// The rank text holds a place once the ranking has answered; before, it says what it waits for.
bool HoldsPlace(const engine::Text* rank) {
    // The empty test is needed because all_of is true for an empty string. "12" counts as a place,
    // "12th" does not.
    return rank != nullptr && !rank->text.empty() &&
           std::all_of(rank->text.begin(), rank->text.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
}

// A panel of the main menu over the home screen: the notes of the screen under it keep out of it.
bool PanelOverMenu() {
    const MainMenu* menu = MainMenu::instance;
    if (menu == nullptr) return false;
    for (const engine::GameObject* panel : {menu->titleMenu, menu->messagePanel, menu->rewardPanel, menu->blockedPanel})
        if (Shown(panel) != nullptr) return true;
    return false;
}

// Gives the middle of the counter's "Icon" child: a rect at x 100, 40 wide, gives x 120. A hidden
// counter or a missing child gives nothing.
std::optional<engine::Vector2> IconOf(const engine::GameObject* counter) {
    const auto rect = RectOf(Shown(counter) != nullptr ? counter->FindChild("Icon") : nullptr);
    if (!rect) return std::nullopt;
    return engine::Vector2{rect->x + rect->width / 2.0f, rect->y + rect->height / 2.0f};
}

// Steps from the number's text to the object above it, where IconOf then looks for the icon.
const engine::GameObject* CounterOf(const engine::Text* number) {
    return number != nullptr ? number->Owner()->Parent() : nullptr;
}

// The screens up now, by name; the flight counts as one.
std::string ScreensShown(const Buttons* menu, const GameManager* game) {
    // The order is fixed, so the same screens give the same string, such as "flight shop ".
    // ScreenFade compares it between frames, and a differing string starts its dim.
    std::string shown;
    if (game != nullptr && Shown(game->BackgroundPanel) != nullptr) shown += "flight ";
    if (menu == nullptr) return shown;
    const std::pair<const char*, const engine::GameObject*> screens[] = {
        {"home", menu->homeMenu},     {"missions", menu->missionsMenu}, {"streak", menu->streakMissionsMenu},
        {"league", menu->leagueMenu}, {"shop", menu->shopMenu},         {"user", menu->userMenu},
        {"options", menu->optionsMenu}};
    for (const auto& [name, screen] : screens)
        if (Shown(screen) != nullptr) shown += std::string(name) + " ";
    return shown;
}

}  // namespace

ScreenFacts ReadScreenFacts() {
    ScreenFacts facts;
    const ScoreCounter* score = ScoreCounter::instance;
    const GameManager* game = GameManager::instance;
    if (const CloudVariables* progress = CloudVariables::instance) {
        facts.coins = progress->coins;
        facts.gems = progress->gems;
        facts.slowDowns = progress->wallSpeedCount;
        const auto& missions = Configuration::missionsList();
        // Missions and statuses are paired by index; the shorter list ends the loop.
        for (std::size_t i = 0; i < missions.size() && i < progress->rewardsStatus.size(); ++i)
            if (progress->rewardsStatus[i] == RewardStatus::CAUGHT) facts.caughtMissions.push_back(missions[i].name);
        // The day only: "dd.MM.yyyy".
        if (progress->subsriptionActive)
            facts.premiumUntil = FormatDateText(progress->subsriptionEndDate).substr(0, 10);
        facts.coinCounter = IconOf(CounterOf(progress->coinsObjectText));
        facts.gemCounter = IconOf(CounterOf(progress->gemsObjectText));
    }
    // Milliseconds to seconds: 1500 ticks give 1.5.
    facts.now = static_cast<double>(SDL_GetTicks64()) / 1000.0;
    const Buttons* menu = Buttons::instance;
    // With a panel over it, home stays empty, which also drops the counters that Notes draws
    // there.
    if (menu != nullptr && Shown(menu->homeMenu) != nullptr && !PanelOverMenu()) facts.home = RectOf(menu->homeMenu);
    facts.screen = ScreensShown(menu, game);
    // What follows reads both components, so without either one the flight's facts keep their
    // defaults.
    if (score == nullptr || game == nullptr) return facts;
    // The flight's own counter replaces the one found above only while it is shown.
    if (const auto icon = IconOf(score->coinsObject)) facts.coinCounter = icon;
    if (const auto icon = IconOf(score->gemsObject)) facts.gemCounter = icon;
    facts.flight = Shown(game->BackgroundPanel) != nullptr;
    const Player* craft = Player::instance;
    // A craft that has not started is not reported as crashed, whatever isAlive says.
    facts.crashed = craft != nullptr && craft->isStarted && !craft->isAlive;
    const auto* backdrop = game->BackgroundPanel != nullptr ? game->BackgroundPanel->GetComponent<Background>() : nullptr;
    if (backdrop != nullptr) facts.lastFlap = backdrop->lastClickedTime;
    if (Shown(game->slowDownIcon) != nullptr) facts.slowDownButton = RectOf(game->slowDownIcon);
    if (Shown(game->missionsMenu) != nullptr) facts.missionsPanel = RectOf(game->missionsMenu);
    facts.score = static_cast<int>(score->scoreCount);
    facts.best = static_cast<int>(score->highScoureCount);
    // Waits for a numeric place as well as the menu, so the score notes do not come up beside a
    // text that is still waiting.
    if (Shown(game->finalMenu) != nullptr && HoldsPlace(score->positionMenu)) facts.endPanel = RectOf(game->finalMenu);
    const Pause* pause = Pause::instance;
    if (pause == nullptr) return facts;
    facts.confirmed = !pause->startPasue;
    // The first-wall hold is tested first and wins if both apply. Its text is the doubleTap object
    // itself, while a pause uses the overlay's "Text" child; if that is missing, holdText stays
    // empty and no hold note is drawn.
    if (pause->isTapPause && Shown(game->doubleTap) != nullptr) {
        facts.hold = ScreenFacts::Hold::FirstWall;
        facts.holdText = RectOf(game->doubleTap);
    } else if (const engine::GameObject* overlay = Shown(pause->bigPause)) {
        facts.hold = ScreenFacts::Hold::Paused;
        facts.holdText = RectOf(overlay->FindChild("Text"));
    }
    return facts;
}

}  // namespace vortello::desktop
