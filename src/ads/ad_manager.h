#pragma once

#include <string>
#include <string_view>

#include "engine/component.h"
#include "engine/shared_instance.h"
#include "platform/services.h"

namespace vortello {

// Advertisement orchestration. Minimal for now: no network is connected yet, so loads are only
// requested, premium players are served at once, and the reward and failure handlers carry the
// effects the flight relies on.
class AdManager : public engine::ComponentOf<AdManager>, public engine::SharedInstance<AdManager> {
public:
    explicit AdManager(Services* services) : services_(services) {}

    std::string_view TypeName() const override { return "AdManager"; }
    void ListFields(engine::FieldList& fields) override;
    void ListMethods(engine::MethodList& methods) override;
    void Awake() override;
    void Start() override;
    void OnDestroy() override;


    void RequestBanner();
    void DeleteBanner();
    void RequestRewardBasedVideo();
    void ShowRewardBasedVideo();
    void HandleRewardBasedVideoLoaded();
    void HandleRewardBasedVideoFailedToLoad();
    void HandleRewardBasedVideoRewarded(bool enableMusic);
    void HandleRewardBasedVideoFailedToShow();
    void HandleRewardBasedVideoFailedToLoadMenu();
    bool CheckActiveObject(const std::string& name) const;

    bool adLoadFailedStatus = false;
    bool adShown = false;
    bool requestRewardedAd = false;

private:
    void Info(std::string_view line) const;
    std::string UserId() const;
    static bool PremiumActive();

    Services* services_ = nullptr;
};

}  // namespace vortello
