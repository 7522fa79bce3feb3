#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ad_network.h"
#include "platform/main_loop.h"

namespace vortello {

// What a local network does with the next load or show, as a script asks.
enum class LocalLoadAnswer { Fill, NoFill };
enum class LocalShowAnswer { Reward, Fail };

// The house advertisement on screen, for the presenter that draws it.
struct HouseAdvertisement {
    bool showing = false;
    double secondsLeft = 0.0;  // until the reward; the close control appears at 0
    int picture = 0;           // which of the game's own crafts or worlds it shows
};

// The timing and the scripted answers both local networks share. Time moves only with Advance,
// which the adapter set calls before each frame; due reports are posted to the main loop then, as a
// network's own thread would hand them over. Loads answer kLoadFrames frames after the request,
// a show rewards after kShowSeconds of game time. With `autoClose` (tests and the simulator) the
// advertisement closes itself right after the reward; otherwise it stays until Close (the player's
// close control). Main thread only.
class LocalAdSchedule {
public:
    static constexpr int kLoadFrames = 30;
    static constexpr double kShowSeconds = 3.0;
    static constexpr int kInitializationFrames = 1;

    LocalAdSchedule(MainLoop& mainLoop, bool autoClose) : mainLoop_(mainLoop), autoClose_(autoClose) {}

    void Advance(double frameSeconds);
    // Frames until initialisation completes; nullopt: it never does. Set before the adapter starts.
    void SetInitializationFrames(std::optional<int> frames) { initializationFrames_ = frames; }
    void ScriptLoad(LocalLoadAnswer answer) { loads_.push_back(answer); }
    void ScriptShow(LocalShowAnswer answer) { shows_.push_back(answer); }
    // The player leaves the advertisement; before the reward that means no reward.
    void Close();
    HouseAdvertisement Showing() const;
    bool BannerVisible() const { return bannerVisible_; }

    double Seconds() const { return seconds_; }
    int Loads() const { return loadCount_; }
    int Shows() const { return showCount_; }
    int Banners() const { return bannerCount_; }

protected:
    void AfterFrames(int frames, std::function<void()> report);
    void AfterInitialization(std::function<void()> report);
    LocalLoadAnswer NextLoad();
    LocalShowAnswer NextShow();
    // Runs the show: `rewarded` after the countdown, `closed` when it is closed.
    void StartShow(std::function<void()> rewarded, std::function<void()> closed);
    bool ShowRunning() const { return show_.has_value(); }

    int loadCount_ = 0;
    int showCount_ = 0;
    int bannerCount_ = 0;
    bool bannerVisible_ = false;

private:
    struct Due {
        long long frame;
        std::function<void()> report;
    };
    struct RunningShow {
        double rewardAt;
        bool rewarded = false;
        std::function<void()> onRewarded;
        std::function<void()> onClosed;
    };
    void Post(std::function<void()> report);
    void AdvanceShow();

    MainLoop& mainLoop_;
    bool autoClose_;
    std::optional<int> initializationFrames_ = kInitializationFrames;
    std::deque<LocalLoadAnswer> loads_;
    std::deque<LocalShowAnswer> shows_;
    std::vector<Due> due_;
    std::optional<RunningShow> show_;
    long long frame_ = 0;
    double seconds_ = 0.0;
    int pictures_ = 0;
};

// The first network, local: rewarded advertisements per unit id and a banner. A scripted show
// failure makes the advertisements loaded so far unshowable (as when they expire), so the adapter's
// next show is refused.
class LocalAdUnitNetwork : public AdUnitNetwork, public LocalAdSchedule {
public:
    LocalAdUnitNetwork(MainLoop& mainLoop, bool autoClose) : LocalAdSchedule(mainLoop, autoClose) {}

    void Initialize(std::function<void(bool ready)> done) override;
    void LoadRewarded(const std::string& unitId, Loaded done) override;
    void ShowBanner(const std::string& unitId, std::function<void()> clicked) override;
    void DestroyBanner() override { bannerVisible_ = false; }

    // A failure expires the advertisements loaded so far; a reward is what a show does anyway.
    void ScriptShow(LocalShowAnswer answer);
    // The next load's advertisement cannot be shown at first: only after `seconds`, or (nullopt) never.
    void ScriptNotShowableAtLoad(std::optional<double> seconds) {
        notShowableFor_ = seconds ? *seconds : -1.0;
    }
    const std::string& LastUnit() const { return lastUnit_; }
    void ClickBanner();

private:
    class Ad;
    friend class Ad;

    std::string lastUnit_;
    std::optional<double> notShowableFor_;  // negative: never showable
    std::function<void()> bannerClicked_;
    std::vector<std::weak_ptr<Ad>> ads_;
};

// The second network, local: one rewarded advertisement at a time and a banner.
class LocalAdMediationNetwork : public AdMediationNetwork, public LocalAdSchedule {
public:
    LocalAdMediationNetwork(MainLoop& mainLoop, bool autoClose) : LocalAdSchedule(mainLoop, autoClose) {}

    std::string AdvertiserId() const override { return "local-advertiser-0001"; }
    void SetManualLoading(bool manual) override { manualLoading_ = manual; }
    void Initialize(const std::string& gameId, bool testMode,
                    std::function<void(std::optional<AdError> error)> done) override;
    void SetRewardedReports(MediationReports reports) override { reports_ = std::move(reports); }
    bool IsRewardedAvailable() const override { return available_; }
    void LoadRewarded() override;
    void ShowRewarded() override;
    void LoadBanner(const std::string& unitId, BannerReports reports) override;
    void DestroyBanner() override { bannerVisible_ = false; }

    bool TestMode() const { return testMode_; }
    void ClickBanner();

private:
    MediationReports reports_;
    BannerReports bannerReports_;
    bool manualLoading_ = false;
    bool initialized_ = false;
    bool testMode_ = false;
    bool available_ = false;
};

}  // namespace vortello
