// The outside services of the test adapter set, as the game's components reach them.
#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/component.h"
#include "support/test_world.h"

namespace vortello::game {
namespace {

using namespace std::chrono_literals;

// Throws on every update, so each frame gives exactly one failure to count.
class Thrower : public engine::ComponentOf<Thrower> {
public:
    // The name goes into the log line for the failure, "App: Thrower: Update failed: boom".
    std::string_view TypeName() const override { return "Thrower"; }
    void Update() override { throw std::runtime_error("boom"); }
};

// Four answers from three services are requested within one frame. None may arrive during its own
// call, and all must arrive in the next frame in the order they were asked for, so components can
// rely on not being called back in the middle of a request.
TEST(OnlineServicesTest, EveryServiceAnswersOnTheWorldsMainLoopInTheNextFrame) {
    testing::TestWorld world;
    Services& services = world.Service();
    std::vector<std::string> got;
    std::string token;
    services.push->Register(
        [&](const std::string& t) {
            token = t;
            got.push_back("token");
        },
        [&](const PushMessage& message) { got.push_back("message " + message.title); });
    world.Adapters().Push().Inject({.from = "relay", .title = "Your Reward Has Landed!", .body = ""});
    services.cloudSignIn->SignInAnonymously([&](Status signedIn) { got.push_back(signedIn.Ok() ? "signed in" : "failed"); });
    services.webRequests->Head("https://probe.example/", 5s, [&](Result<int> status) {
        got.push_back(status.Ok() ? "probe " + std::to_string(status.Value()) : "probe failed");
    });
    // Nothing has called back yet, although the push message was already injected.
    EXPECT_TRUE(got.empty());

    world.Frame();
    const std::vector<std::string> expected{"token", "message Your Reward Has Landed!", "signed in", "probe 200"};
    EXPECT_EQ(got, expected);
    // The token is compared with what the callback received, so the test does not depend on its
    // text.
    EXPECT_EQ(world.Settings().GetString("PushToken"), token);
    EXPECT_EQ(world.Adapters().WebRequests().Requests().size(), 1u);
}

// Before reporting is switched on a failure is only logged. Afterwards each failing frame adds a
// report: two frames give two, and the earlier failure is not reported late. The throwing
// component keeps being updated.
TEST(OnlineServicesTest, AFailureNoComponentCaughtIsLoggedAndReportedOnceReportingIsOn) {
    testing::TestWorld world;
    world.Scene().CreateObject("Faulty").AddComponent<Thrower>();
    world.Frame();
    const std::string line = "App: Thrower: Update failed: boom";
    EXPECT_TRUE(world.Adapters().CapturedLog().Contains(LogLevel::Error, line));
    EXPECT_EQ(world.Adapters().CrashReports().FatalReportCount(), 0);

    world.Service().crashReporting->ReportUncaughtExceptionsAsFatal();
    world.Frames(2);
    EXPECT_EQ(world.Adapters().CrashReports().FatalReportCount(), 2);
    EXPECT_EQ(world.Adapters().CrashReports().LatestFatalReport(), line);
}

}  // namespace
}  // namespace vortello::game
