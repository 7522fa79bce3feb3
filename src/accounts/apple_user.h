#pragma once

#include <string>
#include <string_view>

#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/shared_instance.h"
#include "platform/services.h"

namespace vortello {

// The Apple sign-in of the menus: signs the player in with Apple where the device has it, keeps the
// Apple user id (the progress record's iosId and the local setting kAppleUserIdKey), and shows the
// sign-in or the sign-out buttons of User. A device without Apple sign-in never shows an Apple control.
class AppleUser : public engine::ComponentOf<AppleUser>, public engine::SharedInstance<AppleUser> {
public:
    // The id of the last successful Apple sign-in; "" after a sign-out or a failed quick sign-in.
    static constexpr const char* kAppleUserIdKey = "apple_user_id";

    explicit AppleUser(Services* services) : services_(services) {}

    std::string_view TypeName() const override { return "AppleUser"; }
    void DeclareFields(engine::FieldTable& fields) override;
    void ListMethods(engine::MethodList& methods) override;
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    void LoginApple();
    // Signs in again with a known Apple user id, when Apple still knows it.
    void QuickLoginApple(const std::string& userId);
    void LogOutApple();

    void AppleLoggedInCallback();
    void AppleLoggedOutCallback();
    void AppleLoggedInFailCallback();
    void AppleLoggedOutFailedCallback();
    void AppleAccountAlreadyInUseCallback();

    // Set by the designer.
    engine::GameObject* mainMenu = nullptr;
    engine::GameObject* userMenu = nullptr;

private:
    void SetAuthManager();
    void OnSignInAnswer(const Result<AppleCredential>& answer);
    void OnCredentialState(const std::string& userId, const Result<AppleCredentialState>& state);
    void SignedIn(const std::string& appleUserId);
    void LoginFailed();
    void KeepAppleUserId(const std::string& appleUserId);
    // Apple controls show only where Apple sign-in exists.
    void SetShown(engine::GameObject* object, bool shown) const;
    void Info(std::string_view line) const;
    void Error(std::string_view line) const;

    Services* services_ = nullptr;
    AppleSignIn* appleAuthManager_ = nullptr;  // none while the device has no Apple sign-in
};

}  // namespace vortello
