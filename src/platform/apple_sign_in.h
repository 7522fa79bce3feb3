#pragma once

#include <functional>
#include <string>

#include "platform/result.h"

namespace vortello {

// What an Apple sign-in answered with.
struct AppleCredential {
    enum class Kind {
        AppleId,   // an Apple-id credential: the one the game can use
        Password,  // a saved password from the keychain
    };
    Kind kind = Kind::AppleId;
    std::string userId;  // may be "" even for an Apple-id credential
};

// What Apple knows of a user id now.
enum class AppleCredentialState { Authorized, Revoked, NotFound, Transferred };

// What a sign-in asks Apple to share.
struct AppleLoginOptions {
    bool includeEmail = false;
    bool includeFullName = false;
};

// The Apple sign-in service.
//
// Called on the main thread. While `IsSupported` is false the device has no Apple sign-in and nothing
// else may be called. The service works only while it is pumped: `Update`, once per frame, hands the
// answers that are due to the main loop (platform/main_loop.h), where they run in a later frame, each
// exactly once.
class AppleSignIn {
public:
    using SignInDone = std::function<void(const Result<AppleCredential>& credential)>;
    using StateDone = std::function<void(const Result<AppleCredentialState>& state)>;

    virtual ~AppleSignIn() = default;

    virtual bool IsSupported() const = 0;
    virtual void Update() = 0;
    // Apple's own sign-in sheet.
    virtual void LoginWithAppleId(const AppleLoginOptions& options, SignInDone done) = 0;
    virtual void GetCredentialState(const std::string& userId, StateDone done) = 0;
};

}  // namespace vortello
