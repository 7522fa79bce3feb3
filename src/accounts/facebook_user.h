#pragma once

#include <string>
#include <string_view>

#include "engine/component.h"
#include "engine/shared_instance.h"
#include "platform/services.h"

namespace vortello {

// The Facebook link of the user menu: logs in with the social network, has the cloud link the id to
// the player's record (or unlink it), and shows the link or the unlink button with the answer. The
// buttons belong to User; the linked id is the progress record's facebookId.
class FacebookUser : public engine::ComponentOf<FacebookUser>, public engine::SharedInstance<FacebookUser> {
public:
    static constexpr const char* kReadPermission = "public_profile";

    explicit FacebookUser(Services* services) : services_(services) {}

    std::string_view TypeName() const override { return "FacebookUser"; }
    void ListMethods(engine::MethodList& methods) override;
    void Awake() override;
    void OnDestroy() override;

    void LoginFacebook();
    void LogOutFacebook();

    // The cloud's answers to a link or an unlink.
    void FacebookLoggedInCallback();
    void FacebookLoggedOutCallback();
    void FacebookLoggedInFailCallback();
    void FacebookLoggedOutFailedCallback();
    void FacebookAccountAlreadyInUseCallback();

private:
    void OnInitialized();
    void OnGameShown(bool shown);
    void OnLoginAnswer(const SocialLoginResult& result);
    void ShowLinked(bool linked);
    void Info(std::string_view line) const;
    void Error(std::string_view line) const;

    Services* services_ = nullptr;
    // The id being linked or unlinked until the cloud answers, so that the progress record's
    // facebookId follows the link without a reload.
    std::string linking_;
    bool unlinking_ = false;
};

}  // namespace vortello
