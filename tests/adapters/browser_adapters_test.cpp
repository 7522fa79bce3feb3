// The browsers' address check: only web addresses reach the system, anything else is refused and
// logged without a process ever being started for it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "adapters/capturing_log.h"
#include "adapters/recording_browser.h"
#include "adapters/system_browser.h"
#include "adapters/web_address.h"

namespace vortello {
namespace {

// An address together with the verdict expected for it; the checker test and the system browser
// test share these cases, so both must agree on every one.
struct AddressCase {
    std::string address;
    bool web;
};

// The case with the zero byte passes its length, 25 characters of address plus 2, because a string
// built without it would end at the zero byte and become a valid address. The last case is 3025
// characters long and otherwise well formed, so only its length can get it refused.
const std::vector<AddressCase> kAddresses = {
    {"https://vortello.example/", true},
    {"http://fans.vortello.example/page?from=menu#top", true},
    {"HTTPS://Vortello.Example/Shop", true},
    {"https://vortello.example", true},
    {"", false},
    {"vortello.example", false},
    {"file:///etc/passwd", false},
    {"javascript:alert(1)", false},
    {"mailto:team@vortello.example", false},
    {"market://details?id=vortello", false},
    {"--help", false},
    {"https://", false},
    {"https:///path-without-host", false},
    {"http:/vortello.example", false},
    {"https://vortello.example/a b", false},
    {"https://vortello.example/\n--new-window", false},
    {"https://vortello.example/\tx", false},
    {std::string("https://vortello.example/\0x", 27), false},
    {"https://vortello.example/" + std::string(3000, 'a'), false},
};

TEST(WebAddressTest, OnlyHttpAndHttpsAddressesWithAHostAndNoBlanksPass) {
    for (const AddressCase& c : kAddresses) EXPECT_EQ(IsWebAddress(c.address), c.web) << c.address;
}

TEST(SystemBrowserTest, HandsOnlyWebAddressesToTheSystemEachAsGivenAndRefusesTheRestInTheLog) {
    for (const AddressCase& c : kAddresses) {
        // The log, list and browser are new for each case, so an error or a start left by an
        // earlier address cannot satisfy the checks for this one.
        CapturingLog log;
        std::vector<std::string> started;
        SystemBrowser browser(log, [&started](const std::string& address) {
            started.push_back(address);
            return true;
        });
        browser.Open(c.address);
        // Comparing the whole list also catches an address that was altered or started twice.
        EXPECT_EQ(started, c.web ? std::vector<std::string>{c.address} : std::vector<std::string>{})
            << c.address;
        EXPECT_EQ(log.Contains(LogLevel::Error, "App: Browser: not an http or https address"), !c.web)
            << c.address;
    }
}

TEST(SystemBrowserTest, ABrowserThatCannotBeStartedOrIsMissingIsLoggedAsAnError) {
    CapturingLog log;
    SystemBrowser failing(log, [](const std::string&) { return false; });
    failing.Open("https://vortello.example/");
    EXPECT_TRUE(log.Contains(LogLevel::Error, "App: Browser: the system's browser could not be started"));

    // An empty function stands for a device without a browser, which has its own message, distinct
    // from a launcher that returns false.
    SystemBrowser missing(log, {});
    missing.Open("https://vortello.example/");
    EXPECT_TRUE(
        log.Contains(LogLevel::Error, "App: Browser: this device has no browser to open the page in"));
}

// The same address is opened twice around a refused one, which shows that repeats are kept and
// that a refusal does not stop later recording.
TEST(RecordingBrowserTest, KeepsWhatARealBrowserWouldHaveOpenedAndRefusesWhatItWouldRefuse) {
    CapturingLog log;
    RecordingBrowser browser(log);
    browser.Open("https://vortello.example/");
    browser.Open("javascript:alert(1)");
    browser.Open("https://vortello.example/");
    EXPECT_EQ(browser.Opened(),
              (std::vector<std::string>{"https://vortello.example/", "https://vortello.example/"}));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "App: Browser: not an http or https address"));
}

}  // namespace
}  // namespace vortello
