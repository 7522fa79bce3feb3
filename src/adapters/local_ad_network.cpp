#include "adapters/local_ad_network.h"

#include <algorithm>
#include <iterator>
#include <limits>
#include <utility>

namespace vortello {

namespace {

constexpr int kNoFillCode = 3;
constexpr int kShowFailedCode = 4;
constexpr int kNotReadyCode = 5;
constexpr int kHousePictures = 6;

}  // namespace

void LocalAdSchedule::Advance(double frameSeconds) {
    ++frame_;
    seconds_ += frameSeconds;
    std::vector<Due> now;
    // Entries still waiting stay in front and due ones move to the back, both in request order. A
    // report queued at frame 10 for 30 frames carries 40 and leaves when frame_ reaches 40.
    auto due =
        std::stable_partition(due_.begin(), due_.end(), [this](const Due& d) { return d.frame > frame_; });
    // Due reports leave due_ before the first is posted, so a report that queues another cannot
    // disturb the loop below.
    std::move(due, due_.end(), std::back_inserter(now));
    due_.erase(due, due_.end());
    for (Due& d : now) Post(std::move(d.report));
    AdvanceShow();
}

void LocalAdSchedule::AdvanceShow() {
    // The small tolerance covers rounding in the summed frame times, which could otherwise delay
    // the reward by a frame. The rewarded flag keeps a show that stays open from paying twice.
    if (!show_ || show_->rewarded || seconds_ + 1e-9 < show_->rewardAt) return;
    show_->rewarded = true;
    Post(std::move(show_->onRewarded));
    // Closing comes after the reward is posted, so the reward report is queued ahead of the closed
    // one.
    if (autoClose_) Close();
}

void LocalAdSchedule::Close() {
    if (!show_) return;
    // Taken out first because the reset destroys the record together with its callbacks, including
    // a reward not yet given.
    std::function<void()> closed = std::move(show_->onClosed);
    show_.reset();
    Post(std::move(closed));
}

HouseAdvertisement LocalAdSchedule::Showing() const {
    if (!show_) return {};
    // The time left is held at 0 for a show that stays open past its reward. The picture follows
    // the count of shows: the first gives 1, the sixth 0.
    return {true, std::max(0.0, show_->rewardAt - seconds_), pictures_ % kHousePictures};
}

void LocalAdSchedule::AfterFrames(int frames, std::function<void()> report) {
    // Advance raises frame_ before comparing, so 0 and 1 frames both mean the next Advance.
    due_.push_back({frame_ + frames, std::move(report)});
}

void LocalAdSchedule::AfterInitialization(std::function<void()> report) {
    // Without a frame count the report is dropped, and the caller gets no answer.
    if (initializationFrames_) AfterFrames(*initializationFrames_, std::move(report));
}

LocalLoadAnswer LocalAdSchedule::NextLoad() {
    ++loadCount_;
    if (loads_.empty()) return LocalLoadAnswer::Fill;
    const LocalLoadAnswer answer = loads_.front();
    loads_.pop_front();
    return answer;
}

LocalShowAnswer LocalAdSchedule::NextShow() {
    ++showCount_;
    if (shows_.empty()) return LocalShowAnswer::Reward;
    const LocalShowAnswer answer = shows_.front();
    shows_.pop_front();
    return answer;
}

void LocalAdSchedule::StartShow(std::function<void()> rewarded, std::function<void()> closed) {
    ++pictures_;
    // This would replace a running show and lose its reports, so callers check ShowRunning first.
    // Started at 10.0 seconds, a show rewards at 13.0.
    show_ = RunningShow{seconds_ + kShowSeconds, false, std::move(rewarded), std::move(closed)};
}

void LocalAdSchedule::Post(std::function<void()> report) {
    if (report) mainLoop_.Post(std::move(report));
}

// --- first network ---

class LocalAdUnitNetwork::Ad : public RewardedAdHandle {
public:
    Ad(LocalAdUnitNetwork& network, std::string unit, double showableAt)
        : network_(network), unit_(std::move(unit)), showableAt_(showableAt) {}

    bool CanShowAd() const override {
        // An advertisement shows once, and not while another from this network is running. An
        // infinite showableAt_ keeps the time test false for good.
        return !expired_ && !shown_ && !network_.ShowRunning() && network_.Seconds() + 1e-9 >= showableAt_;
    }
    std::string ResponseInfo() const override { return "local:" + unit_; }
    void OnClicked(std::function<void()> clicked) override { clicked_ = std::move(clicked); }
    void Show(std::function<void(const AdReward&)> rewarded, std::function<void()> closed) override {
        // A refused show calls neither callback and is not counted.
        if (!CanShowAd()) return;
        shown_ = true;
        // Called for its count only; a scripted failure has already acted by expiring the
        // advertisement.
        network_.NextShow();
        network_.StartShow(
            [rewarded = std::move(rewarded)] {
                if (rewarded) rewarded({"coins", 1.0});
            },
            std::move(closed));
    }
    void Destroy() override { expired_ = true; }
    void Expire() { expired_ = true; }

private:
    LocalAdUnitNetwork& network_;
    std::string unit_;
    std::function<void()> clicked_;
    double showableAt_;
    bool expired_ = false;
    bool shown_ = false;
};

void LocalAdUnitNetwork::Initialize(std::function<void(bool ready)> done) {
    AfterInitialization([done = std::move(done)] {
        if (done) done(true);
    });
}

void LocalAdUnitNetwork::LoadRewarded(const std::string& unitId, Loaded done) {
    lastUnit_ = unitId;
    const LocalLoadAnswer answer = NextLoad();
    // Taken and cleared at the request, so the delay applies to this load alone and is used up
    // even by a no-fill.
    const std::optional<double> notShowableFor = std::exchange(notShowableFor_, std::nullopt);
    AfterFrames(kLoadFrames, [this, answer, notShowableFor, unitId, done = std::move(done)] {
        if (answer == LocalLoadAnswer::NoFill) {
            if (done) done(nullptr, AdError{kNoFillCode, "No fill."});
            return;
        }
        // The delay runs from the answer, not from the request: answered at 12.0 with a delay of
        // 5.0, the advertisement is showable from 17.0.
        double showableAt = Seconds();
        if (notShowableFor)
            showableAt = *notShowableFor < 0.0 ? std::numeric_limits<double>::infinity()
                                               : showableAt + *notShowableFor;
        auto ad = std::make_shared<Ad>(*this, unitId, showableAt);
        // Held weakly, so the receiver of the handle decides how long the advertisement lives.
        ads_.push_back(ad);
        if (done) done(ad, std::nullopt);
    });
}

void LocalAdUnitNetwork::ScriptShow(LocalShowAnswer answer) {
    // Hides the base method, so nothing is queued here. Advertisements from later loads are
    // unaffected by the expiry.
    if (answer != LocalShowAnswer::Fail) return;
    for (const std::weak_ptr<Ad>& weak : ads_)
        if (std::shared_ptr<Ad> ad = weak.lock()) ad->Expire();
    ads_.clear();
}

void LocalAdUnitNetwork::ShowBanner(const std::string& unitId, std::function<void()> clicked) {
    lastUnit_ = unitId;
    ++bannerCount_;
    bannerVisible_ = true;
    bannerClicked_ = std::move(clicked);
}

void LocalAdUnitNetwork::ClickBanner() {
    if (bannerVisible_ && bannerClicked_) bannerClicked_();
}

// --- second network ---

void LocalAdMediationNetwork::Initialize(const std::string&, bool testMode,
                                         std::function<void(std::optional<AdError>)> done) {
    testMode_ = testMode;
    AfterInitialization([this, done = std::move(done)] {
        initialized_ = true;
        // Without manual loading, an advertisement is ready as soon as initialisation completes,
        // with no load call and no ready report.
        if (!manualLoading_) available_ = true;
        if (done) done(std::nullopt);
    });
}

void LocalAdMediationNetwork::LoadRewarded() {
    // Before initialisation a load gets no fill without being counted or using up a scripted
    // answer.
    const LocalLoadAnswer answer = initialized_ ? NextLoad() : LocalLoadAnswer::NoFill;
    AfterFrames(kLoadFrames, [this, answer] {
        // A no-fill also withdraws an advertisement that was available before.
        available_ = answer == LocalLoadAnswer::Fill;
        if (available_) {
            if (reports_.ready) reports_.ready();
        } else if (reports_.loadFailed) {
            reports_.loadFailed({kNoFillCode, "No fill."});
        }
    });
}

void LocalAdMediationNetwork::ShowRewarded() {
    // This refusal leaves the scripted answers and the show count untouched.
    if (!available_ || ShowRunning()) {
        AfterFrames(1, [this] {
            if (reports_.showFailed) reports_.showFailed({kNotReadyCode, "Not ready."});
        });
        return;
    }
    // Cleared before the answer is known, so a failed show uses up the advertisement too.
    available_ = false;
    if (NextShow() == LocalShowAnswer::Fail) {
        AfterFrames(1, [this] {
            if (reports_.showFailed) reports_.showFailed({kShowFailedCode, "Show failed."});
        });
        return;
    }
    // Due at the next Advance, which posts queued reports before it moves the show on, so opened
    // precedes the reward even after a very long frame.
    if (reports_.opened) AfterFrames(0, reports_.opened);
    StartShow(reports_.rewarded, reports_.closed);
}

void LocalAdMediationNetwork::LoadBanner(const std::string&, BannerReports reports) {
    ++bannerCount_;
    bannerReports_ = std::move(reports);
    AfterFrames(1, [this] {
        bannerVisible_ = true;
        if (bannerReports_.loaded) bannerReports_.loaded("local banner");
    });
}

void LocalAdMediationNetwork::ClickBanner() {
    if (bannerVisible_ && bannerReports_.clicked) bannerReports_.clicked();
}

}  // namespace vortello
