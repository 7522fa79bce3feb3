#include "scripted_players.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "accounts/user.h"
#include "autopilot.h"
#include "engine/button.h"
#include "engine/collider.h"
#include "engine/input_field.h"
#include "engine/rect_layout.h"
#include "engine/rigidbody.h"
#include "engine/scroll_view.h"
#include "engine/scene.h"
#include "flight/game_manager.h"
#include "flight/player.h"
#include "flight/score_counter.h"
#include "flight/wall_manager.h"
#include "progress/cloud_variables.h"
#include "progress/configuration.h"
#include "engine/text.h"
#include "flight/request_flags.h"
#include "progress/cloud_game_variables.h"
#include "cloud/league.h"
#include "game/game_runtime.h"
#include "menus/buttons.h"
#include "menus/main_menu.h"

namespace vortello::desktop {

namespace {

// Controls the scripted players press, by the names the game's composition gives them.
constexpr const char* kPlayControlPath = "Menu/PlayButton";
constexpr int kScriptedTapInterval = 20;
constexpr int kShowcaseCraft = 1;
constexpr const char* kShopControlPath = "Menu/ShopButton";
constexpr const char* kShopTabsPath = "Menu/ShopMenu/MenuScroll/Panel";
constexpr const char* kMenuAdControlPath = "Menu/HomeMenu/MenuAdButton";
// Enough for the first crafts but not the dearer ones, and for one improvement.
constexpr int kShopperCoins = 5200;
constexpr int kShopperGems = 120;
constexpr const char* kFacebookLinkPath = "Menu/userMenu/AccountLinks/FacebookLogIn";
constexpr const char* kUserControlPath = "Menu/UserButton";
constexpr const char* kFirstUserFieldPath = "Menu/userMenu/BugForm/EmailInputField";

// Leaves the menu by its play control and starts the flight with a tap; true while that is still
// under way.
bool StartingFlight(engine::Scene& scene, int frame) {
    if (engine::GameObject* play = scene.Find(kPlayControlPath)) {
        if (frame > 0 && frame % kScriptedTapInterval == 0) scene.Pointer().QueuePress(*play);
        return true;
    }
    if (Player::instance != nullptr && !Player::instance->isStarted) {
        if (frame % kScriptedTapInterval == 0)
            if (auto point = scene.FreeTapPoint()) scene.Pointer().QueueTap(*point);
        return true;
    }
    return false;
}

// The shop's entry, once it takes presses: it is inert from the menu's start until the sign-in has
// been answered.
engine::GameObject* ShopEntry(engine::Scene& scene) {
    engine::GameObject* open = scene.Find(kShopControlPath);
    const auto* button = open != nullptr ? open->GetComponent<engine::Button>() : nullptr;
    return button != nullptr && button->interactable ? open : nullptr;
}

}  // namespace


// A player for screenshot runs: starts a flight, then lets the simulator's pilot fly so the
// picture shows a flight in progress.
ScriptedFrame ScriptedPlayer(game::GameRuntime& runtime, bool showcase) {
    auto pilot = std::make_shared<sim::WallPilot>();
    auto chosen = std::make_shared<bool>(false);
    return [&runtime, pilot, showcase, chosen](engine::Scene& scene, int frame) {
        if (scene.Find(kPlayControlPath) == nullptr && showcase && !*chosen && GameManager::instance != nullptr &&
            CloudVariables::instance != nullptr) {
            // As the shop would: the second craft of the catalogue carries a power, and one
            // slow-down in stock shows that button too.
            CloudVariables::instance->planeNumber = kShowcaseCraft;
            CloudVariables::instance->wallSpeedCount = 1;
            GameManager::instance->setPlayer(kShowcaseCraft);
            GameManager::instance->RestartGame();
            *chosen = true;
            return;
        }
        if (StartingFlight(scene, frame)) return;
        pilot->BeforeFrame(runtime);
    };
}

// A player for shop screenshots: once the shop is built, gives some money, opens the shop, then the
// crafts' tab, one step a frame.
ScriptedFrame ScriptedShopper() {
    auto step = std::make_shared<int>(0);
    return [step](engine::Scene& scene, int) {
        if (RequestFlags::instance == nullptr || !RequestFlags::instance->shopLoaded || *step > 1) return;
        if (*step == 0) {
            // After the record's load, which would put the stored balances back.
            if (User::instance == nullptr || !User::instance->isCloudDataLoaded) return;
            if (engine::GameObject* open = ShopEntry(scene)) {
                CloudVariables::instance->coins = kShopperCoins;
                CloudVariables::instance->gems = kShopperGems;
                scene.Pointer().QueuePress(*open);
                *step = 1;
            }
            return;
        }
        const std::string& crafts = Configuration::shopList().at(Configuration::SHOP_CATEGORY_AVATARS).name;
        engine::GameObject* tabs = scene.Find(kShopTabsPath);
        if (tabs == nullptr) return;
        for (engine::GameObject* tab : tabs->Children()) {
            const engine::GameObject* caption = tab->FindChild("CategoryButton/Text");
            const auto* text = caption != nullptr ? caption->GetComponent<engine::Text>() : nullptr;
            if (tab->ActiveSelf() && text != nullptr && text->text == crafts) {
                scene.Pointer().QueuePress(*tab);
                *step = 2;
            }
        }
    };
}

// A player for the missions screenshots: once the record has loaded, gives it a few completed and
// collected missions (day 8 of a streak for the streak screen), then opens the screen.
ScriptedFrame ScriptedMissionsVisitor(bool streak) {
    auto openedAt = std::make_shared<int>(-1);
    return [openedAt, streak](engine::Scene& scene, int frame) {
        if (*openedAt >= 0) {
            // The streak's row moved on to the partner's bonus code of day 8.
            if (streak && frame == *openedAt + 10)
                if (engine::GameObject* row = scene.Find("Menu/StreakMissionsMenu/Scroll"))
                    row->GetComponent<engine::ScrollView>()->SetHorizontalPosition(0.3f);
            return;
        }
        if (User::instance == nullptr || !User::instance->isCloudDataLoaded) return;
        CloudVariables& progress = *CloudVariables::instance;
        using S = RewardStatus;
        if (streak) {
            progress.streakDays = 8;
            const std::vector<S> days = {S::RECEIVED, S::RECEIVED, S::CAUGHT, S::TO_CATCH, S::RECEIVED,
                                         S::TO_CATCH, S::CAUGHT, S::CAUGHT};
            for (std::size_t i = 0; i < progress.streakRewardsStatus.size(); ++i)
                progress.streakRewardsStatus[i] = i < days.size() ? days[i] : S::INACTIVE;
            if (CloudGameVariables::instance != nullptr && CloudGameVariables::instance->bonusCode.empty())
                CloudGameVariables::instance->bonusCode = "VORTELLO10";
        } else {
            const std::vector<S> missions = {S::RECEIVED, S::CAUGHT, S::TO_CATCH, S::CAUGHT};
            for (std::size_t i = 0; i < missions.size(); ++i) progress.rewardsStatus[i] = missions[i];
            progress.missionsProgress[2] = 120;
            progress.missionsProgress[4] = 320;
        }
        progress.updateMissions = true;
        if (Buttons::instance == nullptr) return;
        if (streak) {
            Buttons::instance->showStreakMissions();
        } else {
            Buttons::instance->showMissions();
        }
        *openedAt = frame;
    };
}

// A player for account-link screenshots: once the player's record is loaded (the session then shows
// the right buttons), shows the links; with `signIn`, presses the Facebook link too.
ScriptedFrame ScriptedLinker(bool signIn) {
    auto step = std::make_shared<int>(0);
    return [step, signIn](engine::Scene& scene, int) {
        if (User::instance == nullptr || !User::instance->isCloudDataLoaded || *step > 1) return;
        if (*step == 0) {
            if (Buttons::instance != nullptr) Buttons::instance->showUser();
            *step = signIn ? 1 : 2;
            return;
        }
        if (engine::GameObject* link = scene.Find(kFacebookLinkPath)) scene.Pointer().QueuePress(*link);
        *step = 2;
    };
}

// A player for menu screenshots: once the shop is built (the screens' contents are there by then),
// opens the screen as its navigation entry would, then shows the panel over it.
ScriptedFrame ScriptedMenuVisitor(std::optional<std::string> screen,
                                                             std::optional<std::string> panel, const Clock& clock) {
    auto step = std::make_shared<int>(0);
    auto settledAt = std::make_shared<int>(-1);
    return [step, settledAt, screen, panel, &clock](engine::Scene& scene, int frame) {
        if (RequestFlags::instance == nullptr || !RequestFlags::instance->shopLoaded || *step > 1) return;
        // A second after the player's record has loaded: the first saves, which close the user menu,
        // are over by then.
        const bool loaded = User::instance == nullptr || User::instance->isCloudDataLoaded;
        if (*settledAt < 0 && loaded) *settledAt = frame + 60;
        if (*settledAt < 0 || frame < *settledAt) return;
        if (*step == 0) {
            if (screen == "shop") {
                engine::GameObject* open = ShopEntry(scene);
                if (open == nullptr) return;
                scene.Pointer().QueuePress(*open);
            } else if (screen && Buttons::instance != nullptr) {
                Buttons::instance->activateMenu(*screen);
            }
            *step = 1;
            return;
        }
        MainMenu* menu = MainMenu::instance;
        if (menu != nullptr && panel == "reward") menu->ShowReward(250, 12, false);
        if (menu != nullptr && panel == "title" && menu->titleMenu != nullptr) menu->titleMenu->SetActive(true);
        if (menu != nullptr && panel == "message")
            menu->ShowMessage("No internet", "Check your internet connection to play!");
        if (menu != nullptr && panel == "badges" && CloudVariables::instance != nullptr) {
            // As the boost checks answer for a player with all three boosts.
            CloudVariables& progress = *CloudVariables::instance;
            const LocalTime now = clock.LocalNow();
            progress.subsriptionEndDate = now + std::chrono::hours(61);
            progress.coinsSubsriptionEndDate = now + std::chrono::hours(10);
            progress.gemsSubsriptionEndDate = now + std::chrono::hours(24 * 6 + 20);
            progress.coinsMultiplier = 2;
            progress.gemsMultiplier = 3;
            menu->ShowHideSubscriptionBadge(true);
            menu->ShowHideCoinsSubscriptionBadge(true);
            menu->ShowHideGemsSubscriptionBadge(true);
            if (menu->coinsBadgeButton != nullptr) menu->coinsBadgeButton->Press();
        }
        *step = 2;
    };
}

// A player for user-menu screenshots: a second after the player's record has loaded (the first
// saves close the user menu), opens the user menu, then types the text, if any, into its first field,
// which keeps the focus (and so shows the caret).
ScriptedFrame ScriptedUserMenu(std::optional<std::string> typed) {
    auto step = std::make_shared<int>(0);
    auto settledAt = std::make_shared<int>(-1);
    return [step, settledAt, typed](engine::Scene& scene, int frame) {
        // As for the menu pictures: after the first saves, which close the user menu.
        if (*settledAt < 0 && User::instance != nullptr && User::instance->isCloudDataLoaded) *settledAt = frame + 60;
        if (*settledAt < 0 || frame < *settledAt) return;
        if (*step == 0) {
            if (engine::GameObject* open = scene.Find(kUserControlPath)) {
                scene.Pointer().QueuePress(*open);
                *step = 1;
            }
            return;
        }
        if (*step > 1 || !typed) return;
        engine::GameObject* first = scene.Find(kFirstUserFieldPath);
        if (first == nullptr) return;
        scene.Pointer().QueuePress(*first);
        if (auto* field = first->GetComponent<engine::InputField>()) {
            field->Focus();
            field->Type(*typed);
        }
        *step = 2;
    };
}

// A player for advertisement screenshots: presses the menu's advertisement button once it shows.
ScriptedFrame ScriptedAdWatcher() {
    auto pressed = std::make_shared<bool>(false);
    return [pressed](engine::Scene& scene, int) {
        engine::GameObject* button = scene.Find(kMenuAdControlPath);
        if (*pressed || button == nullptr || !button->ActiveInHierarchy()) return;
        scene.Pointer().QueuePress(*button);
        *pressed = true;
    };
}



// A player for league screenshots: once the progress and rights are known, opens the league, then
// switches season and taps a line where asked, each once the rows before it are there.
ScriptedFrame ScriptedLeagueVisitor(std::optional<std::string> sezon,
                                                               std::optional<int> panel, bool toEnd) {
    auto step = std::make_shared<int>(0);
    return [step, sezon, panel, toEnd](engine::Scene& scene, int) {
        const bool ready = RequestFlags::instance != nullptr && RequestFlags::instance->shopLoaded &&
                           User::instance != nullptr && User::instance->isRightsReady;
        if (!ready) return;
        League* league = League::instance;
        const bool shown =
            league != nullptr && league->loadingObject != nullptr && !league->loadingObject->ActiveSelf();
        if (*step == 0) {
            if (Buttons::instance != nullptr) Buttons::instance->showLeague();
            *step = 1;
        } else if (*step == 1 && shown) {
            *step = 2;
            if (!sezon) return;
            for (engine::GameObject* row : league->sezonParentObject->Children()) {
                const engine::GameObject* caption = row->FindChild("SezonText");
                const auto* text = caption != nullptr ? caption->GetComponent<engine::Text>() : nullptr;
                if (row->ActiveSelf() && text != nullptr && text->text == *sezon) league->ChangeSezon(*row);
            }
        } else if (*step == 2 && shown) {
            *step = 3;
            auto* scroll = league->leagueParentObject->Parent()->GetComponent<engine::ScrollView>();
            if (toEnd && scroll != nullptr) scroll->ScrollVerticallyBy(scroll->VerticalRoom());
            if (!panel) return;
            std::vector<engine::GameObject*> rows;
            for (engine::GameObject* row : league->leagueParentObject->Children())
                if (row->ActiveSelf() && row->Name() == "LeagueObject(Clone)") rows.push_back(row);
            std::sort(rows.begin(), rows.end(), [](const engine::GameObject* a, const engine::GameObject* b) {
                return a->GetComponent<engine::RectLayout>()->anchoredPosition.y >
                       b->GetComponent<engine::RectLayout>()->anchoredPosition.y;
            });
            if (static_cast<std::size_t>(*panel) < rows.size()) scene.Pointer().QueuePress(*rows[*panel]);
        }
    };
}

// A player for frame-time runs: the load of a long flight is the point, not a pilot's skill. The
// craft flies through the walls and hovers in the middle of the view; it scores a point for each
// new group, as a pilot slipping through every one would, so the score text changes as often.
ScriptedFrame GhostPlayer() {
    constexpr int kTapGap = 15;  // more than the double-tap window
    auto lastTap = std::make_shared<int>(-kTapGap);
    auto groups = std::make_shared<float>(0.0f);
    return [lastTap, groups](engine::Scene& scene, int frame) {
        if (StartingFlight(scene, frame) || Player::instance == nullptr) return;
        engine::GameObject& craft = Player::instance->Object();
        if (auto* collider = craft.GetComponent<engine::BoxCollider>()) collider->SetEnabled(false);
        const auto* body = craft.GetComponent<engine::Rigidbody>();
        if (body != nullptr && craft.Position().y < 0.0f && body->velocity.y <= 0.0f && frame - *lastTap >= kTapGap)
            if (auto point = scene.FreeTapPoint()) {
                scene.Pointer().QueueTap(*point);
                *lastTap = frame;
            }
        if (WallManager::instance != nullptr && ScoreCounter::instance != nullptr) {
            for (; *groups < WallManager::instance->numberOfWalls; *groups += 1.0f) ScoreCounter::instance->UpdateScore();
        }
    };
}

// The most a flight ever holds: the walls' interval has run out and a group comes every frame.
bool GroupEveryFrame(const engine::Scene& scene) {
    return WallManager::instance != nullptr && Player::instance != nullptr && Player::instance->isStarted &&
           WallManager::instance->timeToNextWall <= static_cast<float>(scene.Clock().deltaTime);
}

ScriptedFrame WithoutDailyTitle(ScriptedFrame inner) {
    return [inner = std::move(inner)](engine::Scene& scene, int frame) {
        if (RequestFlags::instance != nullptr) RequestFlags::instance->titleLoaded = true;
        if (inner) inner(scene, frame);
    };
}

}  // namespace vortello::desktop
