#pragma once

#include <functional>
#include <string>

#include "platform/log.h"
#include "platform/web_browser.h"

namespace vortello {

// The desktop's browser. Only http and https addresses go to the system; anything else is refused
// with an error line and never reaches it. The presenter supplies the way to the system's browser
// (the desktop game: SDL's URL opener, which starts the desktop's handler without a shell); it
// answers whether the browser could be started. Main thread only.
class SystemBrowser : public WebBrowser {
public:
    using Opener = std::function<bool(const std::string& address)>;

    // Without an opener nothing can be opened; each address is then refused with a log line.
    SystemBrowser(Log& log, Opener open) : log_(log), open_(std::move(open)) {}

    void Open(const std::string& address) override;

private:
    Log& log_;
    Opener open_;
};

}  // namespace vortello
