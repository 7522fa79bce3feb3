/*
 * Gives both network adapters their common registration, load flags, event logging and banner
 * removal, and reaches the network each one brings through Self().
 */
#include "ads/ad_adapter.h"

#include "ads/ad_player.h"
#include "ads/google_ads.h"
#include "ads/unity_ads.h"
#include "engine/field_table.h"

namespace vortello {

template <class Adapter>
void AdAdapter<Adapter>::DeclareUnitFields(engine::FieldTable& fields) {
    fields.Add("adId", adId);
    fields.Add("adIdMenu", adIdMenu);
    fields.Add("adIdBanner", adIdBanner);
    fields.Add("loadInProgress", loadInProgress);
    fields.Add("loadSuccess", loadSuccess);
    fields.Add("adRewarded", adRewarded);
    fields.Add("initializationComplete", initializationComplete);
}

template <class Adapter>
void AdAdapter<Adapter>::Info(std::string_view line) const {
    services_->log->Info(line);
}

template <class Adapter>
void AdAdapter<Adapter>::Event(const std::string& name, std::vector<AnalyticsParameter> parameters) const {
    // The list was taken by value, so adding the player's id at its front leaves the caller's own
    // copy unchanged.
    parameters.insert(parameters.begin(), {"userid", AdPlayerId()});
    services_->analytics->LogEvent(name, parameters);
}

template <class Adapter>
void AdAdapter<Adapter>::Awake() {
    Info("App: AdManager: " + std::string(this->TypeName()) + ": Awake!");
    this->ClaimInstance(&Self());
    loadInProgress = false;
    loadSuccess = false;
    adRewarded = false;
}

template <class Adapter>
void AdAdapter<Adapter>::DeleteBanner() {
    // With no banner shown the network is not called, so a repeated call does nothing.
    if (!bannerShown_) return;
    Self().Network()->DestroyBanner();
    bannerShown_ = false;
}

// The template's bodies are visible only here, so an adapter without its line would fail to link.
template class AdAdapter<GoogleAds>;
template class AdAdapter<UnityAds>;

}  // namespace vortello
