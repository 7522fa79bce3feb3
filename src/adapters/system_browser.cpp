/*
 * Passes web addresses to the supplied opener; Open returns nothing, so a failure shows only in
 * the log.
 */
#include "adapters/system_browser.h"

#include "adapters/web_address.h"

namespace vortello {

void SystemBrowser::Open(const std::string& address) {
    if (!IsWebAddress(address)) {
        log_.Error("App: Browser: not an http or https address; nothing is opened");
        return;
    }
    // Calling an empty std::function would throw std::bad_function_call.
    if (!open_) {
        log_.Error("App: Browser: this device has no browser to open the page in");
        return;
    }
    if (!open_(address)) log_.Error("App: Browser: the system's browser could not be started");
}

}  // namespace vortello
