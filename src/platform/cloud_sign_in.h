#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/result.h"

namespace vortello {

// What the check of the cloud services' dependencies found; anything but Available leaves the cloud
// unused for the run.
enum class DependencyStatus {
    Available,
    UnavailableMissing,   // a service the cloud needs is not installed
    UnavailableUpdating,  // it is being updated
    UnavailableOther,
};

// The status as the log names it.
constexpr std::string_view DependencyStatusName(DependencyStatus status) {
    switch (status) {
        case DependencyStatus::Available: return "Available";
        case DependencyStatus::UnavailableMissing: return "UnavailableMissing";
        case DependencyStatus::UnavailableUpdating: return "UnavailableUpdating";
        case DependencyStatus::UnavailableOther: return "UnavailableOther";
    }
    return "UnavailableOther";
}

// Anonymous sign-in to the cloud services and the check (and, where the platform can, the fix) of
// what they depend on. The game signs in first, then checks, once per run.
//
// Called on the main thread. Both calls return at once; the completion runs on the main loop
// (platform/main_loop.h) in a later frame, exactly once. A sign-in ends with success or a failure:
// Cancelled when it was called off, Offline or Refused otherwise, with the reason for the log.
class CloudSignIn {
public:
    using SignInCompletion = std::function<void(Status signedIn)>;
    using DependencyCompletion = std::function<void(DependencyStatus status)>;

    virtual ~CloudSignIn() = default;

    virtual void SignInAnonymously(SignInCompletion done) = 0;
    virtual void CheckAndFixDependencies(DependencyCompletion done) = 0;
    // Why the last check answered anything but Available, in words for the player, when the
    // platform knows; nullopt otherwise.
    virtual std::optional<std::string> DependencyProblem() const { return std::nullopt; }
};

}  // namespace vortello
