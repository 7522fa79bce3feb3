#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/component.h"
#include "engine/routine.h"
#include "engine/shared_instance.h"
#include "flight/continue_offers.h"
#include "platform/ad_network.h"
#include "platform/services.h"

namespace vortello {

namespace engine {
class GameObject;
}

// Advertisement orchestration: which of the two networks serves, and what their results do to the
// game. The flight advertisement buys a continue after a crash, the menu advertisement pays coins
// or gems a few times a day, and a banner runs during a flight. The premium boost skips every
// advertisement: loads count as done at once and shows pay at once.
class AdManager : public engine::ComponentOf<AdManager>,
                  public engine::SharedInstance<AdManager>,
                  public ContinueOffers {
public:
    using engine::SharedInstance<AdManager>::instance;

    explicit AdManager(Services* services) : services_(services) {}

    std::string_view TypeName() const override { return "AdManager"; }
    void DeclareFields(engine::FieldTable& fields) override;
    void ListMethods(engine::MethodList& methods) override;
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    using Handle = std::shared_ptr<RewardedAdHandle>;

    void RequestBanner() override;
    void DeleteBanner();

    void RequestRewardBasedVideo() override;
    void ShowRewardBasedVideo() override;
    void HandleRewardBasedVideoLoaded();
    void HandleRewardBasedVideoFailedToLoad();
    void HandleRewardBasedVideoRewarded(bool enableMusic);
    void HandleRewardBasedVideoFailedToShow_FirstStep();
    void HandleRewardBasedVideoFailedToShow();
    // A network's report that its advertisement was closed; without a reward the flight's panel comes
    // back and the next load decides whether the advertisement continue is offered again.
    void HandleRewardBasedVideoClosed();

    void RequestRewardBasedVideoMenu();
    void ShowRewardBasedVideoMenu();
    void HandleRewardBasedVideoLoadedMenu();
    void HandleRewardBasedVideoFailedToLoadMenu();
    void HandleRewardBasedVideoRewardedMenu(bool enableMusic);
    void HandleRewardBasedVideoFailedToShowMenu_FirstStep();
    void HandleRewardBasedVideoClosedMenu();

    // option 0: the flight advertisement; any other: the menu advertisement.
    void setRewordedAd(Handle handle, int option);
    void resetRewordedAd(const Handle& handle, int option);
    bool CheckActiveObject(const std::string& name) const override;
    void ClearAdShown() override { adShown = false; }
    void EnableDisableMenuAds(bool enable);

    // Only the value 1 switches a network on.
    static bool FirstNetworkEnabled();
    static bool SecondNetworkEnabled();

    engine::GameObject* menuAdObject = nullptr;
    engine::GameObject* shopAdObject = nullptr;
    std::string enabledElement;   // the shop item's picture while usable
    std::string disabledElement;  // and while not
    Handle rewardedAd;
    Handle rewardedAdMenu;
    bool adLoadFailedStatus = false;
    bool adShown = false;
    bool requestRewardedAd = false;

private:
    void Info(std::string_view line) const;
    void Event(const std::string& name) const;
    static bool PremiumActive();
    static bool SecondNetworkReady();
    void ResumeFlight(bool unmute);
    void SetContinueByAd(bool offered) const;
    void RedisplayPanelIfClosed();
    void RedisplayPanel();
    bool EnableDisableShopAd(bool enable);
    engine::Routine ShowRewardDelayed(int coins, int gems, bool enableMusic);

    Services* services_ = nullptr;
    // A flight advertisement was closed before its reward: the next load result shows the panel again.
    bool redisplayPanel_ = false;
    bool menuRewardPaid_ = false;
    bool menuHandedOver_ = false;  // the first network refused a menu show and the second showed it
};

}  // namespace vortello
