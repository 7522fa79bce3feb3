/*
 * Owns the adapters behind the game's services and publishes them through services_, a table of
 * plain pointers into this object, which must therefore outlive the table's users. The constructor
 * builds and wires everything; SetOnline then switches the connection-dependent adapters together.
 * SetDeviceTime and BeforeFrame share a base time and a running sum of seconds, from which the
 * clock is set. BeforeFrame is meant to run ahead of each frame's work.
 */
#include "game/test_adapters.h"

#include <chrono>
#include <cmath>

namespace vortello::game {

// Members are initialised in the order the class declares them, not the order written here, so one
// that uses another's value must be declared after it. The settings must not be null, since
// several adapters take a reference to them. The embedded store is built even when a server
// address is given; cloud_ then works on the remote database instead.
TestAdapters::TestAdapters(Options options, std::unique_ptr<LocalSettings> settings)
    : clock_(options.startTime),
      clockBase_(options.startTime),
      log_(options.echoLog, options.keepLog),
      crypto_(options.seed),
      mainLoop_(&log_),
      random_(options.seed),
      settings_(std::move(settings)),
      webRequests_(mainLoop_),
      mail_(mainLoop_),
      // The server's own answers tell when it cannot be used; only the embedded store is checked.
      cloudSignIn_(mainLoop_, options.cloudServer.empty() ? &cloudStore_ : nullptr),
      push_(mainLoop_, *settings_, crypto_),
      gamesService_(mainLoop_, *settings_, crypto_, log_, options.player),
      crashReporting_(log_),
      socialLogin_(mainLoop_, *settings_, crypto_, options.player.name),
      appleSignIn_(mainLoop_),
      firstAds_(mainLoop_, true),
      secondAds_(mainLoop_, true),
      worker_(mainLoop_, log_),
      cloudFolder_("vortello-cloud"),
      cloudFile_(options.cloudFile.empty() ? cloudFolder_.Path() / "cloud.db" : options.cloudFile),
      answersInNextFrame_(options.answersInNextFrame),
      cloudStore_(cloudFile_, options.cloudSeed, mainLoop_, log_, options.seed),
      remote_(options.cloudServer.empty()
                  ? nullptr
                  : std::make_unique<RemoteDocumentDatabase>(RemoteDocumentDatabase::Options{.address = options.cloudServer},
                                                             *settings_, mainLoop_, log_)),
      cloud_(remote_ ? static_cast<DocumentDatabase&>(*remote_) : cloudStore_, mainLoop_) {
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
    services_.browser = &browser_;
    services_.screenArea = &screen_;
    services_.socialLogin = &socialLogin_;
    services_.appleSignIn = &appleSignIn_;
    services_.firstAdNetwork = &firstAds_;
    services_.secondAdNetwork = &secondAds_;
    services_.clipboard = &clipboard_;
    services_.mail = &mail_;
    // This comes last because SetOnline reaches into adapters that must already be constructed.
    if (!options.online) SetOnline(false);
}

void TestAdapters::SetOnline(bool online) {
    online_ = online;
    gamesService_.SetOnline(online);
    socialLogin_.SetOnline(online);
    mail_.SetOnline(online);
    if (online) {
        cloud_.BringUp();
        webRequests_.AnswerAll(200);
        webRequests_.SetReachability(NetworkReachability::ViaLocalAreaNetwork);
        // An empty optional clears the failure set while offline, so sign-ins are no longer forced
        // to fail.
        cloudSignIn_.FailSignIns(std::nullopt);
        return;
    }
    const Failure offline = Fail(FailureKind::Offline, "no connection");
    cloud_.TakeDown();
    webRequests_.AnswerAll(offline);
    webRequests_.SetReachability(NetworkReachability::NotReachable);
    cloudSignIn_.FailSignIns(offline);
}

void TestAdapters::SetDeviceTime(LocalTime now) {
    clockBase_ = now;
    // The sum restarts with the base. If 30 seconds were left in it, setting 12:00:00 would show
    // just over 12:00:30 at the next frame.
    secondsSinceClockBase_ = 0.0;
    clock_.Set(now);
}

void TestAdapters::BeforeFrame(double frameSeconds) {
    // The store's worker has nothing left of the last frame, so its answers are all in this frame's
    // queue; at most the time of the last frame's own cloud operations, which are few and small.
    if (answersInNextFrame_) {
        cloudStore_.WaitIdle();
        if (remote_) remote_->WaitIdle();
        worker_.WaitIdle();
    }
    // Summed from the last set time and rounded once, so that 60 frames are exactly one second.
    secondsSinceClockBase_ += frameSeconds;
    // Sixty steps of 1/60 may add up to slightly under 1, giving 999.9999999 ms; the added 1e-6
    // lifts that over 1000 before floor cuts it, where floor alone would give 999. One such step
    // gives 16 ms and two give 33.
    const auto elapsed = std::chrono::milliseconds(std::llround(std::floor(secondsSinceClockBase_ * 1000.0 + 1e-6)));
    // Counting from the base instead of the clock's present value keeps the cut-off fractions from
    // piling up.
    clock_.Set(clockBase_ + elapsed);
    firstAds_.Advance(frameSeconds);
    secondAds_.Advance(frameSeconds);
}

}  // namespace vortello::game
