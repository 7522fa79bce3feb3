#include "adapters/local_cloud_sign_in.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>

#include "adapters/capturing_log.h"
#include "adapters/queued_main_loop.h"
#include "adapters/sqlite_document_database.h"
#include "adapters/temporary_folder.h"

namespace vortello {
namespace {

// The loop is declared before signIn because signIn is built on a reference to it. The callbacks
// capture this, so a run has to stay in place until its loop has been drained.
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
    // An empty optional never equals a value, so this also fails if no answer came.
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

    // Passing nullopt lifts the scripted failure. SignIn clears the old Cancelled status first, so
    // the success below can only come from the new request.
    run.signIn.FailSignIns(std::nullopt);
    run.SignIn();
    run.loop.Drain();
    EXPECT_TRUE(run.signedIn->Ok());
}

// The embedded cloud's one dependency is its database file.
TEST(LocalCloudSignInTest, ADatabaseThatCannotBeUsedMakesTheDependenciesUnavailableAndSaysWhy) {
    // The first pass has no file at the path and expects Available; the second finds plain words
    // there and expects UnavailableOther.
    for (const bool damaged : {false, true}) {
        TemporaryFolder folder("vortello-sign-in");
        const auto file = folder.Path() / "cloud.db";
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the database opens the file.
        if (damaged) std::ofstream(file, std::ios::binary) << "no database at all, just words";
        QueuedMainLoop loop;
        CapturingLog log;
        SqliteDocumentDatabase database(file, {}, loop, log);
        LocalCloudSignIn signIn(loop, &database);
        std::optional<DependencyStatus> dependencies;
        signIn.CheckAndFixDependencies([&](DependencyStatus status) { dependencies = status; });
        // The database has to finish its own work before the loop is drained, or its answer might
        // not be queued yet.
        database.WaitIdle();
        loop.Drain();

        ASSERT_TRUE(dependencies) << damaged;
        EXPECT_EQ(*dependencies, damaged ? DependencyStatus::UnavailableOther : DependencyStatus::Available);
        EXPECT_EQ(signIn.DependencyProblem().has_value(), damaged);
        if (damaged) {
            EXPECT_NE(signIn.DependencyProblem()->find("not a SQLite database"), std::string::npos);
            std::string kept;
            std::getline(std::ifstream(file), kept);
            EXPECT_EQ(kept, "no database at all, just words");  // left as it was
        }
    }
}

}  // namespace
}  // namespace vortello
