#pragma once

#include <string_view>

#include "engine/component.h"
#include "engine/shared_instance.h"
#include "platform/clock.h"
#include "platform/services.h"

namespace vortello {

namespace engine {
class Text;
}
class MainMenu;
class CloudVariables;
class User;

// The main loop for everything asynchronous. Cloud answers, sign-in, advertisement networks and
// routines only raise flags; once per frame this pass looks at them in a fixed order (flight
// controller, walls, main menu, missions, score counter, user, advertisements, shop) and runs the
// follow-up on the main loop. Each request flag is cleared by the action that consumes it.
class RequestFlags : public engine::ComponentOf<RequestFlags>, public engine::SharedInstance<RequestFlags> {
public:
    explicit RequestFlags(Services* services) : services_(services) {}

    std::string_view TypeName() const override { return "RequestFlags"; }
    void DeclareFields(engine::FieldTable& fields) override;
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;


    // Seconds between two connectivity re-checks while the connection is known to be down.
    static constexpr int kConnectivityRecheckSeconds = 10;
    // The season's title panel waits until the player has had the menu on screen this long, so it
    // never covers the first look at the game.
    static constexpr double kTitleAfterMenuSeconds = 3.0;

    bool disableSaveOptions = false;
    bool internetConnectionProblem = false;
    LocalTime lastCheck{};
    bool agreementsLoaded = false;
    bool titleLoaded = false;
    double menuShownSeconds = 0.0;
    bool shopLoaded = false;
    bool adLoaded = false;
    bool giftsReady = false;
    bool bugsReady = false;
    bool webPagesReady = false;
    bool adminReady = false;
    bool testAdsReady = false;
    bool subscriptionReady = false;
    bool coinsSubscriptionReady = false;
    bool gemsSubscriptionReady = false;
    bool missionsLoaded = false;
    engine::Text* confirmationNumberObj = nullptr;

private:
    void Info(std::string_view line) const;
    LocalTime Now() const;

    void GameManagerAction();
    void WallsAction();
    void MainMenuAction();
    void MissionsAction();
    void ScoreAction();
    void UserAction();
    void FetchRankings(User& user);
    void AdvertisementAction();
    void RewardedLoadResult();
    void ShopAction();
    void EnableWebPages(MainMenu& menu);
    void ReadAgreementsOnce(MainMenu& menu, const CloudVariables& progress);
    void ShowTitleOnce(MainMenu& menu);
    // The user menu's gift and bug-report forms, as the player's tries allow.
    void PrepareGiftForm(const CloudVariables& progress);
    void PrepareBugForm(const CloudVariables& progress);

    Services* services_ = nullptr;
};

}  // namespace vortello
