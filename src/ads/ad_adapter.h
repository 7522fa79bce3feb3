#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ads/hand_to_main_loop.h"
#include "engine/component.h"
#include "engine/shared_instance.h"
#include "platform/analytics.h"
#include "platform/services.h"

namespace vortello {

// What the two advertisement networks' adapters share: their units and load flags, waking, the
// player's id on every event, the banner's removal, and reports handed to the main loop. Each adapter
// brings its own network (`Network()`, with DestroyBanner), start-up, loading and showing.
template <class Adapter>
class AdAdapter : public engine::ComponentOf<Adapter>, public engine::SharedInstance<Adapter> {
public:
    explicit AdAdapter(Services* services) : services_(services) {}

    void Awake() override;
    void OnDestroy() override { this->ReleaseInstance(&Self()); }

    void DeleteBanner();

    std::string adId;
    std::string adIdMenu;
    std::string adIdBanner;
    bool loadInProgress = false;
    bool loadSuccess = false;
    bool adRewarded = false;
    bool initializationComplete = false;

protected:
    void DeclareUnitFields(engine::FieldTable& fields);
    void Info(std::string_view line) const;
    void Event(const std::string& name, std::vector<AnalyticsParameter> parameters) const;
    template <class Work>
    auto Handed(Work work) {
        return HandToMainLoop(*services_->mainLoop, Self(), std::move(work));
    }

    Services* services_ = nullptr;
    bool bannerShown_ = false;

private:
    Adapter& Self() { return static_cast<Adapter&>(*this); }
};

}  // namespace vortello
