#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>

#include "adapters/curl_mail.h"
#include "adapters/curl_web_requests.h"
#include "adapters/local_apple_sign_in.h"
#include "adapters/local_ad_network.h"
#include "adapters/local_cloud_sign_in.h"
#include "adapters/local_crash_reporting.h"
#include "adapters/local_games_service.h"
#include "adapters/local_push_messaging.h"
#include "adapters/local_social_login.h"
#include "adapters/openssl_crypto.h"
#include "adapters/queued_main_loop.h"
#include "adapters/recording_analytics.h"
#include "adapters/recording_clipboard.h"
#include "adapters/remote_document_database.h"
#include "adapters/ring_log.h"
#include "adapters/settable_screen_area.h"
#include "adapters/sqlite_document_database.h"
#include "adapters/system_browser.h"
#include "adapters/system_clock.h"
#include "adapters/worker_thread.h"
#include "game/adapter_set.h"
#include "platform/local_settings.h"
#include "platform/random.h"

namespace vortello::game {

// Adapters for players: the device's real clock (days and boost end dates follow real time, however
// the frames were paced), OpenSSL's random source, a bounded log and a bounded event record, so a
// long session's memory stays flat; web requests through libcurl; the embedded cloud (a SQLite file)
// with its local sign-in, whose dependency check tells the game when that file cannot be used; a
// local games service whose player has the settings file's stable id and the system account's name;
// a local push service whose device token is kept in the settings file, and a crash reporter that
// writes to the log; a local social login that asks the player on the game's own sign-in panel, and no
// Apple sign-in, as on any device that is not Apple's.
class DesktopAdapters : public AdapterSet {
public:
    struct Options {
        // Seeds the game's pseudo-random choices (walls, gifts) for repeatable screenshot runs; by
        // default they are seeded from the secure random source. Secure randomness is never seeded.
        std::optional<std::uint64_t> seed;
        bool verbose = false;  // every log line to stderr; otherwise warnings and errors only
        std::filesystem::path cloudFile = ":memory:";  // the cloud database ("cloud.db" in the data folder)
        std::filesystem::path cloudSeed = {};          // what a new one starts with
        // How the presenter opens a web page in the system's browser; none: pages are not opened.
        SystemBrowser::Opener openInBrowser = {};
        // The presenter's system clipboard; without one, copies are only kept in the process.
        Clipboard* clipboard = nullptr;
        // The shared server's address (the deployment's CLOUD_SERVER_ADDRESS); empty: the embedded
        // cloud in `cloudFile`.
        std::string cloudServer = {};
    };

    DesktopAdapters(Options options, std::unique_ptr<LocalSettings> settings);

    void BeforeFrame(double frameSeconds) override;
    void Attach(engine::Scene& scene) override;

    const RingLog& Lines() const { return log_; }
    const RecordingAnalytics& Events() const { return analytics_; }
    const SqliteDocumentDatabase& Cloud() const { return cloud_; }
    LocalSettings& Settings() { return *settings_; }
    // The house advertisements the presenter draws; the player's close control calls Close.
    LocalAdUnitNetwork& FirstAds() { return firstAds_; }
    LocalAdMediationNetwork& SecondAds() { return secondAds_; }

    static constexpr std::size_t kKeptLogLines = 2000;
    static constexpr std::size_t kKeptEvents = 500;

private:
    SystemClock clock_;
    RingLog log_;
    RecordingAnalytics analytics_;
    OpenSslCrypto crypto_;
    QueuedMainLoop mainLoop_;
    Random random_;
    std::unique_ptr<LocalSettings> settings_;
    CurlWebRequests webRequests_;
    // After the main loop and the log: it still posts while it closes.
    SqliteDocumentDatabase cloud_;
    std::unique_ptr<RemoteDocumentDatabase> remote_;
    LocalCloudSignIn cloudSignIn_;
    LocalPushMessaging push_;
    LocalGamesService gamesService_;
    LocalCrashReporting crashReporting_;
    LocalAdUnitNetwork firstAds_;
    LocalAdMediationNetwork secondAds_;
    RecordingClipboard keptClipboard_;
    WorkerThread worker_;
    SystemBrowser browser_;
    // The window is all the game's: the canvas letterboxes into it, nothing covers it.
    SettableScreenArea screen_;
    LocalSocialLogin socialLogin_;
    LocalAppleSignIn appleSignIn_;
    // After the main loop and the log, which its worker posts to and writes.
    CurlMail mail_;
};

}  // namespace vortello::game
