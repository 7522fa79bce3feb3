#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace vortello {

// An error a network answers with: its code and message as the network words them.
struct AdError {
    int code = 0;
    std::string message;
};

// The reward a network reports once a rewarded advertisement has been watched.
struct AdReward {
    std::string type;
    double amount = 0.0;
};

// One loaded rewarded advertisement of the first network. Its reports may come on any thread.
class RewardedAdHandle {
public:
    virtual ~RewardedAdHandle() = default;
    virtual bool CanShowAd() const = 0;
    virtual std::string ResponseInfo() const = 0;
    virtual void OnClicked(std::function<void()> clicked) = 0;
    // `rewarded` when it has been watched; `closed` when the player leaves it, rewarded or not.
    virtual void Show(std::function<void(const AdReward&)> rewarded, std::function<void()> closed) = 0;
    virtual void Destroy() = 0;
};

// The first network: rewarded advertisements loaded per unit id, and banners. Calls come from the
// main thread; every answer comes later, on a thread of the network's choosing.
class AdUnitNetwork {
public:
    using Loaded = std::function<void(std::shared_ptr<RewardedAdHandle> ad, std::optional<AdError> error)>;

    virtual ~AdUnitNetwork() = default;
    // `ready` is true when the network answered with its status, false when it answered without.
    virtual void Initialize(std::function<void(bool ready)> done) = 0;
    // Answers with an advertisement, or with none and the error.
    virtual void LoadRewarded(const std::string& unitId, Loaded done) = 0;
    // One standard-size banner at the bottom right; replaces nothing by itself.
    virtual void ShowBanner(const std::string& unitId, std::function<void()> clicked) = 0;
    virtual void DestroyBanner() = 0;
};

// What the second network reports about its one rewarded advertisement.
struct MediationReports {
    std::function<void()> ready;
    std::function<void(const AdError&)> loadFailed;
    std::function<void()> opened;
    std::function<void()> closed;
    std::function<void()> rewarded;
    std::function<void(const AdError&)> showFailed;
    std::function<void()> clicked;
};

// What the second network reports about its banner.
struct BannerReports {
    std::function<void(const std::string& info)> loaded;
    std::function<void(const AdError&)> loadFailed;
    std::function<void()> clicked;
};

// The second network, a mediation service: one rewarded advertisement at a time, loaded on request,
// and banners. Calls come from the main thread; reports come later, on a thread of its choosing.
class AdMediationNetwork {
public:
    virtual ~AdMediationNetwork() = default;
    virtual std::string AdvertiserId() const = 0;
    // With manual loading on, nothing is loaded until LoadRewarded asks.
    virtual void SetManualLoading(bool manual) = 0;
    virtual void Initialize(const std::string& gameId, bool testMode,
                            std::function<void(std::optional<AdError> error)> done) = 0;
    virtual void SetRewardedReports(MediationReports reports) = 0;
    virtual bool IsRewardedAvailable() const = 0;
    virtual void LoadRewarded() = 0;
    virtual void ShowRewarded() = 0;
    // A default-size banner at the bottom centre, shown as soon as it loads, outside the safe area.
    virtual void LoadBanner(const std::string& unitId, BannerReports reports) = 0;
    virtual void DestroyBanner() = 0;
};

}  // namespace vortello
