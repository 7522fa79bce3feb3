/*
 * Declares the component that other flight code reaches through the shared instance and works with
 * directly. Gem adds to the gem counters, GhostPower sets ghostModeEnabled and calls EndGame, and
 * Pause shows or hides doubleTap, all without accessor methods in between. The counters start at
 * zero and the screen elements at null, so code that uses an element has to allow for one that was
 * not set.
 */
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/component.h"
#include "engine/shared_instance.h"
#include "engine/routine.h"
#include "platform/services.h"
#include "progress/mission_views.h"

namespace vortello {

namespace engine {
// Only pointers to these types appear below, so forward declarations are enough; code that calls
// through them includes the engine header itself, as gem.cpp does for AudioSource.
class AudioSource;
class Button;
class GameObject;
class Text;
}  // namespace engine

class Player;

// The spine of a flight: the craft choice, starting, ending and resuming a flight, the end panel and
// its continue offers, and the in-flight badges.
class GameManager : public engine::ComponentOf<GameManager>,
                    public engine::SharedInstance<GameManager>,
                    public MissionCompleteView {
public:
    using engine::SharedInstance<GameManager>::instance;

    // Stores the pointer as given, null included, so the services must stay alive for as long as
    // this component uses them.
    explicit GameManager(Services* services) : services_(services) {}

    std::string_view TypeName() const override { return "GameManager"; }
    void DeclareFields(engine::FieldTable& fields) override;
    void ListMethods(engine::MethodList& methods) override;
    void Awake() override;
    void Start() override;
    void OnDestroy() override;


    void InitializeGame();
    void setPlayer(int index);
    // Null until playerGameObject is assigned, so callers have to check the result.
    engine::GameObject* getPlayer() const { return playerGameObject; }
    void StartGame(bool reset_all, bool enable_ads);
    // GhostPower calls this when ghost mode runs out with the craft outside the view, after it has
    // called SetDead and cleared isAlive.
    void EndGame();
    void ShowFinalMenu(bool connecting_only);
    void ShowSelectMenu();
    // Whether the flight screen is on show (a flight, its end panel or the wait before the first tap).
    bool IsFlightShown() const;
    void EnableDisableSlowDownWall(bool enable);
    void EnableSpecialPower();
    void DisableSpecialPower();
    // Part of MissionCompleteView, so a holder of that interface can call it without knowing this
    // class.
    void ShowMissionComplete() override;
    void ShowBonusComplete();

    // Flight-screen commands.
    void RestartGame();
    void ContinueGame();
    void ContinueGameLive();
    void ContinueGameAD();

    // The craft waits without falling until the next first tap.
    void PutPlayerAtRest();
    void ClearFlightCurrencies();

    int continueCliced = 0;
    bool isInternetConnectionAvailable = false;
    bool startGame = false;
    bool updateScore = false;
    bool slowDownUsed = false;
    int coinsDuringGame = 0;
    // Gem adds the base credit here: the world's multiplier, times the player's gem boost while
    // that is active. The sum is held at the int range.
    int gemsDuringGame = 0;
    int coinsVipDuringGame = 0;
    // Takes what the premium factor adds on top of the base. With base 2 and factor 3, a gem adds
    // 4 here under the premium boost and 0 without it.
    int gemsVipDuringGame = 0;
    int coinsVipDuringGameInactive = 0;
    // Counterpart of gemsVipDuringGame: what the premium factor would have added while the boost
    // is not active. The same gem adds 4 here without premium and 0 with it.
    int gemsVipDuringGameInactive = 0;
    // Set by GhostPower::UsePower and cleared when the mode ends, which includes the power being
    // disabled while active.
    bool ghostModeEnabled = false;
    int clickedCounter = 0;
    bool positionSet = false;
    std::vector<engine::GameObject*> players;
    Player* currentPlayer = nullptr;
    // A separate pointer beside currentPlayer; nothing in this header ties the two, so changing
    // one does not move the other.
    engine::GameObject* playerGameObject = nullptr;

    // Screen elements, set by the composition.
    engine::GameObject* slowDownIcon = nullptr;
    engine::GameObject* specialPowerObject = nullptr;
    engine::GameObject* countObject = nullptr;
    engine::GameObject* finalMenu = nullptr;
    engine::GameObject* finalSelectMenu = nullptr;
    engine::GameObject* adIcon = nullptr;
    engine::GameObject* vipIcon = nullptr;
    engine::GameObject* shieldIcon = nullptr;
    engine::GameObject* finalSelectAdIcon = nullptr;
    engine::GameObject* finalSelectVipIcon = nullptr;
    engine::GameObject* finalSelectText = nullptr;
    engine::GameObject* finalMenuWorldScore = nullptr;
    engine::GameObject* finalMenuSezonScore = nullptr;
    engine::GameObject* finalMenuCoins = nullptr;
    engine::GameObject* finalMenuGems = nullptr;
    engine::GameObject* finalMenuCoinsVip = nullptr;
    engine::GameObject* finalMenuGemsVip = nullptr;
    engine::GameObject* finalMenuCoinsVipInactive = nullptr;
    engine::GameObject* finalMenuGemsVipInactive = nullptr;
    engine::GameObject* buttons = nullptr;
    engine::GameObject* BackgroundPanel = nullptr;
    engine::GameObject* tapToStart = nullptr;
    // Pause shows this in startTapPause and hides it in endTapPause.
    engine::GameObject* doubleTap = nullptr;
    engine::GameObject* missionsMenu = nullptr;
    engine::GameObject* missionsMenuHidden = nullptr;
    engine::GameObject* missionComplete = nullptr;
    engine::GameObject* characterUnlocked = nullptr;
    engine::GameObject* rewardStartBonus = nullptr;
    engine::GameObject* refferalBonusObj = nullptr;
    engine::Text* refferalBonusText = nullptr;
    engine::Button* continueButton = nullptr;
    engine::Button* restartButton = nullptr;
    engine::Text* continueText = nullptr;
    engine::Text* restartText = nullptr;
    engine::Text* additionLivesText = nullptr;
    engine::Text* nextMissionText = nullptr;
    engine::AudioSource* endGameAudioData = nullptr;
    std::string enabledGradient = "enabled";
    std::string disabledGradient = "disabled";

private:
    void Info(std::string_view line) const;
    void Event(const std::string& name) const;
    std::string UserId() const;
    void ShowPowerButton();
    void ShowNextMissionText();
    void SetChildText(engine::GameObject* holder, const std::string& child, int value) const;
    void SetLabel(engine::Text* label, const std::string& preset, float animationSpeed) const;
    // Takes the list by value, so the routine does not depend on the caller's vector staying
    // alive.
    engine::Routine PlayBadges(std::vector<engine::GameObject*> badges);

    Services* services_ = nullptr;
};

}  // namespace vortello
