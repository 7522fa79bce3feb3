#pragma once

#include <string>
#include <vector>

#include "platform/log.h"
#include "platform/web_browser.h"

namespace vortello {

// The browser of tests and the simulator: nothing is opened, the addresses a real browser would have
// been given are kept to be read back. Refuses what the desktop browser refuses. Main thread only.
class RecordingBrowser : public WebBrowser {
public:
    explicit RecordingBrowser(Log& log) : log_(log) {}

    void Open(const std::string& address) override;

    const std::vector<std::string>& Opened() const { return opened_; }

private:
    Log& log_;
    std::vector<std::string> opened_;
};

}  // namespace vortello
