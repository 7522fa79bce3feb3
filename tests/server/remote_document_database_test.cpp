/*
 * Runs the game's remote document database against real server processes and a real PostgreSQL
 * database. A Device joins settings, main loop, log and database; its wrappers start an operation,
 * wait until the database is idle and drain the loop for the answer. Tests take a map from
 * ServerSettings, start a server with it, build devices on its address and learn a device's player
 * id through PlayerOf, since ownership of documents turns on that id. In the refusal tests an
 * extra device with the operator key reads what is stored.
 */
#include "adapters/remote_document_database.h"

#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>

#include "adapters/capturing_log.h"
#include "adapters/memory_settings.h"
#include "adapters/queued_main_loop.h"
#include "server/postgres_cluster.h"
#include "server/postgres_store_fixture.h"
#include "server/server_process.h"

namespace vortello {
namespace {

using testing::RandomText;
using testing::ServerProcess;

// Each call creates a database and draws new keys, so servers that must share data, or one that is
// started again, need the same returned map. A test that wants the operator's rights keeps the map
// too, because the operator key is found there.
std::map<std::string, std::string> ServerSettings(const std::string& database) {
    return {{"VORTELLO_DATABASE", testing::SharedCluster().CreateDatabase(database)},
            {"VORTELLO_OPERATOR_KEY", RandomText(16)},
            {"VORTELLO_IDENTITY_KEY", RandomText(32)},
            {"VORTELLO_DATABASE_CONNECTIONS", "2"}};
}

// The game's side of one device: its settings, its main loop and the database on the server.
struct Device {
    // `credential` not empty: another device of the player that holds it.
    Device(const std::string& address, std::string operatorKey = "", const std::string& credential = "")
        : settings(credential.empty() ? SettingValues{} : SettingValues{{RemoteDocumentDatabase::kCredentialKey, credential}}),
          database(RemoteDocumentDatabase::Options{.address = address, .operatorKey = std::move(operatorKey)},
                   settings, loop, log) {}

    // Runs one operation to its end; its completion must wait for the main loop.
    template <class Answer, class Start>
    Answer Finish(Start start) {
        // Must outlive the completion, which writes through a reference; WaitIdle and Drain below
        // make it run before this call ends.
        std::optional<Answer> answer;
        start([&answer](Answer a) { answer.emplace(std::move(a)); });
        database.WaitIdle();
        EXPECT_FALSE(answer.has_value()) << "answered inside the call or off the main loop";
        loop.Drain();
        EXPECT_TRUE(answer.has_value());
        // A missing answer becomes a Cancelled failure, so the caller's own Ok checks fail instead
        // of an empty optional being read.
        return answer ? std::move(*answer) : Answer(Fail(FailureKind::Cancelled, "no answer"));
    }
    Result<DocumentSnapshot> Get(const DocumentPath& path) {
        return Finish<Result<DocumentSnapshot>>([&](auto done) { database.Get(path, done); });
    }
    Status Set(const DocumentPath& path, const DocumentFields& fields) {
        return Finish<Status>([&](auto done) { database.Set(path, fields, done); });
    }
    Status Merge(const DocumentPath& path, const DocumentFields& fields) {
        return Finish<Status>([&](auto done) { database.Merge(path, fields, done); });
    }
    Status Delete(const DocumentPath& path) {
        return Finish<Status>([&](auto done) { database.Delete(path, done); });
    }
    Result<std::string> Add(const std::string& collection, const DocumentFields& fields) {
        return Finish<Result<std::string>>([&](auto done) { database.Add(collection, fields, done); });
    }
    Status Commit(const ConditionalWrite& write) {
        return Finish<Status>([&](auto done) { database.Commit(write, done); });
    }

    // Members are built in this order and destroyed in reverse: database takes settings, loop and
    // log in its constructor, so it comes last and goes first.
    MemorySettings settings;
    QueuedMainLoop loop;
    CapturingLog log;
    RemoteDocumentDatabase database;
};

// The player id the server gives the device with this credential.
std::string PlayerOf(const ServerProcess& server, const std::string& credential) {
    // This is a full sign-in of its own, apart from the device's, so it adds a /v1/sessions line
    // to the server's log; the renewal test includes it in its count.
    auto answer = server.Client()->Post("/v1/sessions", nlohmann::json{{"device", credential}}.dump(), "application/json");
    // The null check comes first: a request without an HTTP response has no status. Either failure
    // gives an empty id.
    if (!answer || answer->status != 200) return "";
    return nlohmann::json::parse(answer->body).at("player").get<std::string>();
}

std::string CredentialOf(const Device& device) {
    return device.settings.GetString(RemoteDocumentDatabase::kCredentialKey);
}

// Follows one record and one score through the client, each step building on the one before: the
// merge needs the record that Set made, and the commits need the id that Add returned.
TEST(RemoteDocumentDatabase, APlayerReadsWritesMergesAndQueriesItsOwnRecordAndScores) {
    ServerProcess server(ServerSettings("remote_own"));
    Device device(server.Address());
    ASSERT_GE(CredentialOf(device).size(), 64u) << "the device credential is made and kept at once";
    const std::string player = PlayerOf(server, CredentialOf(device));
    ASSERT_FALSE(player.empty());
    const DocumentPath record{"users", player};

    const Result<DocumentSnapshot> missing = device.Get(record);
    ASSERT_TRUE(missing.Ok()) << missing.Error().reason;
    EXPECT_FALSE(missing.Value().exists);
    ASSERT_TRUE(device.Set(record, {{"android", player}, {"user", std::string("Ada")}, {"save", std::string("S1")}}).Ok());
    // The merge names save and coins only: save goes from S1 to S2, coins is added, and android
    // and user stay as Set left them.
    const Status merged = device.Finish<Status>([&](auto done) {
        device.database.Merge(record, {{"save", std::string("S2")}, {"coins", std::int32_t{7}}}, done);
    });
    ASSERT_TRUE(merged.Ok()) << merged.Error().reason;
    const Result<DocumentSnapshot> read = device.Get(record);
    ASSERT_TRUE(read.Ok());
    EXPECT_TRUE(read.Value().exists);
    EXPECT_EQ(read.Value().document.fields,
              (DocumentFields{{"android", player}, {"user", std::string("Ada")}, {"save", std::string("S2")},
                              {"coins", std::int32_t{7}}}));

    const Result<std::string> added = device.Finish<Result<std::string>>([&](auto done) {
        device.database.Add("scores0", {{"user", player}, {"score", std::int32_t{42}}}, done);
    });
    ASSERT_TRUE(added.Ok()) << added.Error().reason;
    // The condition on user limits the query to the caller's own scores, which is what entitles a
    // player to run it.
    const DocumentQuery own{.collection = "scores0", .conditions = {{"user", player}}};
    const Result<QueryResult> found =
        device.Finish<Result<QueryResult>>([&](auto done) { device.database.Query(own, done); });
    ASSERT_TRUE(found.Ok()) << found.Error().reason;
    ASSERT_EQ(found.Value().Count(), 1u);
    EXPECT_EQ(found.Value().documents[0].id, added.Value());
    EXPECT_EQ(found.Value().documents[0].fields.at("score"), DocumentValue(std::int32_t{42}));

    // A conditional write checks what is stored: a stale score is a Conflict and changes nothing.
    const DocumentPath score{"scores0", added.Value()};
    const auto raise = [&](std::int32_t from, std::int32_t to) {
        return device.Finish<Status>([&](auto done) {
            device.database.Commit({.conditions = {WriteCondition::FieldIs(score, "score", from)},
                                    .writes = {{DocumentWrite::Kind::Merge, score, {{"score", to}}}}},
                                   done);
        });
    };
    EXPECT_TRUE(raise(42, 50).Ok());
    // The stored score is 50 by now, so the condition on 42 fails and 60 is not written.
    const Status stale = raise(42, 60);
    ASSERT_FALSE(stale.Ok());
    EXPECT_EQ(stale.Error().kind, FailureKind::Conflict);
    EXPECT_EQ(device.Get(score).Value().document.fields.at("score"), DocumentValue(std::int32_t{50}));

    // The same settings are the same device: a later launch signs in as the same player.
    Device again(server.Address());
    // The new device already made a credential of its own, so the first one is copied over it to
    // make both the same player.
    again.settings.SetString(RemoteDocumentDatabase::kCredentialKey, CredentialOf(device));
    EXPECT_EQ(PlayerOf(server, CredentialOf(again)), player);
}

// Each case is one request by a signed-in player that goes beyond its rights. The settings are
// kept because their operator key is needed afterwards to read what the player may not.
TEST(RemoteDocumentDatabase, WhatTheServerRefusesIsReportedRefusedAndChangesNothing) {
    const auto settings = ServerSettings("remote_refused");
    ServerProcess server(settings);
    Device other(server.Address());
    const std::string otherPlayer = PlayerOf(server, CredentialOf(other));
    const DocumentPath otherRecord{"users", otherPlayer};
    ASSERT_TRUE(other.Set(otherRecord, {{"android", otherPlayer}, {"save", std::string("theirs")}}).Ok());
    Device device(server.Address());
    const std::string player = PlayerOf(server, CredentialOf(device));

    struct Case {
        const char* what;
        std::function<Result<Done>()> run;
    };
    const Case cases[] = {
        {"another player's record", [&] { return device.Set(otherRecord, {{"android", player}}); }},
        {"its own record naming another player", [&] { return device.Set({"users", player}, {{"android", otherPlayer}}); }},
        {"a gift", [&] { return device.Set({"gifts", "FREE"}, {{"maxUses", std::int32_t{9}}}); }},
        {"a score for another record", [&] { return device.Set({"scores0", "s1"}, {{"user", otherPlayer}}); }},
        {"a deletion", [&] { return device.Finish<Status>([&](auto done) { device.database.Delete({"users", player}, done); }); }},
        {"reading another's save", [&]() -> Status {
             // A read yields a snapshot, so it is reduced to a Status here; a read that succeeds
             // becomes Done and fails the loop's check.
             Result<DocumentSnapshot> read = device.Get(otherRecord);
             return read.Ok() ? Status(Done{}) : Status(read.Error());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Status status = c.run();
        ASSERT_FALSE(status.Ok());
        EXPECT_EQ(status.Error().kind, FailureKind::Refused) << status.Error().reason;
    }
    Device operatorTool(server.Address(), settings.at("VORTELLO_OPERATOR_KEY"));
    EXPECT_EQ(operatorTool.Get(otherRecord).Value().document.fields,
              (DocumentFields{{"android", otherPlayer}, {"save", std::string("theirs")}}));
    EXPECT_FALSE(operatorTool.Get({"gifts", "FREE"}).Value().exists);
    EXPECT_FALSE(operatorTool.Get({"scores0", "s1"}).Value().exists);
    EXPECT_TRUE(operatorTool.settings.GetString(RemoteDocumentDatabase::kCredentialKey).empty());
}

// Scores belong to the player named in their user field. The commits at the end build on the
// documents left by the earlier steps, so the order of the steps matters.
TEST(RemoteDocumentDatabase, MergesAddsAndDeletesTheCallersOwnScoresOnTheServer) {
    ServerProcess server(ServerSettings("remote_round_trips"));
    Device device(server.Address());
    const std::string player = PlayerOf(server, CredentialOf(device));
    ASSERT_TRUE(device.Set({"users", player}, {{"android", player}}).Ok());

    // A merge may make a score that names its owner; later merges keep what they do not name.
    const DocumentPath made{"scores1", "m1"};
    ASSERT_TRUE(device.Merge(made, {{"user", player}, {"score", std::int32_t{3}}}).Ok());
    ASSERT_TRUE(device.Merge(made, {{"score", std::int32_t{9}}}).Ok());
    EXPECT_EQ(device.Get(made).Value().document.fields,
              (DocumentFields{{"user", player}, {"score", std::int32_t{9}}}));
    // The second merge to m1 also left out user and passed, because the stored score already names
    // the player; m2 does not exist, so nothing names an owner and the merge is refused.
    const Status ownerless = device.Merge({"scores1", "m2"}, {{"score", std::int32_t{1}}});
    ASSERT_FALSE(ownerless.Ok());
    EXPECT_EQ(ownerless.Error().kind, FailureKind::Refused);
    EXPECT_FALSE(device.Get({"scores1", "m2"}).Value().exists);

    // Added documents get ids of the server's choosing, one each.
    const Result<std::string> first = device.Add("scores1", {{"user", player}, {"score", std::int32_t{1}}});
    const Result<std::string> second = device.Add("scores1", {{"user", player}, {"score", std::int32_t{2}}});
    ASSERT_TRUE(first.Ok() && second.Ok());
    EXPECT_NE(first.Value(), second.Value());
    EXPECT_EQ(device.Get({"scores1", second.Value()}).Value().document.fields.at("score"), DocumentValue(std::int32_t{2}));

    ASSERT_TRUE(device.Delete({"scores1", first.Value()}).Ok());
    EXPECT_FALSE(device.Get({"scores1", first.Value()}).Value().exists);
    EXPECT_TRUE(device.Delete({"scores1", first.Value()}).Ok()) << "deleting a missing document succeeds";

    // One commit deletes one score and raises another, or does neither.
    const ConditionalWrite swap{.conditions = {WriteCondition::FieldIs(made, "score", std::int32_t{9})},
                                .writes = {{DocumentWrite::Kind::Delete, {"scores1", second.Value()}, {}},
                                           {DocumentWrite::Kind::Merge, made, {{"score", std::int32_t{10}}}}}};
    ASSERT_TRUE(device.Commit(swap).Ok());
    EXPECT_FALSE(device.Get({"scores1", second.Value()}).Value().exists);
    const Result<std::string> third = device.Add("scores1", {{"user", player}, {"score", std::int32_t{3}}});
    ASSERT_TRUE(third.Ok());
    // The copy still requires a score of 9 while the stored one is now 10, so its condition fails.
    // Only the target of its first write, the delete, is changed to third, which would vanish if
    // that write were applied alone.
    ConditionalWrite stale = swap;
    stale.writes[0].path.id = third.Value();
    const Status conflict = device.Commit(stale);
    ASSERT_FALSE(conflict.Ok());
    EXPECT_EQ(conflict.Error().kind, FailureKind::Conflict);
    EXPECT_TRUE(device.Get({"scores1", third.Value()}).Value().exists) << "a failed commit deletes nothing";
    EXPECT_EQ(device.Get(made).Value().document.fields.at("score"), DocumentValue(std::int32_t{10}));
}

// One write or condition that reaches another player's document must stop the whole commit. The
// other player stores its record and score through its own device, and the caller gets a record
// that every commit also tries to change.
TEST(RemoteDocumentDatabase, ACommitTouchingAnotherPlayersDocumentIsRefusedWhole) {
    const auto settings = ServerSettings("remote_commit_refused");
    ServerProcess server(settings);
    Device other(server.Address());
    const std::string otherPlayer = PlayerOf(server, CredentialOf(other));
    const DocumentPath otherRecord{"users", otherPlayer};
    const DocumentPath otherScore{"scores0", "theirs"};
    ASSERT_TRUE(other.Set(otherRecord, {{"android", otherPlayer}, {"save", std::string("theirs")}}).Ok());
    ASSERT_TRUE(other.Set(otherScore, {{"user", otherPlayer}, {"score", std::int32_t{5}}}).Ok());
    Device device(server.Address());
    const std::string player = PlayerOf(server, CredentialOf(device));
    const DocumentPath ownRecord{"users", player};
    const DocumentFields ownFields{{"android", player}, {"save", std::string("mine")}};
    ASSERT_TRUE(device.Set(ownRecord, ownFields).Ok());

    // Each commit first changes the caller's own record, so a partial apply would show there.
    const DocumentWrite ownWrite{DocumentWrite::Kind::Merge, ownRecord, {{"save", std::string("changed")}}};
    struct Case {
        const char* what;
        ConditionalWrite write;
    };
    // Conditions are judged like writes, since their outcome would tell the caller something about
    // the stored value. Taking over a score names the caller as user in the new fields, so the
    // check must look at the stored owner as well.
    const std::vector<Case> cases{
        {"a write to another's record", {.writes = {ownWrite, {DocumentWrite::Kind::Merge, otherRecord, {{"save", std::string("x")}}}}}},
        {"a write to another's score", {.writes = {ownWrite, {DocumentWrite::Kind::Merge, otherScore, {{"score", std::int32_t{0}}}}}}},
        {"taking over another's score", {.writes = {ownWrite, {DocumentWrite::Kind::Set, otherScore, {{"user", player}}}}}},
        {"deleting another's score", {.writes = {ownWrite, {DocumentWrite::Kind::Delete, otherScore, {}}}}},
        {"deleting another's record", {.writes = {ownWrite, {DocumentWrite::Kind::Delete, otherRecord, {}}}}},
        {"a condition reading another's save",
         {.conditions = {WriteCondition::FieldIs(otherRecord, "save", std::string("theirs"))}, .writes = {ownWrite}}},
        {"a condition on a gift use", {.conditions = {WriteCondition::DocumentMissing({"giftsUses", "CODE_" + player})},
                                       .writes = {ownWrite}}},
    };
    // The record is not read between the cases; it is compared once after the loop, where a partly
    // applied commit of any case would have left save as changed.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Status status = device.Commit(c.write);
        ASSERT_FALSE(status.Ok());
        EXPECT_EQ(status.Error().kind, FailureKind::Refused) << status.Error().reason;
    }
    const Result<std::string> added = device.Add("scores0", {{"user", otherPlayer}, {"score", std::int32_t{99}}});
    ASSERT_FALSE(added.Ok());
    EXPECT_EQ(added.Error().kind, FailureKind::Refused);

    Device operatorTool(server.Address(), settings.at("VORTELLO_OPERATOR_KEY"));
    EXPECT_EQ(operatorTool.Get(ownRecord).Value().document.fields, ownFields);
    EXPECT_EQ(operatorTool.Get(otherRecord).Value().document.fields,
              (DocumentFields{{"android", otherPlayer}, {"save", std::string("theirs")}}));
    EXPECT_EQ(operatorTool.Get(otherScore).Value().document.fields,
              (DocumentFields{{"user", otherPlayer}, {"score", std::int32_t{5}}}));
    const Result<QueryResult> scores = operatorTool.Finish<Result<QueryResult>>(
        [&](auto done) { operatorTool.database.Query({.collection = "scores0"}, done); });
    ASSERT_TRUE(scores.Ok());
    EXPECT_EQ(scores.Value().Count(), 1u) << "no score was added for another player";
    EXPECT_NE(server.Output().find("Server: refused deleting \"scores0/theirs\" of another record for player " + player),
              std::string::npos) << server.Output();
}

// Games of one player on two server processes race one conditional write per round: the store's
// transaction lets exactly one of them apply it.
TEST(RemoteDocumentDatabase, ConditionalWritesRacingOnTwoServersApplyExactlyOncePerRound) {
    // Both processes get one settings map, so they share a database and an identity key; a
    // credential therefore means the same player on either.
    const auto settings = ServerSettings("remote_commit_race");
    ServerProcess first(settings), second(settings);
    Device owner(first.Address());
    const std::string player = PlayerOf(first, CredentialOf(owner));
    const DocumentPath score{"scores0", "raced"};
    ASSERT_TRUE(owner.Set({"users", player}, {{"android", player}}).Ok());
    ASSERT_TRUE(owner.Set(score, {{"user", player}, {"score", std::int32_t{0}}}).Ok());

    constexpr int kGames = 8, kRounds = 6;
    std::vector<std::unique_ptr<Device>> games;
    for (int game = 0; game < kGames; ++game) {
        // Even games use the first server and odd ones the second, four each, all with the owner's
        // credential, so ownership permits every commit and only the condition decides.
        games.push_back(std::make_unique<Device>((game % 2 == 0 ? first : second).Address(), "", CredentialOf(owner)));
        ASSERT_TRUE(games.back()->Get(score).Ok()) << "signed in before the race";
    }
    for (std::int32_t round = 0; round < kRounds; ++round) {
        // Sized before the commits start, so each completion fills its own slot and the vector
        // does not reallocate under them. Each game is drained within the round, before the slots
        // go.
        std::vector<std::optional<Status>> answers(kGames);
        for (int game = 0; game < kGames; ++game) {
            // All eight commits of a round demand the same stored score. In round 0 they expect 0
            // and write 1; once one is applied the stored score is 1 and the condition of the
            // other seven no longer holds.
            const ConditionalWrite raise{.conditions = {WriteCondition::FieldIs(score, "score", round)},
                                         .writes = {{DocumentWrite::Kind::Merge, score,
                                                     {{"score", std::int32_t{round + 1}}, {"by", std::int32_t{game}}}}}};
            // Commit only starts the write here. Waiting inside this loop would run the games one
            // after another and there would be no race.
            games[game]->database.Commit(raise, [&answers, game](Status status) { answers[game].emplace(status); });
        }
        int won = 0, conflicts = 0;
        for (int game = 0; game < kGames; ++game) {
            // The completions run in Drain on this thread, so the answers and counters need no
            // lock.
            games[game]->database.WaitIdle();
            games[game]->loop.Drain();
            ASSERT_TRUE(answers[game].has_value());
            won += answers[game]->Ok();
            // Counting only Conflict means that a loser with some other failure, such as Offline,
            // leaves the sum below seven and fails the round.
            conflicts += !answers[game]->Ok() && answers[game]->Error().kind == FailureKind::Conflict;
        }
        EXPECT_EQ(won, 1) << "round " << round;
        EXPECT_EQ(conflicts, kGames - 1) << "round " << round;
        EXPECT_EQ(owner.Get(score).Value().document.fields.at("score"), DocumentValue(std::int32_t{round + 1}));
    }
}

// One device lives through a stop and a restart of its server and is not rebuilt, so the recovery
// has to come from the client.
TEST(RemoteDocumentDatabase, IsOfflineWhileTheServerIsDownAndComesBackByItself) {
    const auto settings = ServerSettings("remote_down");
    auto server = std::make_unique<ServerProcess>(settings);
    // Kept because the device holds a fixed address: the restarted server must listen on the same
    // port to be found.
    const int port = server->Port();
    Device device(server->Address());
    const DocumentPath record{"users", PlayerOf(*server, CredentialOf(device))};
    ASSERT_TRUE(device.Get(record).Ok());

    server.reset();
    // Two failed reads are needed to tell one log line per outage from one per request.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const Result<DocumentSnapshot> down = device.Get(record);
        ASSERT_FALSE(down.Ok());
        EXPECT_EQ(down.Error().kind, FailureKind::Offline);
    }
    int downLines = 0;
    for (const std::string& line : device.log.Lines()) downLines += line.find("cannot be reached") != std::string::npos;
    EXPECT_EQ(downLines, 1) << "going down is logged once, not per request";
    EXPECT_TRUE(device.log.Contains(LogLevel::Warning, "Cloud: the server cannot be reached"));

    server = std::make_unique<ServerProcess>(settings, port);
    const Result<DocumentSnapshot> back = device.Get(record);
    ASSERT_TRUE(back.Ok()) << back.Error().reason;
    EXPECT_TRUE(device.log.Contains("Cloud: the server answers again"));
}

TEST(RemoteDocumentDatabase, RenewsItsSessionBeforeItExpires) {
    auto settings = ServerSettings("remote_renew");
    // With 4 seconds of life, the reads at about 0, 2.4 and 4.8 seconds fall at the start, between
    // half and end, and beyond the end of the first token. The read at 2.4 is past 2 and can renew
    // while the token is still valid; the one at 4.8 needs a renewed token.
    settings["VORTELLO_SESSION_SECONDS"] = "4";
    ServerProcess server(settings);
    Device device(server.Address());
    const DocumentPath record{"users", PlayerOf(server, CredentialOf(device))};
    // Past half the lifetime, then past the first token's end.
    for (int read = 0; read < 3; ++read) {
        ASSERT_TRUE(device.Get(record).Ok()) << "read " << read;
        std::this_thread::sleep_for(std::chrono::milliseconds(2400));
    }
    const std::string log = server.Output();
    EXPECT_NE(log.find("path=/v1/sessions/refresh status=200"), std::string::npos) << log;
    EXPECT_EQ(log.find("status=401"), std::string::npos) << "no request went out on an expired token";
    // One sign-in by the test, one by the device: the device renewed, it did not sign in again.
    int signIns = 0;
    // The space before status keeps refresh requests out of the count, since their path goes on
    // with /refresh at that point. Each search starts one character after the last hit, so the
    // loop moves on until npos.
    for (std::size_t at = log.find("path=/v1/sessions status=200"); at != std::string::npos;
         at = log.find("path=/v1/sessions status=200", at + 1)) {
        ++signIns;
    }
    EXPECT_EQ(signIns, 2) << log;
}

}  // namespace
}  // namespace vortello
