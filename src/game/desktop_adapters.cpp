/*
 * Builds the adapters a player's game runs on and publishes them to the components through the
 * `services_` pointers of the base class. The constructor wires the adapters to each other first
 * and fills in the pointers last. After that the runtime drives two hooks: `Attach` ties the set
 * to a scene, and `BeforeFrame` moves the advertisements on.
 */
#include "game/desktop_adapters.h"

#include <cstring>

#include "adapters/system_account.h"
#include "game/account_links_screen.h"

namespace vortello::game {

namespace {

// Takes exactly the eight bytes a 64-bit seed needs; their order does not matter, since every bit
// is random.
std::uint64_t SeedFrom(Crypto& crypto) {
    const Bytes bytes = crypto.SecureRandomBytes(sizeof(std::uint64_t));
    std::uint64_t seed = 0;
    std::memcpy(&seed, bytes.data(), sizeof seed);
    return seed;
}

}  // namespace

// Members are built in the order the class declares them, whatever the order here: `crypto_` must
// precede `random_`, and `settings_` those that dereference it. `settings` must therefore not be
// null.
DesktopAdapters::DesktopAdapters(Options options, std::unique_ptr<LocalSettings> settings)
    : log_(kKeptLogLines, options.verbose ? LogLevel::Info : LogLevel::Warning),
      analytics_(kKeptEvents),
      mainLoop_(&log_),
      random_(options.seed ? *options.seed : SeedFrom(crypto_)),
      settings_(std::move(settings)),
      webRequests_(mainLoop_, log_),
      cloud_(options.cloudFile, options.cloudSeed, mainLoop_, log_),
      remote_(options.cloudServer.empty()
                  ? nullptr
                  : std::make_unique<RemoteDocumentDatabase>(RemoteDocumentDatabase::Options{.address = options.cloudServer},
                                                             *settings_, mainLoop_, log_)),
      // The server's own answers tell when it cannot be used; only the embedded store is checked.
      cloudSignIn_(mainLoop_, remote_ ? nullptr : &cloud_),
      push_(mainLoop_, *settings_, crypto_),
      gamesService_(mainLoop_, *settings_, crypto_, log_, {.id = std::nullopt, .name = SystemAccountName()}),
      crashReporting_(log_),
      firstAds_(mainLoop_, false),
      secondAds_(mainLoop_, false),
      worker_(mainLoop_, log_),
      browser_(log_, std::move(options.openInBrowser)),
      socialLogin_(mainLoop_, *settings_, crypto_, SystemAccountName()),
      appleSignIn_(mainLoop_),
      mail_(mainLoop_, log_) {
    services_.clock = &clock_;
    services_.settings = settings_.get();
    services_.log = &log_;
    services_.analytics = &analytics_;
    services_.crypto = &crypto_;
    services_.mainLoop = &mainLoop_;
    services_.random = &random_;
    services_.webRequests = &webRequests_;
    services_.cloudSignIn = &cloudSignIn_;
    services_.push = &push_;
    services_.gamesService = &gamesService_;
    services_.crashReporting = &crashReporting_;
    // The cast gives both branches one pointer type. The embedded cloud is built even when a
    // server is used.
    services_.database = remote_ ? static_cast<DocumentDatabase*>(remote_.get()) : &cloud_;
    services_.backgroundWork = &worker_;
    services_.browser = &browser_;
    services_.screenArea = &screen_;
    services_.socialLogin = &socialLogin_;
    services_.appleSignIn = &appleSignIn_;
    services_.firstAdNetwork = &firstAds_;
    services_.secondAdNetwork = &secondAds_;
    // A presenter's clipboard is not owned here, so it must outlive the use of this set.
    services_.clipboard = options.clipboard != nullptr ? options.clipboard : &keptClipboard_;
    services_.mail = &mail_;
}

// Only the advertisements follow game time: 60 frames of 1/60 s advance them by one second.
void DesktopAdapters::BeforeFrame(double frameSeconds) {
    firstAds_.Advance(frameSeconds);
    secondAds_.Advance(frameSeconds);
}

void DesktopAdapters::Attach(engine::Scene& scene) {
    AdapterSet::Attach(scene);
    // The callback keeps a reference to the scene, which must still exist whenever the login asks.
    socialLogin_.SetAskPlayer([&scene](const std::string& name, std::function<void(bool)> choose) {
        AskToContinueAs(scene, name, std::move(choose));
    });
}

}  // namespace vortello::game
