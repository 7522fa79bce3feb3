#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "ads/hand_to_main_loop.h"
#include "engine/component.h"
#include "engine/shared_instance.h"
#include "platform/ad_network.h"
#include "platform/analytics.h"
#include "platform/services.h"

namespace vortello {

// The second advertisement network, a mediation service with one rewarded advertisement at a time
// and a banner. Its reports are handed to the main loop before they act; which orchestration
// handler a report reaches is decided by the active screen.
class UnityAds : public engine::ComponentOf<UnityAds>, public engine::SharedInstance<UnityAds> {
public:
    explicit UnityAds(Services* services) : services_(services) {}

    std::string_view TypeName() const override { return "UnityAds"; }
    void DeclareFields(engine::FieldTable& fields) override;
    void ListMethods(engine::MethodList& methods) override;
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // The service keeps one rewarded advertisement, whatever `id` says.
    void LoadRewordedAd(const std::string& id);
    // 0 when shown, -1 when refused.
    int ShowRewardedAd(const std::string& id);
    void RequestBanner();
    void DeleteBanner();
    // Once the player's rights are known: administrators and testers get the service's test mode,
    // which it takes only at initialisation, so the service is initialised again for them.
    void UseTestMode(bool test);

    std::string gameId;
    std::string adId;
    std::string adIdMenu;
    std::string adIdBanner;
    bool loadInProgress = false;
    bool loadSuccess = false;
    bool adRewarded = false;
    bool initializationComplete = false;
    bool testMode = false;

private:
    void Info(std::string_view line) const;
    void InitializeNetwork();
    void Event(const std::string& name, std::vector<AnalyticsParameter> parameters) const;
    MediationReports RewardedReports();
    void Ready();
    void LoadFailed();
    void Closed();
    void Rewarded();
    void ShowFailed();
    void BannerLoaded(const std::string& info);
    AdMediationNetwork* Network() const { return services_->secondAdNetwork; }
    template <class Work>
    auto Handed(Work work) {
        return HandToMainLoop(*services_->mainLoop, *this, std::move(work));
    }

    Services* services_ = nullptr;
    bool bannerShown_ = false;
};

}  // namespace vortello
