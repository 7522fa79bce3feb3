#pragma once

#include <string>

namespace vortello {

// The device's web browser: the game's own web pages are opened there.
//
// Called on the main thread. `Open` returns at once and never waits for the browser; nothing comes
// back. The address comes from the remote game variables, so it is outside input: adapters open
// only http and https addresses and refuse anything else with a log line.
class WebBrowser {
public:
    virtual ~WebBrowser() = default;

    virtual void Open(const std::string& address) = 0;
};

}  // namespace vortello
