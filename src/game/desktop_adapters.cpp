#include "game/desktop_adapters.h"

#include <cstring>

#include "adapters/system_account.h"

namespace vortello::game {

namespace {

std::uint64_t SeedFrom(Crypto& crypto) {
    const Bytes bytes = crypto.SecureRandomBytes(sizeof(std::uint64_t));
    std::uint64_t seed = 0;
    std::memcpy(&seed, bytes.data(), sizeof seed);
    return seed;
}

}  // namespace

DesktopAdapters::DesktopAdapters(Options options, std::unique_ptr<LocalSettings> settings)
    : log_(kKeptLogLines, options.verbose ? LogLevel::Info : LogLevel::Warning),
      analytics_(kKeptEvents),
      mainLoop_(&log_),
      random_(options.seed ? *options.seed : SeedFrom(crypto_)),
      settings_(std::move(settings)),
      webRequests_(mainLoop_, log_),
      cloud_(options.cloudFile, options.cloudSeed, mainLoop_, log_),
      cloudSignIn_(mainLoop_, &cloud_),
      push_(mainLoop_, *settings_, crypto_),
      gamesService_(mainLoop_, *settings_, crypto_, log_, {.id = std::nullopt, .name = SystemAccountName()}),
      crashReporting_(log_),
      worker_(mainLoop_, log_),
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
    services_.database = &cloud_;
    services_.backgroundWork = &worker_;
    services_.mail = &mail_;
}

}  // namespace vortello::game
