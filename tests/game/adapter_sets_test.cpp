/*
 * Checks the desktop and test adapter sets by building them over settings held in memory or in a
 * temporary folder and observing them through the services they hand out. Some tests use the
 * services directly and drain the main loop themselves, while those about the clock and the cloud
 * file wrap the set in a GameRuntime and advance it frame by frame. Persistence is tested by
 * building a set, destroying it and building another on the same settings file. Answers to sign-in
 * and push registration come through callbacks, so the main loop must be drained before they are
 * read.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "adapters/capturing_log.h"
#include "adapters/file_settings.h"
#include "adapters/memory_settings.h"
#include "adapters/system_account.h"
#include "adapters/system_clock.h"
#include "adapters/temporary_folder.h"
#include "game/desktop_adapters.h"
#include "game/game_runtime.h"
#include "game/test_adapters.h"
#include "menus/main_menu.h"

namespace vortello::game {
namespace {

// Takes eight values from a wide range, so two unrelated generators matching by chance is
// practically impossible. Drawing advances the generator, so a comparison needs sets that have
// drawn equally often before.
std::vector<int> Draws(Random& random) {
    std::vector<int> draws;
    for (int i = 0; i < 8; ++i) draws.push_back(random.Range(0, 1'000'000'000));
    return draws;
}

// The result is signed: negative when `a` is behind `b`. EXPECT_NEAR around zero therefore catches
// a clock that lags as well as one that runs ahead.
double SecondsApart(LocalTime a, LocalTime b) {
    return std::chrono::duration<double>(a - b).count();
}

TEST(DesktopAdaptersTest, TheGameClockFollowsRealTimeAfterAStall) {
    DesktopAdapters adapters({}, std::make_unique<MemorySettings>());
    GameRuntime runtime(adapters);
    runtime.Frames(3);
    // A dragged window or a slow disk: the pacer drops the steps it missed.
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    runtime.Frame();
    // A clock that lost the stall would be about 0.4 s behind here, well outside the 0.15 s
    // tolerance, which only has to absorb frame timing.
    EXPECT_NEAR(SecondsApart(runtime.Service().clock->LocalNow(), SystemClock().LocalNow()), 0.0, 0.15);
}

TEST(DesktopAdaptersTest, EachRunDrawsItsOwnRandomness) {
    DesktopAdapters one({}, std::make_unique<MemorySettings>());
    DesktopAdapters other({}, std::make_unique<MemorySettings>());
    EXPECT_NE(Draws(*one.Service().random), Draws(*other.Service().random));
    EXPECT_NE(one.Service().crypto->SecureRandomBytes(16), other.Service().crypto->SecureRandomBytes(16));
}

TEST(DesktopAdaptersTest, AGivenSeedRepeatsTheGamesChoicesButNotTheSecureBytes) {
    DesktopAdapters one({.seed = 42}, std::make_unique<MemorySettings>());
    DesktopAdapters other({.seed = 42}, std::make_unique<MemorySettings>());
    EXPECT_EQ(Draws(*one.Service().random), Draws(*other.Service().random));
    // The seed must not reach the secure bytes, otherwise anyone knowing it could predict them.
    EXPECT_NE(one.Service().crypto->SecureRandomBytes(16), other.Service().crypto->SecureRandomBytes(16));
}

TEST(DesktopAdaptersTest, TheLogAndEventsStayBounded) {
    DesktopAdapters adapters({}, std::make_unique<MemorySettings>());
    // Writing three times the limit forces old entries out. The exact size checked below would
    // also fail if the log were emptied on reaching its limit.
    for (std::size_t i = 0; i < 3 * DesktopAdapters::kKeptLogLines; ++i) adapters.Service().log->Info("App: Test: line");
    for (std::size_t i = 0; i < 3 * DesktopAdapters::kKeptEvents; ++i) adapters.Service().analytics->LogEvent("e", {});
    EXPECT_EQ(adapters.Lines().Lines().size(), DesktopAdapters::kKeptLogLines);
    EXPECT_EQ(adapters.Events().Events().size(), DesktopAdapters::kKeptEvents);
}

TEST(DesktopAdaptersTest, TheScreenIsTheWholeWindowAndPagesGoToThePresentersOpenerOnlyAsWebAddresses) {
    std::vector<std::string> opened;
    DesktopAdapters::Options options;
    // The opener holds a reference to `opened`, which is declared before the adapters and so
    // outlives them.
    options.openInBrowser = [&opened](const std::string& address) {
        opened.push_back(address);
        return true;
    };
    DesktopAdapters adapters(std::move(options), std::make_unique<MemorySettings>());
    const ScreenArea& screen = *adapters.Service().screenArea;
    EXPECT_EQ(screen.Width(), 1920);
    EXPECT_EQ(screen.Safe(), (SafeArea{0.0f, 0.0f, 1920.0f, 1080.0f}));
    adapters.Service().browser->Open("https://vortello.example/");
    adapters.Service().browser->Open("file:///etc/passwd");
    // Comparing the whole list proves both halves: the https address arrived once, and the file
    // address never reached the opener.
    EXPECT_EQ(opened, std::vector<std::string>{"https://vortello.example/"});
}

TEST(DesktopAdaptersTest, ThePushTokenIsKeptInTheSettingsFileAcrossRuns) {
    TemporaryFolder folder("vortello-push");
    // Each call stands for one run of the game: the set is destroyed on return, and only the
    // settings file in the shared folder carries over to the next call.
    const auto tokenOfARun = [&folder] {
        CapturingLog log;
        DesktopAdapters adapters({}, std::make_unique<FileSettings>(folder.Path() / "settings", log));
        std::string token;
        adapters.Service().push->Register([&token](const std::string& t) { token = t; }, nullptr);
        // The token is read only after the main loop has run its queued work, as the callback
        // writes it into this local variable.
        adapters.Service().mainLoop->Drain();
        return token;
    };
    const std::string first = tokenOfARun();
    // Without the length check, two runs that both returned an empty token would pass as equal.
    EXPECT_EQ(first.size(), 64u);
    EXPECT_EQ(tokenOfARun(), first);
}

// Signs in and runs the frames until the answer is in.
std::optional<SignInStatus> SignIn(AdapterSet& adapters) {
    // Stays empty if no answer comes within kAnswerFrames drains. An empty optional equals no
    // status, so the callers' comparisons then fail.
    std::optional<SignInStatus> answer;
    adapters.Service().gamesService->Authenticate(false, [&answer](SignInStatus status) { answer = status; });
    for (int i = 0; i < LocalGamesService::kAnswerFrames; ++i) adapters.Service().mainLoop->Drain();
    return answer;
}

TEST(DesktopAdaptersTest, ThePlayerIsTheSettingsFilesStableIdNamedAfterTheSystemAccount) {
    TemporaryFolder folder("vortello-games");
    const auto playerOfARun = [&folder] {
        CapturingLog log;
        DesktopAdapters adapters({}, std::make_unique<FileSettings>(folder.Path() / "settings", log));
        // Signing in comes first, so that LocalUser describes a signed-in player.
        EXPECT_EQ(SignIn(adapters), SignInStatus::Success);
        return adapters.Service().gamesService->LocalUser();
    };
    const GamesPlayer first = playerOfARun();
    EXPECT_EQ(first.name, SystemAccountName());
    EXPECT_EQ(first.id.size(), 21u);
    EXPECT_EQ(playerOfARun(), first);
}

TEST(TestAdaptersTest, TheGivenPlayerSignsInUntilTheConnectionGoesDown) {
    TestAdapters adapters({.player = {.id = "g7", .name = "Ada"}}, std::make_unique<MemorySettings>());
    // Going offline first and then online on the same set shows that a failed sign-in doesn't
    // block a later one.
    adapters.SetOnline(false);
    EXPECT_EQ(SignIn(adapters), SignInStatus::InternalError);
    adapters.SetOnline(true);
    EXPECT_EQ(SignIn(adapters), SignInStatus::Success);
    EXPECT_EQ(adapters.Service().gamesService->LocalUser(), (GamesPlayer{"g7", "Ada", true}));
}

TEST(TestAdaptersTest, AGameStartedOfflineCannotSignIn) {
    // Here the connection is down from construction, without any call to SetOnline.
    TestAdapters adapters({.online = false}, std::make_unique<MemorySettings>());
    EXPECT_EQ(SignIn(adapters), SignInStatus::InternalError);
}

TEST(DesktopAdaptersTest, ACloudFileThatIsNoDatabaseIsLeftAloneLoggedOnceAndShownOnce) {
    using namespace std::chrono_literals;
    TemporaryFolder folder("vortello-desktop-cloud");
    const auto file = folder.Path() / "cloud.db";
    const std::string words = "a file of words where the cloud database should be";
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the adapters open it.
    std::ofstream(file, std::ios::binary) << words;
    DesktopAdapters adapters({.seed = {}, .verbose = false, .cloudFile = file}, std::make_unique<MemorySettings>());
    GameRuntime runtime(adapters);
    // The store opens on its own thread; the frames go on meanwhile.
    for (int i = 0; i < 400 && (MainMenu::instance == nullptr || MainMenu::instance->messageTitle.empty()); ++i) {
        runtime.Frame();
        std::this_thread::sleep_for(5ms);
    }
    // The loop above stops at the first message, after at most 400 rounds with 5 ms sleeps, about
    // two seconds of waiting. These extra frames give a repeated report time to show up in the
    // count below.
    runtime.Frames(30);

    ASSERT_NE(MainMenu::instance, nullptr);
    EXPECT_EQ(MainMenu::instance->messageTitle, "Playing offline");
    EXPECT_NE(MainMenu::instance->messageText.find("not a SQLite database"), std::string::npos);
    int reasons = 0;
    // Each matching line adds one, however often the phrase occurs in it.
    for (const std::string& line : adapters.Lines().Lines()) reasons += line.find("not a SQLite database") != std::string::npos;
    EXPECT_EQ(reasons, 1);
    std::ifstream in(file, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), words);
}

TEST(TestAdaptersTest, ACloudFileThatIsNoDatabaseMeansPlayingOfflineAsOnTheDesktop) {
    TemporaryFolder folder("vortello-test-cloud");
    const auto file = folder.Path() / "cloud.db";
    const std::string words = "a file of words where the cloud database should be";
    std::ofstream(file, std::ios::binary) << words;
    TestAdapters adapters({.cloudFile = file}, std::make_unique<MemorySettings>());
    GameRuntime runtime(adapters);
    // A fixed number of frames without sleeping is enough here, unlike the desktop test, which has
    // to wait in real time for the store's thread.
    runtime.Frames(120);

    ASSERT_NE(MainMenu::instance, nullptr);
    EXPECT_EQ(MainMenu::instance->messageTitle, "Playing offline");
    EXPECT_NE(MainMenu::instance->messageText.find("not a SQLite database"), std::string::npos);
    const CapturingLog& log = adapters.CapturedLog();
    EXPECT_TRUE(log.Contains(LogLevel::Error,
                             "App: Firebase: Could not resolve all Firebase dependencies: UnavailableOther"));
    // Rules out a start that logs the failure and still goes on to report itself ready.
    EXPECT_FALSE(log.Contains(LogLevel::Info, "App: Firebase: Firebase is ready"));
    std::ifstream in(file, std::ios::binary);
    // Reading back in binary compares the exact bytes, so even a header written into the file
    // would be noticed.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), words);
}

}  // namespace
}  // namespace vortello::game
