#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>

#include "adapters/capturing_log.h"
#include "adapters/faulty_document_database.h"
#include "adapters/fixed_clock.h"
#include "adapters/local_apple_sign_in.h"
#include "adapters/local_ad_network.h"
#include "adapters/local_cloud_sign_in.h"
#include "adapters/local_crash_reporting.h"
#include "adapters/local_games_service.h"
#include "adapters/local_push_messaging.h"
#include "adapters/local_social_login.h"
#include "adapters/queued_main_loop.h"
#include "adapters/recording_analytics.h"
#include "adapters/recording_browser.h"
#include "adapters/recording_clipboard.h"
#include "adapters/recording_mail.h"
#include "adapters/recording_web_requests.h"
#include "adapters/remote_document_database.h"
#include "adapters/seeded_crypto.h"
#include "adapters/settable_screen_area.h"
#include "adapters/sqlite_document_database.h"
#include "adapters/temporary_folder.h"
#include "adapters/worker_thread.h"
#include "game/adapter_set.h"
#include "platform/local_settings.h"
#include "platform/random.h"

namespace vortello::game {

// Adapters for tests and the simulator: a device clock that moves with game time (60 frames are one
// second) and can be set, randomness from a seed, a log and analytics that keep everything for
// reading back, web requests that never leave the process, and a local sign-in, games service (its
// stable player id kept in the settings), push service (its token kept there too) and crash reporter
// that scripts can steer; the cloud is a real SQLite
// store in a temporary folder, behind a fault injector. Runs repeat exactly for the same seed and
// start time: before each frame the store and the background worker finish what was asked of them,
// so every answer comes in the frame after its request, as it would on an idle device.
class TestAdapters : public AdapterSet {
public:
    struct Options {
        std::uint64_t seed = 1;
        LocalTime startTime{};
        bool echoLog = false;  // also write log lines to stderr as they come
        bool keepLog = true;   // off for long runs whose log nobody reads
        std::filesystem::path cloudSeed = {};  // what a new cloud starts with; empty: nothing
        std::filesystem::path cloudFile = {};  // the cloud's file; empty: one in a temporary folder
        bool online = true;                    // false: no connection from the start
        LocalGamesProfile player = {};         // default: the settings' stable id, named "Player"
        // false: the cloud and the background work answer whenever their workers are done, as on a
        // device, instead of in the frame after the request (benchmarks of long reads in play).
        bool answersInNextFrame = true;
        // The shared server's address; empty: the embedded cloud in `cloudFile`. The server's answers
        // come in the frame after the request too, as the frame waits for them (no player's frame does).
        std::string cloudServer = {};
    };

    // The settings store is the caller's choice (in memory for tests, a file for the simulator).
    TestAdapters(Options options, std::unique_ptr<LocalSettings> settings);

    void BeforeFrame(double frameSeconds) override;

    // Sets the device clock; it runs on from there with the frames.
    void SetDeviceTime(LocalTime now);
    void AdvanceDeviceTime(LocalTime::duration by) { SetDeviceTime(DeviceTime() + by); }
    LocalTime DeviceTime() const { return clock_.LocalNow(); }
    CapturingLog& CapturedLog() { return log_; }
    const CapturingLog& CapturedLog() const { return log_; }
    RecordingAnalytics& Analytics() { return analytics_; }
    const RecordingAnalytics& Analytics() const { return analytics_; }
    QueuedMainLoop& MainLoop() { return mainLoop_; }
    LocalSettings& Settings() { return *settings_; }
    RecordingWebRequests& WebRequests() { return webRequests_; }
    RecordingMail& Mail() { return mail_; }
    LocalCloudSignIn& CloudSignIn() { return cloudSignIn_; }
    LocalPushMessaging& Push() { return push_; }
    LocalGamesService& GamesService() { return gamesService_; }
    LocalCrashReporting& CrashReports() { return crashReporting_; }
    RecordingBrowser& Browser() { return browser_; }
    // The device screen: whole by default; tests and the simulator give it notches and turn it.
    SettableScreenArea& Screen() { return screen_; }
    LocalSocialLogin& SocialLogin() { return socialLogin_; }
    LocalAppleSignIn& AppleSignIn() { return appleSignIn_; }
    // The two advertisement networks, scripted; their advertisements close themselves after the reward.
    LocalAdUnitNetwork& FirstAds() { return firstAds_; }
    LocalAdMediationNetwork& SecondAds() { return secondAds_; }
    const RecordingClipboard& RecordedClipboard() const { return clipboard_; }
    // The cloud the game uses; faults set here reach every component's operations.
    FaultyDocumentDatabase& Cloud() { return cloud_; }
    SqliteDocumentDatabase& CloudStore() { return cloudStore_; }
    const std::filesystem::path& CloudFile() const { return cloudFile_; }
    // The connection going down or coming up: while down, database operations, web requests, mail and
    // sign-ins fail Offline (games service sign-ins InternalError), and the network reads as not
    // reachable.
    void SetOnline(bool online);
    bool Online() const { return online_; }

private:
    FixedClock clock_;
    LocalTime clockBase_;
    double secondsSinceClockBase_ = 0.0;
    CapturingLog log_;
    RecordingAnalytics analytics_;
    SeededCrypto crypto_;
    QueuedMainLoop mainLoop_;
    Random random_;
    std::unique_ptr<LocalSettings> settings_;
    RecordingWebRequests webRequests_;
    RecordingMail mail_;
    // Checks the store itself, not the fault injector: a damaged file means offline, as on the desktop.
    LocalCloudSignIn cloudSignIn_;
    LocalPushMessaging push_;
    LocalGamesService gamesService_;
    LocalCrashReporting crashReporting_;
    RecordingBrowser browser_{log_};
    SettableScreenArea screen_;
    LocalSocialLogin socialLogin_;
    LocalAppleSignIn appleSignIn_;
    LocalAdUnitNetwork firstAds_;
    LocalAdMediationNetwork secondAds_;
    RecordingClipboard clipboard_;
    // After the main loop and the log, which it posts to and writes while it finishes.
    WorkerThread worker_;
    TemporaryFolder cloudFolder_;
    std::filesystem::path cloudFile_;
    bool online_ = true;
    bool answersInNextFrame_ = true;
    // After the main loop and the log: it still posts while it closes.
    SqliteDocumentDatabase cloudStore_;
    std::unique_ptr<RemoteDocumentDatabase> remote_;
    FaultyDocumentDatabase cloud_;
};

}  // namespace vortello::game
