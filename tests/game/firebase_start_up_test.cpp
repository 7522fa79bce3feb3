// The backend's start-up and push messages, in the whole game.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "cloud_world.h"
#include "menus/main_menu.h"

namespace vortello::testing {
namespace {

// Keeps only the backend's own lines, in their logged order, so that other parts of the game can
// log in between without upsetting the comparison.
std::vector<std::string> FirebaseLines(const std::vector<std::string>& lines) {
    std::vector<std::string> kept;
    std::copy_if(lines.begin(), lines.end(), std::back_inserter(kept),
                 [](const std::string& line) { return line.starts_with("App: Firebase: "); });
    return kept;
}

TEST(FirebaseStartUpTest, SignsInThenChecksThenIsReadyWithReportingAndPushOn) {
    CloudWorld cloud;
    EXPECT_FALSE(cloud.Firebase().isInitialized);
    // StartBackend stops at the first frame that finds the backend initialized. The check for a
    // still empty token below depends on that, as one more frame fills it in.
    cloud.StartBackend();

    const std::vector<std::string> expected{"App: Firebase: Awake!",
                                            "App: Firebase: User signed in successfully",
                                            "App: Firebase: Firebase is ready"};
    const std::vector<std::string> lines = FirebaseLines(cloud.world.Logs());
    // The next check builds a range of three lines from the start of this list, so a shorter list
    // has to end the test here.
    ASSERT_GE(lines.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 3), expected) << "then the first loads";
    EXPECT_TRUE(cloud.world.Adapters().CrashReports().ReportsFatal());
    EXPECT_EQ(cloud.world.Adapters().CloudSignIn().SignInCount(), 1);
    EXPECT_EQ(cloud.world.Adapters().CloudSignIn().DependencyCheckCount(), 1);

    // The token comes a frame after the handlers are registered.
    EXPECT_EQ(cloud.Firebase().firebaseToken, "");
    cloud.world.Frame();
    EXPECT_EQ(cloud.Firebase().firebaseToken, cloud.world.Settings().GetString("PushToken"));
    EXPECT_FALSE(cloud.Firebase().firebaseToken.empty());

    // The sender is what the log line shows, joined straight to the fixed text with no space:
    // "Message received" and "relay-7" give "Message receivedrelay-7".
    cloud.world.Adapters().Push().Inject({.from = "relay-7", .title = "Your Reward Has Landed!", .body = ""});
    cloud.world.Frame();
    EXPECT_TRUE(cloud.world.Logged("Message receivedrelay-7"));
}

// One way for the start to fail. An empty signIn lets the sign-in succeed, and dependencyChecks is
// 0 for the failed sign-ins because the check only follows a successful one.
struct FailedStartCase {
    const char* name;
    std::optional<Failure> signIn;
    DependencyStatus dependencies;
    const char* errorLine;
    int dependencyChecks;
};

// Each case gets a world of its own, so a failure armed or a count reached in one cannot leak into
// the next.
TEST(FirebaseStartUpTest, AFailedStartLeavesTheBackendUnusedForTheRun) {
    const std::vector<FailedStartCase> cases = {
        {"sign-in cancelled", Fail(FailureKind::Cancelled, "called off"), DependencyStatus::Available,
         "App: Firebase: SignInAnonymouslyAsync was canceled.", 0},
        {"sign-in failed", Fail(FailureKind::Offline, "no network"), DependencyStatus::Available,
         "App: Firebase: SignInAnonymouslyAsync encountered an error: no network", 0},
        {"dependencies missing", std::nullopt, DependencyStatus::UnavailableMissing,
         "App: Firebase: Could not resolve all Firebase dependencies: UnavailableMissing", 1},
    };
    for (const FailedStartCase& c : cases) {
        SCOPED_TRACE(c.name);
        CloudWorld cloud({.cloudSignInFailure = c.signIn, .cloudDependencies = c.dependencies});
        // Armed before the game could use the store: it stays armed only if nothing ever asks.
        cloud.Faults().FailNext(1, FailureKind::Refused);
        // Far more frames than a good start needs, which gives a retry, a late load or a
        // games-service sign-in the time to show up in the counts below.
        cloud.world.Frames(120);

        EXPECT_FALSE(cloud.Firebase().isInitialized);
        EXPECT_TRUE(cloud.world.Adapters().CapturedLog().Contains(LogLevel::Error, c.errorLine));
        EXPECT_FALSE(cloud.world.Logged("App: Firebase: Firebase is ready"));
        EXPECT_EQ(cloud.world.Adapters().CloudSignIn().SignInCount(), 1) << "never retried";
        EXPECT_EQ(cloud.world.Adapters().CloudSignIn().DependencyCheckCount(), c.dependencyChecks);
        EXPECT_FALSE(cloud.world.Adapters().CrashReports().ReportsFatal());
        EXPECT_EQ(cloud.Firebase().firebaseToken, "") << "push is not registered";
        EXPECT_FALSE(cloud.world.Logged("===> APP: USER: UPDATE ACTION: Load game data"));
        EXPECT_EQ(cloud.world.Adapters().GamesService().SignInCount(), 0) << "nobody signs in without it";

        // The test's own read uses up the armed failure. Had the game asked first, the failure
        // would be spent and this read would get the store's normal answer.
        const auto probe = cloud.Await<Result<DocumentSnapshot>>([](DocumentDatabase& db, auto done) {
            db.Get({"users", "gameVariables"}, std::move(done));
        });
        ASSERT_FALSE(probe.Ok()) << "the game used the store";
        // The kind matters as well: Await itself answers Offline when the store stays silent, so
        // only Refused proves that the armed failure came back.
        EXPECT_EQ(probe.Error().kind, FailureKind::Refused);
    }
}

// A platform whose cloud database cannot be used, and knows why.
class UnusableCloud : public CloudSignIn {
public:
    // Both answers are posted to the main loop, so they arrive after the call has returned, as
    // those of a real service would. The loop is held by reference and must outlive this object.
    explicit UnusableCloud(MainLoop& loop) : loop_(loop) {}
    void SignInAnonymously(SignInCompletion done) override {
        // The sign-in succeeds on purpose: the start has to get as far as the dependency check,
        // whose failure is the one under test.
        loop_.Post([done] { done(Status(Done{})); });
    }
    void CheckAndFixDependencies(DependencyCompletion done) override {
        loop_.Post([done] { done(DependencyStatus::UnavailableOther); });
    }
    std::optional<std::string> DependencyProblem() const override {
        return "cloud.db is not a SQLite database";
    }

private:
    MainLoop& loop_;
};

TEST(FirebaseStartUpTest, AnUnusableCloudIsShownToThePlayerOnceAndTheGamePlaysOffline) {
    CloudWorld cloud;
    // The test set's own sign-in knows no such reason; the backend is made again on a platform that does.
    cloud.world.Scene().Destroy(cloud.Firebase());
    cloud.world.Frame();
    UnusableCloud unusable(*cloud.world.Service().mainLoop);
    // Swapped in before the new backend is made, so that its sign-in and dependency check go
    // through this object.
    cloud.world.Service().cloudSignIn = &unusable;
    cloud.world.Scene().CreateObject("Backend").AddComponent<FirebaseInterface>(&cloud.world.Service());
    cloud.world.Frames(3);

    EXPECT_FALSE(cloud.Firebase().isInitialized);
    EXPECT_TRUE(cloud.world.Adapters().CapturedLog().Contains(
        LogLevel::Error, "App: Firebase: Could not resolve all Firebase dependencies: UnavailableOther"));
    ASSERT_NE(MainMenu::instance, nullptr);
    EXPECT_EQ(MainMenu::instance->messageTitle, "Playing offline");
    // The reason from DependencyProblem is looked for inside the message, which may hold other
    // words around it.
    EXPECT_NE(MainMenu::instance->messageText.find("cloud.db is not a SQLite database"), std::string::npos);
    EXPECT_TRUE(cloud.world.IsActive("Menu/MessagePanel"));
}

}  // namespace
}  // namespace vortello::testing
