// Push notices sent through the relay: the form, where it goes, and what is logged of it.
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "adapters/curl_web_requests.h"
#include "cloud_world.h"
#include "progress/configuration.h"

namespace vortello::testing {
namespace {

using namespace std::chrono_literals;

// Letters and digits only, so it stands in the path unchanged and the tests can compare the
// address as it is.
constexpr const char* kToken = "QUJDREVGR0hJSktMTU5PUFFSU1RVVldYWVphYmNk";

// A failed ASSERT leaves this function and not the calling test, which would run on with the
// settings it had; the first error text is added to the failure.
void UseRelay(const std::string& address, const std::string& token) {
    std::vector<std::string> errors;
    ASSERT_TRUE(Configuration::ApplyDeploymentSettings(
        {{"RELAY_BASE_ADDRESS", address}, {"RELAY_ACCESS_TOKEN", token}}, &errors))
        << (errors.empty() ? "" : errors.front());
}

// Looks for a part of a line, so a token is found in the middle of a longer message or address
// too.
bool AnyLineHas(const std::vector<std::string>& lines, const std::string& part) {
    for (const std::string& line : lines) {
        if (line.find(part) != std::string::npos) return true;
    }
    return false;
}

TEST(RelayNoticeTest, AnEmptyRecipientStillSendsTheFormToTheRelaysRewardsPath) {
    CloudWorld cloud;
    cloud.world.Frame();
    UseRelay("https://relay.example.org", kToken);
    auto& relay = cloud.world.Adapters().WebRequests();
    // Held so that the routine can be looked at while it waits. It is called before the start,
    // because StartRoutine sends the request right away.
    relay.HoldNext();
    cloud.Firebase().StartRoutine(
        cloud.Firebase().NotifyPlayer("", "Your Reward Has Landed!", "Open the game."));

    // No frame has run since StartRoutine, so the form must go out in the routine's first step.
    const auto sent = relay.Requests();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].method, "POST");
    EXPECT_EQ(sent[0].url, std::string("https://relay.example.org/rewards/") + kToken);
    const WebForm form{
        {"recipientId", ""}, {"title", "Your Reward Has Landed!"}, {"message", "Open the game."}};
    EXPECT_EQ(sent[0].fields, form);
    EXPECT_EQ(sent[0].timeout, WebRequests::kDefaultTimeout) << "no time-out of its own";
    EXPECT_TRUE(cloud.world.Logged("App: Notification: Notification send start: "));

    // The routine waits for the answer, over as many frames as it takes.
    cloud.world.Frames(5);
    // Five frames without an answer must neither end the routine nor log a success.
    EXPECT_FALSE(cloud.world.Logged("App: Notification: Notification sent!"));
    relay.CompleteHeld(200);
    cloud.world.Frames(2);
    EXPECT_TRUE(cloud.world.Logged("App: Notification: Notification sent!"));
    EXPECT_FALSE(AnyLineHas(cloud.world.Logs(), kToken)) << "the token is never logged";
}

TEST(RelayNoticeTest, AFailedSendIsOnlyLoggedAndATokenOfAnyBase64StaysOnePathSegment) {
    CloudWorld cloud;
    cloud.world.Frames(10);  // the start-up's connectivity probe has come and gone
    // Holds the three characters of base64 that need escaping in a path: "ab+/" becomes "ab%2B%2F"
    // and "==" becomes "%3D%3D". An unescaped slash would split the token into two path segments.
    const std::string token = "ab+/QUJDREVGR0hJSktMTU5PUFFSU1RVVldYWV==";
    UseRelay("https://relay.example.org", token);
    auto& relay = cloud.world.Adapters().WebRequests();
    // Drops what the start-up sent, so that the counts below are of the notice's requests alone.
    relay.TakeRequests();
    relay.AnswerNext(Fail(FailureKind::Refused, "HTTP status 500"));
    cloud.Firebase().StartRoutine(cloud.Firebase().NotifyPlayer("player-8", "t", "m"));
    cloud.world.Frames(3);

    ASSERT_EQ(relay.Requests().size(), 1u);
    EXPECT_EQ(relay.Requests()[0].url,
              "https://relay.example.org/rewards/ab%2B%2FQUJDREVGR0hJSktMTU5PUFFSU1RVVldYWV%3D%3D");
    EXPECT_TRUE(cloud.world.Adapters().CapturedLog().Contains(
        LogLevel::Error, "App: Notification: Error during send: HTTP status 500"));
    EXPECT_FALSE(cloud.world.Logged("App: Notification: Notification sent!"));
    EXPECT_EQ(relay.Requests().size(), 1u) << "no retry";
    // The part searched for leaves out the characters that are escaped, so it would be found in
    // the raw token and in the escaped address alike.
    EXPECT_FALSE(AnyLineHas(cloud.world.Logs(), "QUJDREVGR0hJSktMTU5PUFFSU1RVVldYWV"))
        << "the token is never logged";
}

// The built-in relay address is a placeholder that never resolves: a deployment without a relay of
// its own says so once, at info level, instead of an error for every notice.
TEST(RelayNoticeTest, ARelayThatIsNotSetUpIsSaidOnceAtInfoLevel) {
    CloudWorld cloud;
    cloud.world.Frames(10);
    auto& relay = cloud.world.Adapters().WebRequests();
    relay.TakeRequests();
    // UseRelay is not called here, so the built-in address is in use, and each of the three sends
    // gets the answer of a host that can't be resolved.
    relay.AnswerAll(Fail(FailureKind::Offline, "Could not resolve host"));
    for (int i = 0; i < 3; ++i) cloud.Firebase().StartRoutine(cloud.Firebase().NotifyPlayer("player-8", "t", "m"));
    cloud.world.Frames(3);

    EXPECT_EQ(relay.Requests().size(), 3u) << "each notice is still sent";
    // Three starts against one info line: the sends go on as before, and only the report of the
    // failure is held to once.
    EXPECT_EQ(CountLines(cloud.world.Logs(), "App: Notification: Notification send start: player-8"), 3);
    EXPECT_EQ(CountLines(cloud.world.Logs(), "the notification relay is not set up"), 1);
    EXPECT_TRUE(cloud.world.Adapters().CapturedLog().Contains(LogLevel::Info, "the notification relay is not set up"));
    EXPECT_FALSE(cloud.world.Logged("App: Notification: Error during send"));
}

// A relay on loopback, reached through the real web-request adapter.
class LocalRelay {
public:
    // The parameters are sorted by key, so the order in which the form was written does not show
    // in the comparison.
    struct Received {
        std::string method;
        std::string path;
        std::multimap<std::string, std::string> params;
    };

    LocalRelay() {
        // Runs on a thread of the server while the test reads through Seen(), hence the lock. The
        // pattern takes any token, and the test checks the path itself.
        server_.Post("/rewards/.*", [this](const httplib::Request& request, httplib::Response& response) {
            std::lock_guard lock(mutex_);
            received_.push_back({request.method, request.path, request.params});
            response.status = 200;
        });
        // Bound here and not in the thread, so the port is known by the time the constructor
        // returns and Address() can be called at once. A free port is picked by the system, which
        // keeps parallel runs apart.
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
    }
    ~LocalRelay() {
        // stop() makes listen_after_bind return; without it the join would wait for ever. The join
        // is needed because destroying a thread that is still joinable ends the program.
        server_.stop();
        thread_.join();
    }
    std::string Address() const { return "http://127.0.0.1:" + std::to_string(port_); }
    // Returns a copy made under the lock, so the caller can read it while the server goes on.
    std::vector<Received> Seen() {
        std::lock_guard lock(mutex_);
        return received_;
    }

private:
    std::mutex mutex_;
    std::vector<Received> received_;
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
};

TEST(RelayNoticeTest, TheFormReachesARealRelay) {
    LocalRelay relay;
    CloudWorld cloud;
    CurlWebRequests web(*cloud.world.Service().mainLoop, cloud.world.Adapters().CapturedLog());
    // The service holds a plain pointer to a local object. It is set before the first frame, so
    // the whole run goes through the real adapter.
    cloud.world.Service().webRequests = &web;
    cloud.world.Frame();
    UseRelay(relay.Address(), kToken);
    cloud.Firebase().StartRoutine(
        cloud.Firebase().NotifyPlayer("", "Your friend did it!", "They used your code."));
    // The answer comes over a real connection, so frames alone could run out before it arrives.
    // With 5 ms of sleep after each frame, the 400 passes allow about two seconds.
    for (int i = 0; i < 400 && !cloud.world.Logged("App: Notification: Notification sent!"); ++i) {
        cloud.world.Frame();
        std::this_thread::sleep_for(5ms);
    }
    // Put back before the first ASSERT, which may leave the test early. web is declared after
    // cloud and so is destroyed first, and the world would otherwise be torn down with a pointer
    // to an adapter that is gone.
    cloud.world.Service().webRequests = &cloud.world.Adapters().WebRequests();

    ASSERT_TRUE(cloud.world.Logged("App: Notification: Notification sent!"));
    const auto seen = relay.Seen();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].method, "POST");
    EXPECT_EQ(seen[0].path, std::string("/rewards/") + kToken);
    // Written in key order, as the multimap keeps them; the empty recipient must arrive as a field
    // with an empty value and not be dropped.
    const std::multimap<std::string, std::string> fields{
        {"message", "They used your code."}, {"recipientId", ""}, {"title", "Your friend did it!"}};
    EXPECT_EQ(seen[0].params, fields);
}

}  // namespace
}  // namespace vortello::testing
