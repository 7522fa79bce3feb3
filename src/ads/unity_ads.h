#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "ads/ad_adapter.h"
#include "platform/ad_network.h"
#include "platform/analytics.h"
#include "platform/services.h"

namespace vortello {

// The second advertisement network, a mediation service with one rewarded advertisement at a time
// and a banner. Its reports are handed to the main loop before they act; which orchestration
// handler a report reaches is decided by the active screen.
class UnityAds : public AdAdapter<UnityAds> {
public:
    using AdAdapter::AdAdapter;

    std::string_view TypeName() const override { return "UnityAds"; }
    void DeclareFields(engine::FieldTable& fields) override;
    void ListMethods(engine::MethodList& methods) override;
    void Start() override;

    // The service keeps one rewarded advertisement, whatever `id` says.
    void LoadRewordedAd(const std::string& id);
    // 0 when shown, -1 when refused.
    int ShowRewardedAd(const std::string& id);
    void RequestBanner();
    // Once the player's rights are known: administrators and testers get the service's test mode,
    // which it takes only at initialisation, so the service is initialised again for them.
    void UseTestMode(bool test);

    std::string gameId;
    bool testMode = false;

private:
    friend class AdAdapter<UnityAds>;
    void InitializeNetwork();
    MediationReports RewardedReports();
    void Ready();
    void LoadFailed();
    void Closed();
    void Rewarded();
    void ShowFailed();
    void BannerLoaded(const std::string& info);
    AdMediationNetwork* Network() const { return services_->secondAdNetwork; }
};

}  // namespace vortello
