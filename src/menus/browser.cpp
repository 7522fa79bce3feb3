/*
 * Turns a request for one of three pages into a log line, an analytics event and, if an address is
 * set, a call to the device's browser. The public open methods differ only in what they pass to
 * OpenPage.
 */
#include "menus/browser.h"

#include "accounts/user.h"
#include "engine/field_table.h"
#include "engine/inspector.h"

namespace vortello {

void Browser::DeclareFields(engine::FieldTable& fields) {
    fields.Add("gamePageURL", gamePageURL);
    fields.Add("shopPageURL", shopPageURL);
    fields.Add("fanPageURL", fanPageURL);
}

void Browser::ListMethods(engine::MethodList& methods) {
    // The listed actions hold this component's address, so they must not be run after it is
    // destroyed.
    methods.Add("OpenWebsiteURL", [this] { OpenWebsiteURL(); });
    methods.Add("OpenShopURL", [this] { OpenShopURL(); });
    methods.Add("OpenFanpageURL", [this] { OpenFanpageURL(); });
}

void Browser::Awake() {
    services_->log->Info("App: Browser: Awake!");
    ClaimInstance(this);
    // Clearing here discards any address set before Awake, so addresses must be filled in
    // afterwards.
    gamePageURL.clear();
    shopPageURL.clear();
    fanPageURL.clear();
}

void Browser::OnDestroy() {
    ReleaseInstance(this);
}

void Browser::OpenWebsiteURL() {
    OpenPage("App: Browser: Open game page: ", "game website", gamePageURL);
}

void Browser::OpenShopURL() {
    OpenPage("App: Browser: Open shop page: ", "shop", shopPageURL);
}

void Browser::OpenFanpageURL() {
    OpenPage("App: Browser: Open fan page: ", "funpage", fanPageURL);
}

// Logged and counted even without an address: a press before the remote variables came is seen.
void Browser::OpenPage(std::string_view logText, const std::string& eventType, const std::string& address) {
    services_->log->Info(std::string(logText) + address);
    // A press without a user component is still counted, with an empty id.
    const std::string userId = User::instance != nullptr ? User::instance->GetUserId() : "";
    services_->analytics->LogEvent("browser", {{"userid", userId}, {"type", eventType}});
    if (!address.empty()) services_->browser->Open(address);
}

}  // namespace vortello
