/*
 * Records addresses that pass IsWebAddress; others are dropped with an error that leaves out the
 * address.
 */
#include "adapters/recording_browser.h"

#include "adapters/web_address.h"

namespace vortello {

void RecordingBrowser::Open(const std::string& address) {
    if (!IsWebAddress(address)) {
        log_.Error("App: Browser: not an http or https address; nothing is opened");
        return;
    }
    opened_.push_back(address);
}

}  // namespace vortello
