#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ads/ad_adapter.h"
#include "engine/routine.h"
#include "platform/ad_network.h"
#include "platform/analytics.h"
#include "platform/services.h"

namespace vortello {

// The first advertisement network: rewarded advertisements loaded per unit and a banner. Every
// report of the network is handed to the main loop before it acts; the loaded advertisements are
// kept by AdManager, this adapter only loads and shows them and sets its load flags.
class GoogleAds : public AdAdapter<GoogleAds> {
public:
    using AdAdapter::AdAdapter;

    std::string_view TypeName() const override { return "GoogleAds"; }
    void DeclareFields(engine::FieldTable& fields) override;
    void ListMethods(engine::MethodList& methods) override;
    void Start() override;

    using Handle = std::shared_ptr<RewardedAdHandle>;

    // option 0: the flight advertisement, any other: the menu advertisement.
    void LoadRewordedAd(Handle handle, const std::string& id, int option);
    // 0 when shown, 1 when refused (the refusal has then been handed to AdManager).
    int ShowRewardedAd(const Handle& handle, int option);
    void RequestBanner();
    // The production units, or the network's published test units for administrators and testers.
    void UseUnits(bool test);

private:
    friend class AdAdapter<GoogleAds>;
    void Error(std::string_view line) const;
    void Loaded(Handle advertisement, std::optional<AdError> error, int option);
    void Rewarded(const AdReward& reward, int option);
    engine::Routine ShowAdWithDelay(double delay, Handle advertisement, std::optional<AdError> error);
    void FinishLoad(bool success);
    static void Closed(int option);
    AdUnitNetwork* Network() const { return services_->firstAdNetwork; }
};

}  // namespace vortello
