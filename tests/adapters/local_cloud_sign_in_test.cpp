#include "adapters/local_cloud_sign_in.h"

#include <gtest/gtest.h>

#include <optional>

#include "adapters/queued_main_loop.h"

namespace vortello {
namespace {

struct SignInRun {
    QueuedMainLoop loop;
    LocalCloudSignIn signIn{loop};
    std::optional<Status> signedIn;
    std::optional<DependencyStatus> dependencies;

    void SignIn() {
        signedIn.reset();
        signIn.SignInAnonymously([this](Status status) { signedIn = status; });
    }
    void Check() {
        dependencies.reset();
        signIn.CheckAndFixDependencies([this](DependencyStatus status) { dependencies = status; });
    }
};

TEST(LocalCloudSignInTest, SignsInAndFindsTheDependenciesInALaterFrame) {
    SignInRun run;
    run.SignIn();
    run.Check();
    EXPECT_FALSE(run.signedIn);
    EXPECT_FALSE(run.dependencies);

    run.loop.Drain();
    ASSERT_TRUE(run.signedIn);
    EXPECT_TRUE(run.signedIn->Ok());
    EXPECT_EQ(run.dependencies, DependencyStatus::Available);
    EXPECT_EQ(run.signIn.SignInCount(), 1);
    EXPECT_EQ(run.signIn.DependencyCheckCount(), 1);
}

TEST(LocalCloudSignInTest, EachStepFailsWhileToldTo) {
    SignInRun run;
    run.signIn.FailSignIns(Fail(FailureKind::Cancelled, "called off"));
    run.signIn.SetDependencyStatus(DependencyStatus::UnavailableMissing);
    run.SignIn();
    run.Check();
    run.loop.Drain();
    ASSERT_TRUE(run.signedIn);
    ASSERT_FALSE(run.signedIn->Ok());
    EXPECT_EQ(run.signedIn->Error().kind, FailureKind::Cancelled);
    EXPECT_EQ(run.signedIn->Error().reason, "called off");
    ASSERT_TRUE(run.dependencies);
    EXPECT_EQ(DependencyStatusName(*run.dependencies), "UnavailableMissing");

    run.signIn.FailSignIns(std::nullopt);
    run.SignIn();
    run.loop.Drain();
    EXPECT_TRUE(run.signedIn->Ok());
}

}  // namespace
}  // namespace vortello
