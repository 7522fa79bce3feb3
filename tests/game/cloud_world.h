#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "accounts/user.h"
#include "cloud/firebase_interface.h"
#include "progress/cloud_variables.h"
#include "support/test_world.h"

namespace vortello::testing {

// How many of the lines hold `part`.
inline int CountLines(const std::vector<std::string>& lines, const std::string& part) {
    int count = 0;
    for (const std::string& line : lines) count += line.find(part) != std::string::npos ? 1 : 0;
    return count;
}

// The whole game on its real cloud store (behind the fault injector), with the test's own way into
// that store to arrange records and read back what the game wrote.
class CloudWorld {
public:
    explicit CloudWorld(TestWorld::Setup setup = {}) : world(std::move(setup)) {}

    FirebaseInterface& Firebase() { return *FirebaseInterface::instance; }
    FaultyDocumentDatabase& Faults() { return world.Adapters().Cloud(); }

    // Frames until the backend has started (a few: sign-in, then the dependency check).
    void StartBackend() {
        for (int i = 0; i < 10 && !Firebase().isInitialized; ++i) world.Frame();
        ASSERT_TRUE(Firebase().isInitialized);
    }
    // Enough frames for a chain of a few cloud operations to end.
    void Settle() { world.Frames(6); }

    // The world's player (chosen in its setup), signed in by the games service, whoever asks for it.
    void SignIn() {
        if (!User::instance->IsUserAuthenticated())
            world.Adapters().GamesService().Authenticate(false, [](SignInStatus) {});
        for (int i = 0; i < 10 && !User::instance->IsUserAuthenticated(); ++i) world.Frame();
        ASSERT_TRUE(User::instance->IsUserAuthenticated());
    }

    // Runs one operation of the test's own on the store, frame by frame until it answers.
    template <class Answer, class Start>
    Answer Await(Start start) {
        std::optional<Answer> answer;
        start(*world.Service().database, [&answer](Answer given) { answer.emplace(std::move(given)); });
        for (int i = 0; i < 5 && !answer; ++i) world.Frame();
        EXPECT_TRUE(answer.has_value()) << "the store never answered";
        return answer ? std::move(*answer) : Answer(Fail(FailureKind::Offline, "no answer"));
    }

    std::string AddUser(const DocumentFields& fields) {
        auto added = Await<Result<std::string>>(
            [&](DocumentDatabase& db, auto done) { db.Add("users", fields, std::move(done)); });
        EXPECT_TRUE(added.Ok());
        return added.Ok() ? added.Value() : "";
    }
    void PutUser(const std::string& id, const DocumentFields& fields) {
        auto written = Await<Status>([&](DocumentDatabase& db, auto done) {
            db.Set({"users", id}, fields, std::move(done));
        });
        EXPECT_TRUE(written.Ok());
    }
    // The stored fields; nullopt when the document does not exist.
    std::optional<DocumentFields> StoredUser(const std::string& id) {
        auto read = Await<Result<DocumentSnapshot>>([&](DocumentDatabase& db, auto done) {
            db.Get({"users", id}, std::move(done));
        });
        if (!read.Ok() || !read.Value().exists) return std::nullopt;
        return read.Value().document.fields;
    }
    std::vector<Document> UsersWhere(const std::string& field, const std::string& value) {
        auto found = Await<Result<QueryResult>>([&](DocumentDatabase& db, auto done) {
            db.Query({.collection = "users", .conditions = {{field, value}}}, std::move(done));
        });
        return found.Ok() ? found.Value().documents : std::vector<Document>{};
    }
    // The stored text of a field, "" when it is missing or not text.
    static std::string Text(const std::optional<DocumentFields>& fields, const std::string& field) {
        if (!fields) return "";
        const auto found = fields->find(field);
        if (found == fields->end()) return "";
        const auto* text = std::get_if<std::string>(&found->second);
        return text != nullptr ? *text : "";
    }

    TestWorld world;
};

}  // namespace vortello::testing
