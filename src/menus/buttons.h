#pragma once

#include <string>
#include <string_view>

#include "engine/component.h"
#include "engine/shared_instance.h"
#include "platform/services.h"

namespace vortello {

namespace engine {
class GameObject;
class Text;
}  // namespace engine

// Handlers of the navigation and command buttons: the main menu's screens, the way back from a
// flight, the referral code's copy, and the flight-screen commands (carried out by GameManager).
// Every screen reference may be missing; a missing one is skipped.
class Buttons : public engine::ComponentOf<Buttons>, public engine::SharedInstance<Buttons> {
public:
    explicit Buttons(Services* services) : services_(services) {}

    std::string_view TypeName() const override { return "Buttons"; }
    void DeclareFields(engine::FieldTable& fields) override;
    void ListMethods(engine::MethodList& methods) override;
    void Awake() override;
    void OnDestroy() override;

    void RestartGame();
    void ContinueGame();
    void ContinueGameLive();
    void ContinueGameAD();
    void QuitGame();
    // Collects the reward of the mission whose card holds the pressed reward button; the cards are
    // refreshed and the progress saved whatever the card names.
    void GetReward(engine::GameObject* button);
    void GetStreakReward(engine::GameObject* button);

    void showHome() { activateMenu("home"); }
    void showMissions() { activateMenu("mission"); }
    void showStreakMissions() { activateMenu("streakMission"); }
    void showLeague() { activateMenu("league"); }
    void showShop() { activateMenu("shop"); }
    void showUser() { activateMenu("user"); }
    void showOptions() { activateMenu("options"); }
    // Opens one screen of the main menu by its name ("home", "mission", "streakMission", "league",
    // "shop", "user", "options") and closes the others; any other name closes them all.
    void activateMenu(const std::string& name);
    // Puts the element's text on the system clipboard.
    void CopyRefferalCode(const engine::Text* text);

    engine::GameObject* mainMenu = nullptr;
    engine::GameObject* gameMenu = nullptr;
    engine::GameObject* homeMenu = nullptr;
    engine::GameObject* homeButton = nullptr;
    engine::GameObject* homeButtonActive = nullptr;
    engine::GameObject* missionsMenu = nullptr;
    engine::GameObject* missionsButton = nullptr;
    engine::GameObject* missionsButtonActive = nullptr;
    engine::GameObject* streakMissionsMenu = nullptr;
    engine::GameObject* leagueMenu = nullptr;
    engine::GameObject* leagueButton = nullptr;
    engine::GameObject* leagueButtonActive = nullptr;
    engine::GameObject* shopMenu = nullptr;
    engine::GameObject* shopMenuItems = nullptr;
    engine::GameObject* shopButton = nullptr;
    engine::GameObject* shopButtonActive = nullptr;
    engine::GameObject* userMenu = nullptr;
    engine::GameObject* userButton = nullptr;
    engine::GameObject* userButtonActive = nullptr;
    engine::GameObject* optionsMenu = nullptr;

private:
    void Info(std::string_view line) const;
    void ReportReward(const std::string& event, const std::string& mission) const;
    void SaveAfterReward();
    void HideShopItems();
    void SetShopAnimations();

    Services* services_ = nullptr;
};

}  // namespace vortello
