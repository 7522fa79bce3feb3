/*
 * Tests the server over plain HTTP. A test makes a Deployment, starts one or two server processes
 * on it, signs players in and sends requests through Send, which reduces every outcome to a status
 * and a JSON body. Access tests send tables of requests and then read the store with the operator
 * key to see that nothing changed; race tests let threads on two servers compete and compare the
 * totals. Two servers can serve the same players because they share the deployment's database and
 * identity key.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <latch>
#include <map>
#include <mutex>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "server/postgres_cluster.h"
#include "server/postgres_store_fixture.h"
#include "server/server_process.h"
#include "session_tokens.h"

namespace vortello {
namespace {

using Json = nlohmann::json;
using testing::RandomText;
using testing::ServerProcess;

// A database of its own, the settings of servers on it, and the operator's and identity keys made
// for this test.
struct Deployment {
    // Creates the database at once and draws both keys here, so servers started from this one
    // settings map work on the same data and accept each other's tokens.
    explicit Deployment(const std::string& name)
        : settings{{"VORTELLO_DATABASE", testing::SharedCluster().CreateDatabase(name)},
                   {"VORTELLO_OPERATOR_KEY", RandomText(16)},
                   {"VORTELLO_IDENTITY_KEY", RandomText(32)},
                   {"VORTELLO_DATABASE_CONNECTIONS", "4"}} {}
    std::map<std::string, std::string> settings;
    std::string OperatorKey() const { return settings.at("VORTELLO_OPERATOR_KEY"); }
};

struct Answer {
    int status = 0;
    Json body;
};

Answer Send(httplib::Client& client, const std::string& method, const std::string& path, const std::string& body,
            const std::string& authorization) {
    httplib::Headers headers;
    if (!authorization.empty()) headers.emplace("Authorization", authorization);
    // Any method other than GET and PUT is sent as POST. A GET drops the body.
    httplib::Result result = method == "GET"   ? client.Get(path.c_str(), headers)
                             : method == "PUT" ? client.Put(path.c_str(), headers, body, "application/json")
                                               : client.Post(path.c_str(), headers, body, "application/json");
    if (!result) return {0, Json()};
    // Parsing with exceptions off turns a body that is not JSON into a discarded value, so the
    // status can still be checked.
    return {result->status, Json::parse(result->body, nullptr, false)};
}

struct Player {
    std::string token, id;
    std::string Bearer() const { return "Bearer " + token; }
};

Player SignIn(httplib::Client& client, const std::string& device) {
    const Answer answer = Send(client, "POST", "/v1/sessions", Json{{"device", device}}.dump(), "");
    EXPECT_EQ(answer.status, 200) << answer.body.dump();
    // at() would throw on an error body without these keys, so a failed sign-in returns an empty
    // player instead.
    if (answer.status != 200) return {};
    return {answer.body.at("token").get<std::string>(), answer.body.at("player").get<std::string>()};
}

// Signs in three times: twice with one credential, which must give one id, and once with another,
// which must give a different one. The rest runs on the first sign-in's token, which must stay
// valid after the second.
TEST(Server, ADeviceSignsInAsTheSamePlayerEachTimeAndWorksOnItsOwnRecordAndScores) {
    Deployment deployment("own");
    ServerProcess server(deployment.settings);
    auto client = server.Client();
    const std::string device = RandomText(24);
    const Player player = SignIn(*client, device);
    EXPECT_EQ(SignIn(*client, device).id, player.id);
    EXPECT_NE(SignIn(*client, RandomText(24)).id, player.id);

    const std::string record = "/v1/documents/users/" + player.id;
    const Json fields{{"android", player.id}, {"user", "Ada"}, {"save", "S1"}};
    EXPECT_EQ(Send(*client, "PUT", record, Json{{"fields", fields}}.dump(), player.Bearer()).status, 200);
    const Answer got = Send(*client, "GET", record, "", player.Bearer());
    ASSERT_EQ(got.status, 200);
    EXPECT_EQ(got.body, (Json{{"exists", true}, {"fields", fields}}));

    // A time travels as an object with the single key $time. The query below must give it back in
    // the same form, as the found fields are compared with this value.
    const Json score{{"user", player.id}, {"score", 42}, {"date", {{"$time", "2026-12-01 08:00:00.000"}}}};
    EXPECT_EQ(Send(*client, "PUT", "/v1/documents/scores0/s1", Json{{"fields", score}}.dump(), player.Bearer()).status, 200);
    // In these braces a list of pairs that start with a string becomes an object, and the list
    // around it an array, so conditions is an array with one object.
    const Answer mine = Send(*client, "POST", "/v1/query",
                             Json{{"collection", "scores0"}, {"conditions", {{{"field", "user"}, {"value", player.id}}}}}.dump(),
                             player.Bearer());
    ASSERT_EQ(mine.status, 200) << mine.body.dump();
    EXPECT_EQ(mine.body.at("documents"), (Json{{{"id", "s1"}, {"fields", score}}}));

    const Answer refreshed = Send(*client, "POST", "/v1/sessions/refresh", "", player.Bearer());
    ASSERT_EQ(refreshed.status, 200);
    EXPECT_EQ(Send(*client, "GET", record, "", "Bearer " + refreshed.body.at("token").get<std::string>()).status, 200);
    EXPECT_EQ(server.Output().find(player.token), std::string::npos) << "a token reached the log";
    EXPECT_EQ(server.Output().find(device), std::string::npos) << "a device credential reached the log";
    // With token and credential kept out, the player id is what ties a log line to its caller.
    EXPECT_NE(server.Output().find("path=/v1/documents/users/" + player.id + " status=200 caller=\"player " + player.id),
              std::string::npos);
}

// The operator key stocks the store, then a signed-in player and a set of bad credentials try what
// is not theirs. In the table 401 means that the caller was not recognised, and 403 that it was
// recognised but has no right to what it asks for.
TEST(Server, EveryAccessBeyondTheCallersOwnIsRefusedAndChangesNothing) {
    Deployment deployment("access");
    ServerProcess server(deployment.settings);
    auto client = server.Client();
    const std::string operatorKey = "Operator " + deployment.OperatorKey();
    const Player mallory = SignIn(*client, RandomText(24));
    const Player victim = SignIn(*client, RandomText(24));
    // These values are written with the operator key and compared again at the end. A player could
    // not set them all up, as players are refused on the gifts collection.
    const Json victimRecord{{"android", victim.id}, {"user", "Vic"}, {"save", "SECRET"}, {"blocked", false}};
    const Json victimScore{{"user", victim.id}, {"score", 7}};
    const Json gift{{"maxUses", 5}, {"currentUses", 0}, {"coins", 100}};
    ASSERT_EQ(Send(*client, "PUT", "/v1/documents/users/" + victim.id, Json{{"fields", victimRecord}}.dump(), operatorKey).status, 200);
    ASSERT_EQ(Send(*client, "PUT", "/v1/documents/scores0/v1", Json{{"fields", victimScore}}.dump(), operatorKey).status, 200);
    ASSERT_EQ(Send(*client, "PUT", "/v1/documents/gifts/CODE", Json{{"fields", gift}}.dump(), operatorKey).status, 200);
    // Sets the block that the check after the table tries to lift.
    ASSERT_EQ(Send(*client, "PUT", "/v1/documents/users/" + mallory.id,
                   Json{{"fields", {{"android", mallory.id}, {"blocked", true}}}}.dump(), operatorKey).status, 200);

    // Signs with the server's own key, so only the age of the token is wrong: issued 61 seconds
    // ago with a life of 60, it ended one second ago.
    const server::SessionTokens sameKey(deployment.settings.at("VORTELLO_IDENTITY_KEY"), std::chrono::seconds(60));
    const auto now = std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
    const std::string expired = "Bearer " + sameKey.Issue(victim.id, now - std::chrono::seconds(61));
    // The opposite case: the time is right and only the key differs.
    const server::SessionTokens otherKey(RandomText(32), std::chrono::seconds(60));
    const std::string forged = "Bearer " + otherKey.Issue(victim.id, now);
    std::string altered = victim.token;
    // The id stands at the front of the token, so overwriting that many characters swaps the
    // player and leaves the rest, signature included, as it was.
    altered.replace(0, mallory.id.size(), mallory.id);  // victim's signature, mallory's id
    std::string retyped = mallory.token;
    // Picks a digit that surely differs from the last one: 0 becomes 1 and anything else becomes
    // 0. Writing a fixed digit would now and then leave the token unchanged.
    retyped.back() = retyped.back() == '0' ? '1' : '0';

    const Json wrote{{"fields", {{"android", mallory.id}, {"user", "Mal"}, {"save", "X"}}}};
    struct Case {
        const char* what;
        std::string method, path, body, authorization;
        int status;
    };
    const std::string victimPath = "/v1/documents/users/" + victim.id;
    // The score cases cover both sides of ownership: overwriting names the caller as user on a
    // score stored for another, and the new score names another on a document that does not exist.
    // Score queries are refused unless a condition limits them to the caller.
    const std::vector<Case> cases{
        {"another player's record", "GET", victimPath, "", mallory.Bearer(), 403},
        {"writing another player's record", "PUT", victimPath, wrote.dump(), mallory.Bearer(), 403},
        {"own record naming another player", "PUT", "/v1/documents/users/" + mallory.id,
         Json{{"fields", {{"android", victim.id}}}}.dump(), mallory.Bearer(), 403},
        {"another player's score", "GET", "/v1/documents/scores0/v1", "", mallory.Bearer(), 403},
        {"overwriting another's score", "PUT", "/v1/documents/scores0/v1",
         Json{{"fields", {{"user", mallory.id}, {"score", 9999}}}}.dump(), mallory.Bearer(), 403},
        {"a score for another record", "PUT", "/v1/documents/scores0/new",
         Json{{"fields", {{"user", victim.id}, {"score", 1}}}}.dump(), mallory.Bearer(), 403},
        {"reading a gift", "GET", "/v1/documents/gifts/CODE", "", mallory.Bearer(), 403},
        {"raising a gift's uses", "PUT", "/v1/documents/gifts/CODE",
         Json{{"fields", {{"maxUses", 1000}, {"currentUses", 0}}}}.dump(), mallory.Bearer(), 403},
        {"granting itself a present", "PUT", "/v1/documents/presents/p", Json{{"fields", {{"user", mallory.id}}}}.dump(),
         mallory.Bearer(), 403},
        {"reading the device list", "GET", "/v1/documents/devices/x", "", mallory.Bearer(), 403},
        {"every record", "POST", "/v1/query", Json{{"collection", "users"}}.dump(), mallory.Bearer(), 403},
        {"another's scores", "POST", "/v1/query",
         Json{{"collection", "scores0"}, {"conditions", {{{"field", "user"}, {"value", victim.id}}}}}.dump(),
         mallory.Bearer(), 403},
        {"a whole ranking", "POST", "/v1/query", Json{{"collection", "scores0"}}.dump(), mallory.Bearer(), 403},
        {"an expired token", "GET", victimPath, "", expired, 401},
        {"a token of another key", "GET", victimPath, "", forged, 401},
        {"a signature moved to another id", "GET", victimPath, "", "Bearer " + altered, 401},
        {"a changed signature", "GET", "/v1/documents/users/" + mallory.id, "", "Bearer " + retyped, 401},
        {"a wrong operator key", "GET", victimPath, "", "Operator " + RandomText(16), 401},
        {"no credential", "GET", victimPath, "", "", 401},
        {"redeeming without a session", "POST", "/v1/gifts/redeem", Json{{"code", "CODE"}}.dump(), "", 401},
    };
    for (const Case& each : cases) {
        const Answer answer = Send(*client, each.method, each.path, each.body, each.authorization);
        EXPECT_EQ(answer.status, each.status) << each.what << ": " << answer.body.dump();
    }
    // An own record is written, but the block the operator set stays.
    ASSERT_EQ(Send(*client, "PUT", "/v1/documents/users/" + mallory.id,
                   Json{{"fields", {{"android", mallory.id}, {"blocked", false}}}}.dump(), mallory.Bearer()).status, 200);
    // The write with blocked false is answered 200, yet the stored value must still be true; the
    // field is kept from the old record without failing the request.
    EXPECT_EQ(Send(*client, "GET", "/v1/documents/users/" + mallory.id, "", mallory.Bearer()).body.at("fields").at("blocked"), true);

    EXPECT_EQ(Send(*client, "GET", victimPath, "", operatorKey).body.at("fields"), victimRecord);
    EXPECT_EQ(Send(*client, "GET", "/v1/documents/scores0/v1", "", operatorKey).body.at("fields"), victimScore);
    EXPECT_EQ(Send(*client, "GET", "/v1/documents/gifts/CODE", "", operatorKey).body.at("fields"), gift);
    EXPECT_FALSE(Send(*client, "GET", "/v1/documents/scores0/new", "", operatorKey).body.at("exists").get<bool>());
    EXPECT_FALSE(Send(*client, "GET", "/v1/documents/presents/p", "", operatorKey).body.at("exists").get<bool>());
    EXPECT_NE(server.Output().find("refused reading \"users/" + victim.id + "\" for player " + mallory.id), std::string::npos)
        << "refusals are logged with the caller";
}

// Each round the players on both servers try one code at the same moment, and the number of grants
// must equal maxUses, neither more nor less.
TEST(Server, SixtyFourPlayersOnTwoServersRedeemAKUseCodeAndExactlyKGetIt) {
    Deployment deployment("race");
    ServerProcess first(deployment.settings), second(deployment.settings);
    const std::string operatorKey = "Operator " + deployment.OperatorKey();
    constexpr int kPlayers = 64;
    constexpr int kRounds = 3;
    std::vector<std::unique_ptr<httplib::Client>> clients;
    std::vector<Player> players;
    for (int i = 0; i < kPlayers; ++i) {
        // Even players talk to the first server and odd ones to the second, 32 each. A client per
        // player keeps the requests from queueing on one connection.
        clients.push_back((i % 2 == 0 ? first : second).Client());
        players.push_back(SignIn(*clients.back(), RandomText(24)));
    }
    for (int round = 0; round < kRounds; ++round) {
        // Gives 5, 14 and 23 uses, each below 64, so every round has both winners and losers.
        const int uses = 5 + round * 9;
        const std::string code = "RACE" + std::to_string(round);
        ASSERT_EQ(Send(*clients[0], "PUT", "/v1/documents/gifts/" + code,
                       Json{{"fields", {{"maxUses", uses}, {"currentUses", 0}, {"coins", 10}, {"gems", 0}, {"premium", 0}}}}.dump(),
                       operatorKey).status, 200);
        std::atomic<int> granted{0}, answered{0};
        // Holds each thread until all 64 have arrived, so the requests go out together rather than
        // in the order of thread creation.
        std::latch start(kPlayers);
        std::vector<std::thread> threads;
        for (int i = 0; i < kPlayers; ++i) {
            threads.emplace_back([&, i] {
                start.arrive_and_wait();
                const Answer answer = Send(*clients[i], "POST", "/v1/gifts/redeem", Json{{"code", code}}.dump(), players[i].Bearer());
                // A player who comes too late is still answered 200, with found false. Counting
                // answers apart from grants shows that the losers were turned down in the regular
                // way and not dropped by an error.
                if (answer.status == 200) ++answered;
                if (answer.status == 200 && answer.body.at("found").get<bool>()) ++granted;
            });
        }
        for (std::thread& thread : threads) thread.join();
        EXPECT_EQ(answered.load(), kPlayers) << "round " << round;
        EXPECT_EQ(granted.load(), uses) << "round " << round;
        EXPECT_EQ(Send(*clients[0], "GET", "/v1/documents/gifts/" + code, "", operatorKey).body.at("fields").at("currentUses"), uses);
    }
    // A second try by a player who got it is no second grant.
    const Answer again = Send(*clients[0], "POST", "/v1/gifts/redeem", Json{{"code", "RACE2"}}.dump(), players[0].Bearer());
    // The default of true makes a reply without found fail this check.
    EXPECT_FALSE(again.body.value("found", true));
}

// The session is valid for every case, so a 4xx comes from the request itself. Several commit
// cases name users/x, which is not the caller's record; they expect 400 and not 403, so the shape
// of a request has to be judged before ownership.
TEST(Server, BadRequestsAreAnswered4xxAndTheServerKeepsServing) {
    Deployment deployment("input");
    ServerProcess server(deployment.settings);
    auto client = server.Client();
    const Player player = SignIn(*client, RandomText(24));
    const std::string own = "/v1/documents/users/" + player.id;
    struct Case {
        const char* what;
        std::string method, path, body;
        int status;
    };
    // The huge body holds 1048576 letters plus its JSON frame. The number 1e999 is valid JSON
    // syntax but lies beyond the range of a double.
    const std::vector<Case> cases{
        {"malformed JSON", "PUT", own, "{\"fields\": {", 400},
        {"not an object", "PUT", own, "[1, 2]", 400},
        {"fields of the wrong type", "PUT", own, R"({"fields": [1]})", 400},
        {"a value of no document type", "PUT", own, R"({"fields": {"user": [1]}})", 400},
        {"an unknown field", "PUT", own, R"({"fields": {}, "admin": true})", 400},
        {"fields missing", "PUT", own, "{}", 400},
        {"deep nesting", "PUT", own, std::string(30000, '[') + std::string(30000, ']'), 400},
        {"a huge body", "PUT", own, R"({"fields": {"save": ")" + std::string(1 << 20, 'x') + "\"}}", 413},
        {"a number too large", "PUT", own, R"({"fields": {"coins": 1e999}})", 400},
        {"a short device credential", "POST", "/v1/sessions", R"({"device": "short"})", 400},
        {"a device of the wrong type", "POST", "/v1/sessions", R"({"device": 12})", 400},
        {"a query with a bad order", "POST", "/v1/query", R"({"collection": "scores0", "order": [{"field": "score"}]})", 400},
        {"a query of the wrong type", "POST", "/v1/query", R"({"collection": 5})", 400},
        {"a gift code of the wrong type", "POST", "/v1/gifts/redeem", R"({"code": {"$ne": 1}})", 400},
        {"a commit of no writes", "POST", "/v1/commit", R"({"conditions": [], "writes": []})", 400},
        {"a commit write of an unknown kind", "POST", "/v1/commit",
         R"({"writes": [{"kind": "increment", "collection": "users", "id": "x", "fields": {}}]})", 400},
        {"a commit write without its fields", "POST", "/v1/commit", R"({"writes": [{"kind": "set", "collection": "users", "id": "x"}]})", 400},
        {"a commit condition without its value", "POST", "/v1/commit",
         R"({"conditions": [{"kind": "fieldEquals", "collection": "users", "id": "x", "field": "coins"}],
             "writes": [{"kind": "delete", "collection": "scores0", "id": "s"}]})", 400},
        {"a commit path with a slash", "POST", "/v1/commit", R"({"writes": [{"kind": "delete", "collection": "scores0", "id": "a/b"}]})", 400},
        {"an added document without fields", "POST", "/v1/documents/scores0", "{}", 400},
        {"an unknown path", "GET", "/v1/nothing", "", 404},
        {"an unversioned path", "GET", "/documents/users/x", "", 404},
    };
    for (const Case& each : cases) {
        const Answer answer = Send(*client, each.method, each.path, each.body, player.Bearer());
        EXPECT_EQ(answer.status, each.status) << each.what << ": " << answer.body.dump();
        // Errors must be JSON objects with an error key, for unknown paths as well, so that a
        // client can read each of them in one way.
        EXPECT_TRUE(answer.body.is_object() && answer.body.contains("error")) << each.what;
        // A new connection asks for the health check, so the result does not depend on what the
        // bad request did to the old one.
        auto fresh = server.Client();
        const Answer health = Send(*fresh, "GET", "/v1/health", "", "");
        EXPECT_EQ(health.status, 200) << "after " << each.what;
    }
    EXPECT_FALSE(Send(*client, "GET", own, "", player.Bearer()).body.at("exists").get<bool>()) << "nothing was written";
}

// Runs the binary directly instead of through ServerProcess, whose constructor throws when the
// server stops and does not pass on the exit code. Exit code 2 stands for a bad setting, 1 for a
// database that cannot be used.
TEST(Server, StartUpProblemsAreNamedAndStopTheStart) {
    const TemporaryFolder folder("vortello-server-start");
    // Nothing is expected to listen on a port that was just found free, so a connection fails; the
    // timeout bounds the wait if it does not fail at once.
    const std::string nowhere = "host=127.0.0.1 port=" + std::to_string(testing::FreeLoopbackPort()) + " user=x connect_timeout=5";
    struct Case {
        std::vector<std::string> environment;
        int exitCode;
        std::string says;
    };
    const std::string keys = "VORTELLO_OPERATOR_KEY=" + RandomText(16);
    const std::string identity = "VORTELLO_IDENTITY_KEY=" + RandomText(32);
    // Each case leaves out or spoils one thing. The second to fourth use the unreachable database
    // too and still expect 2, so these settings must be checked before the database is tried.
    const std::vector<Case> cases{
        {{keys, identity}, 2, "VORTELLO_DATABASE is not set"},
        {{"VORTELLO_DATABASE=" + nowhere, identity}, 2, "VORTELLO_OPERATOR_KEY is not set"},
        {{"VORTELLO_DATABASE=" + nowhere, keys, "VORTELLO_IDENTITY_KEY=short"}, 2, "VORTELLO_IDENTITY_KEY is not set or shorter"},
        {{"VORTELLO_DATABASE=" + nowhere, keys, identity, "VORTELLO_LISTEN=nowhere"}, 2, "VORTELLO_LISTEN must be host:port"},
        {{"VORTELLO_DATABASE=" + nowhere, keys, identity}, 1, "the database is not usable"},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        std::vector<std::string> command{"env", "-i"};
        command.insert(command.end(), cases[i].environment.begin(), cases[i].environment.end());
        command.push_back(VORTELLO_SERVER_BINARY);
        const std::filesystem::path output = folder.Path() / ("start" + std::to_string(i));
        EXPECT_EQ(testing::RunProgram(command, output), cases[i].exitCode) << cases[i].says;
        std::ifstream in(output);
        const std::string said{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        EXPECT_NE(said.find(cases[i].says), std::string::npos) << said;
        // Cuts the name and the equals sign off, since the name may appear in the output but the
        // value may not.
        EXPECT_EQ(said.find(keys.substr(keys.find('=') + 1)), std::string::npos) << "a key was printed";
    }
}

// A player's own documents of every kind, the operators' records, and another player with the same.
struct Stocked {
    Player mallory, victim, admin;
    std::string operatorKey;
};

// Signs in three players and gives each the same set of documents, told apart by the player id in
// the document id. The operator key writes them all, as boosts and rights are closed to players.
// Tests rely on the differences that follow: only admin has the administrator right, only victim
// the tester right.
Stocked Stock(httplib::Client& client, const Deployment& deployment) {
    Stocked made{SignIn(client, RandomText(24)), SignIn(client, RandomText(24)), SignIn(client, RandomText(24)),
                 "Operator " + deployment.OperatorKey()};
    const auto put = [&](const std::string& path, const Json& fields) {
        EXPECT_EQ(Send(client, "PUT", "/v1/documents/" + path, Json{{"fields", fields}}.dump(), made.operatorKey).status, 200)
            << path;
    };
    for (const Player* player : {&made.mallory, &made.victim, &made.admin}) {
        put("users/" + player->id, {{"android", player->id}, {"user", "P"}, {"save", "S"}, {"refferedBy", ""}});
        put("presents/p" + player->id, {{"user", player->id}, {"coins", 50}, {"gems", 5}, {"used", false},
                                        {"date", "01.12.2026 00:00:00"}});
        put("subscriptions/" + player->id, {{"startDate", "01.12.2026 00:00:00"}, {"endDate", "01.01.2027 00:00:00"}});
        put("refferalCodes/C" + player->id, {{"user", player->id}});
    }
    put("admin_android/" + made.admin.id, {{"date", "01.12.2026 00:00:00"}});
    put("tester_android/" + made.victim.id, {{"date", "01.12.2026 00:00:00"}});
    // A record under users that belongs to no player; players read it by id or by a query on this
    // android value.
    put("users/gameVariables", {{"android", "VortelloGameVars"}, {"save", "World|1.1.2020"}});
    put("agreements1/test", {{"date", "01.12.2026 00:00:00"}});
    return made;
}

// Every document the operations may touch, as the operator reads them.
Json Snapshot(httplib::Client& client, const Stocked& stocked) {
    Json all = Json::object();
    for (const char* collection : {"presents", "subscriptions", "coinsSubscriptions", "gemsSubscriptions", "agreements1",
                                   "agreements0", "refferalCodes", "users", "admin_android", "gifts", "giftsUses"}) {
        all[collection] = Send(client, "POST", "/v1/query", Json{{"collection", collection}}.dump(), stocked.operatorKey).body;
    }
    return all;
}

// Reads as victim, the player with the tester right and without the administrator right. Asking
// for a right or boost that was not stored for the caller must also give 200, so a player can
// learn that it has none.
TEST(Server, APlayerReadsItsOwnGrantsAndTheOperatorsRecordsButNoOneElses) {
    Deployment deployment("reads");
    ServerProcess server(deployment.settings);
    auto client = server.Client();
    const Stocked stocked = Stock(*client, deployment);
    const Player& me = stocked.victim;
    struct Case {
        std::string method, path, body;
        int status;
    };
    const std::vector<Case> cases{
        {"GET", "/v1/documents/users/gameVariables", "", 200},
        {"POST", "/v1/query", Json{{"collection", "users"}, {"conditions", {{{"field", "android"}, {"value", "VortelloGameVars"}}}}}.dump(), 200},
        {"GET", "/v1/documents/agreements1/test", "", 200},
        {"POST", "/v1/query", Json{{"collection", "agreements1"}}.dump(), 200},
        {"GET", "/v1/documents/presents/p" + me.id, "", 200},
        {"POST", "/v1/query", Json{{"collection", "presents"}, {"conditions", {{{"field", "user"}, {"value", me.id}}}}}.dump(), 200},
        {"GET", "/v1/documents/tester_android/" + me.id, "", 200},
        {"GET", "/v1/documents/admin_android/" + me.id, "", 200},
        {"GET", "/v1/documents/subscriptions/" + me.id, "", 200},
        {"GET", "/v1/documents/gemsSubscriptions/" + me.id, "", 200},
        {"GET", "/v1/rankings/0", "", 200},
    };
    for (const Case& each : cases) {
        const Answer answer = Send(*client, each.method, each.path, each.body, me.Bearer());
        EXPECT_EQ(answer.status, each.status) << each.path << " " << each.body << ": " << answer.body.dump();
    }
    EXPECT_EQ(Send(*client, "GET", "/v1/documents/users/gameVariables", "", me.Bearer()).body.at("fields").at("save"),
              "World|1.1.2020");
    // Index 5 is the query on the caller's own presents, so a case put in before it changes what
    // is asked here. Three players have a present in the store and one must come back.
    const Answer presents = Send(*client, "POST", "/v1/query", cases[5].body, me.Bearer());
    ASSERT_EQ(presents.body.at("documents").size(), 1u);
    EXPECT_EQ(presents.body.at("documents")[0].at("id"), "p" + me.id);
    EXPECT_TRUE(Send(*client, "GET", "/v1/documents/tester_android/" + me.id, "", me.Bearer()).body.at("exists").get<bool>());
}

// Goes through three groups: mallory with a valid session on what is beyond its rights, three bad
// tokens on the operations, and at last operations by those entitled to them. The snapshot is
// compared before the last group, since that one does change the store.
TEST(Server, EveryGrantAndOwnerOperationBeyondTheCallersOwnIsRefusedAndChangesNothing) {
    Deployment deployment("operations");
    ServerProcess server(deployment.settings);
    auto client = server.Client();
    const Stocked stocked = Stock(*client, deployment);
    const Player& mallory = stocked.mallory;
    const Player& victim = stocked.victim;

    // Each of the three tokens fails for one reason: expired carries a right signature but ended
    // one second ago, while forged and fromAdmin are in date but signed with random keys. The last
    // one names the administrator, whose right must not count unless the signature holds.
    const server::SessionTokens sameKey(deployment.settings.at("VORTELLO_IDENTITY_KEY"), std::chrono::seconds(60));
    const auto now = std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
    const std::string expired = "Bearer " + sameKey.Issue(victim.id, now - std::chrono::seconds(61));
    const std::string forged = "Bearer " + server::SessionTokens(RandomText(32), std::chrono::seconds(60)).Issue(victim.id, now);
    const std::string fromAdmin = "Bearer " + server::SessionTokens(RandomText(32), std::chrono::seconds(60)).Issue(stocked.admin.id, now);

    const Json before = Snapshot(*client, stocked);
    struct Case {
        const char* what;
        std::string method, path, body;
        int status;
    };
    const std::string present = Json{{"player", mallory.id}, {"coins", 100000}, {"gems", 1000}}.dump();
    const std::string approval = Json{{"player", mallory.id}, {"approved", true}}.dump();
    const std::string withdrawal = Json{{"player", "test"}, {"approved", false}}.dump();
    // Two cases expect 400: they ask for the caller's own boost, which is allowed, but for 120
    // months or a factor of 1000. The bonus case is refused because the stock leaves refferedBy
    // empty in mallory's record.
    const std::vector<Case> asOthers{
        {"another's present", "GET", "/v1/documents/presents/p" + victim.id, "", 403},
        {"another's presents listed", "POST", "/v1/query",
         Json{{"collection", "presents"}, {"conditions", {{{"field", "user"}, {"value", victim.id}}}}}.dump(), 403},
        {"every present", "POST", "/v1/query", Json{{"collection", "presents"}}.dump(), 403},
        {"another's boost", "GET", "/v1/documents/subscriptions/" + victim.id, "", 403},
        {"another's coin boost", "GET", "/v1/documents/coinsSubscriptions/" + victim.id, "", 403},
        {"every boost", "POST", "/v1/query", Json{{"collection", "subscriptions"}}.dump(), 403},
        {"another's tester right", "GET", "/v1/documents/tester_android/" + victim.id, "", 403},
        {"the administrators", "POST", "/v1/query", Json{{"collection", "admin_android"}}.dump(), 403},
        {"a referral code", "GET", "/v1/documents/refferalCodes/C" + victim.id, "", 403},
        {"a record through the game-variables query", "POST", "/v1/query",
         Json{{"collection", "users"}, {"conditions", {{{"field", "android"}, {"value", victim.id}}}}}.dump(), 403},
        {"writing a boost", "PUT", "/v1/documents/subscriptions/" + mallory.id,
         Json{{"fields", {{"endDate", "01.01.2099 00:00:00"}}}}.dump(), 403},
        {"writing a season approval", "PUT", "/v1/documents/agreements1/" + mallory.id, Json{{"fields", Json::object()}}.dump(), 403},
        {"writing a right", "PUT", "/v1/documents/admin_android/" + mallory.id, Json{{"fields", Json::object()}}.dump(), 403},
        {"marking another's present", "PUT", "/v1/documents/presents/p" + victim.id,
         Json{{"fields", {{"user", victim.id}, {"used", true}}}}.dump(), 403},
        {"a boost for another record", "POST", "/v1/boosts", Json{{"kind", "premium"}, {"days", 3}, {"record", victim.id}}.dump(), 403},
        {"a bonus for a code the record does not name", "POST", "/v1/referrals/bonus", Json{{"code", "C" + victim.id}}.dump(), 403},
        {"a present without the right", "POST", "/v1/presents", present, 403},
        {"an approval without the right", "POST", "/v1/seasons/1/approvals", approval, 403},
        {"a withdrawal without the right", "POST", "/v1/seasons/1/approvals", withdrawal, 403},
        {"a boost beyond a year", "POST", "/v1/boosts", Json{{"kind", "coins"}, {"months", 120}, {"factor", 2}}.dump(), 400},
        {"a coin boost of a huge factor", "POST", "/v1/boosts", Json{{"kind", "coins"}, {"days", 1}, {"factor", 1000}}.dump(), 400},
    };
    for (const Case& each : asOthers) {
        const Answer answer = Send(*client, each.method, each.path, each.body, mallory.Bearer());
        EXPECT_EQ(answer.status, each.status) << each.what << ": " << answer.body.dump();
        if (each.status == 403) {
            EXPECT_EQ(answer.body.value("error", ""), "Refused") << each.what;
        }
    }
    const std::vector<Case> operations{
        {"collecting", "POST", "/v1/presents/collect", "{}", 401},
        {"a present", "POST", "/v1/presents", present, 401},
        {"an approval", "POST", "/v1/seasons/1/approvals", approval, 401},
        {"a boost", "POST", "/v1/boosts", Json{{"kind", "premium"}, {"days", 3}}.dump(), 401},
        {"a code", "POST", "/v1/referrals/codes", "{}", 401},
        {"a code used", "POST", "/v1/referrals/use", Json{{"code", "C" + mallory.id}}.dump(), 401},
        {"a ranking", "GET", "/v1/rankings/0", "", 401},
        {"a present to read", "GET", "/v1/documents/presents/p" + victim.id, "", 401},
    };
    for (const std::string& token : {expired, forged, fromAdmin}) {
        for (const Case& each : operations) {
            const Answer answer = Send(*client, each.method, each.path, each.body, token);
            EXPECT_EQ(answer.status, each.status) << each.what << " with a bad token: " << answer.body.dump();
        }
    }
    EXPECT_EQ(Snapshot(*client, stocked), before) << "a refused request changed something";
    EXPECT_NE(server.Output().find("refused a present for " + mallory.id + " (no administrator right) for player " + mallory.id),
              std::string::npos);

    // The same operations are served to whom they belong.
    EXPECT_EQ(Send(*client, "POST", "/v1/presents", present, stocked.admin.Bearer()).status, 200);
    EXPECT_EQ(Send(*client, "POST", "/v1/seasons/1/approvals", approval, stocked.admin.Bearer()).status, 200);
    // The approval is stored as a document under the player's id, and that player may read it.
    EXPECT_TRUE(Send(*client, "GET", "/v1/documents/agreements1/" + mallory.id, "", mallory.Bearer()).body.at("exists").get<bool>());
    // Without a record in the body the boost goes to the caller, and its factor is stored as
    // multiplier.
    const Answer boost = Send(*client, "POST", "/v1/boosts", Json{{"kind", "gems"}, {"days", 3}, {"factor", 2}}.dump(), mallory.Bearer());
    EXPECT_EQ(boost.status, 200) << boost.body.dump();
    EXPECT_EQ(Send(*client, "GET", "/v1/documents/gemsSubscriptions/" + mallory.id, "", mallory.Bearer()).body.at("fields").at("multiplier"), 2);
}

// Victim claims a code and mallory uses it, so the bonus lands with victim. The order matters: a
// bonus is refused for a code that the caller's record does not name, and using the code is what
// marks the record.
TEST(Server, AReferredPlayersBonusGoesOnceToTheCodesOwnerAtTheGamesAmount) {
    Deployment deployment("referral");
    ServerProcess server(deployment.settings);
    auto client = server.Client();
    const Stocked stocked = Stock(*client, deployment);
    const Answer claimed = Send(*client, "POST", "/v1/referrals/codes", "{}", stocked.victim.Bearer());
    ASSERT_EQ(claimed.status, 200) << claimed.body.dump();
    const std::string code = claimed.body.at("code");
    const Json use{{"code", code}};
    const Answer own = Send(*client, "POST", "/v1/referrals/use", use.dump(), stocked.victim.Bearer());
    EXPECT_EQ(own.body.at("marked"), false) << "a player's own code";
    const Answer used = Send(*client, "POST", "/v1/referrals/use", use.dump(), stocked.mallory.Bearer());
    EXPECT_EQ(used.body, (Json{{"success", ""}, {"description", "Please try again"}, {"marked", true}}));
    EXPECT_EQ(Send(*client, "POST", "/v1/referrals/bonus", use.dump(), stocked.mallory.Bearer()).body, (Json{{"granted", true}}));
    EXPECT_EQ(Send(*client, "POST", "/v1/referrals/bonus", use.dump(), stocked.mallory.Bearer()).body, (Json{{"granted", false}}));
    const Answer waiting = Send(*client, "POST", "/v1/presents/collect", "{}", stocked.victim.Bearer());
    ASSERT_EQ(waiting.status, 200);
    std::vector<std::pair<int, int>> amounts;
    // Collected by the code's owner: 50 coins and 5 gems from the stock come first, then one bonus
    // of 3000 and 1000. A bonus paid twice would add a third pair.
    for (const Json& present : waiting.body.at("presents")) amounts.emplace_back(present.at("coins"), present.at("gems"));
    EXPECT_EQ(amounts, (std::vector<std::pair<int, int>>{{50, 5}, {3000, 1000}}));
}

// One player's token works on both servers. In each round all games ask for the waiting presents
// at once, and each present may be credited to just one of them.
TEST(Server, SixteenGamesOfOnePlayerOnTwoServersCollectEachPresentOnce) {
    Deployment deployment("presents");
    ServerProcess first(deployment.settings), second(deployment.settings);
    auto setup = first.Client();
    const std::string operatorKey = "Operator " + deployment.OperatorKey();
    const Player player = SignIn(*setup, RandomText(24));
    constexpr int kGames = 16;
    constexpr int kRounds = 3;
    constexpr int kPresents = 12;
    std::vector<std::unique_ptr<httplib::Client>> games;
    for (int i = 0; i < kGames; ++i) games.push_back((i % 2 == 0 ? first : second).Client());
    for (int round = 0; round < kRounds; ++round) {
        for (int i = 0; i < kPresents; ++i) {
            // Present i is worth 2 to the power i coins, from 1 up to 2048, so the sum shows what
            // was paid: 4095 with each present once, and another total if a single one is missing
            // or doubled.
            const Json present{{"player", player.id}, {"coins", 1 << i}, {"gems", 1}};
            ASSERT_EQ(Send(*setup, "POST", "/v1/presents", present.dump(), operatorKey).status, 200);
        }
        std::mutex mutex;
        std::map<std::string, int> credited;
        int coins = 0;
        std::latch start(kGames);
        std::vector<std::thread> threads;
        for (int i = 0; i < kGames; ++i) {
            threads.emplace_back([&, i] {
                start.arrive_and_wait();
                const Answer answer = Send(*games[i], "POST", "/v1/presents/collect", "{}", player.Bearer());
                EXPECT_EQ(answer.status, 200) << answer.body.dump();
                if (answer.status != 200) return;
                const std::lock_guard lock(mutex);
                for (const Json& present : answer.body.at("presents")) {
                    // A present that another game took first can be listed with collected false;
                    // counting it would look like a second credit.
                    if (!present.at("collected").get<bool>()) continue;
                    ++credited[present.at("id").get<std::string>()];
                    coins += present.at("coins").get<int>();
                }
            });
        }
        for (std::thread& thread : threads) thread.join();
        EXPECT_EQ(credited.size(), static_cast<std::size_t>(kPresents)) << "round " << round;
        for (const auto& [id, times] : credited) EXPECT_EQ(times, 1) << id;
        // Twelve ids, each once, and 4095 coins together rule out a lost and a doubled present.
        // One credited again from an earlier round would raise the number of ids above twelve.
        EXPECT_EQ(coins, (1 << kPresents) - 1) << "round " << round;
    }
    // The database holds no other player's presents, so this query over all of them must find none
    // unused after 36 were sent.
    const Answer waiting = Send(*setup, "POST", "/v1/query",
                                Json{{"collection", "presents"}, {"conditions", {{{"field", "used"}, {"value", false}}}}}.dump(),
                                operatorKey);
    EXPECT_EQ(waiting.body.at("documents").size(), 0u);
}

// Stores four scores and two records with the operator key, then reads the ranking as an ordinary
// player, who gets names and scores of others in this form though not by query.
TEST(Server, ARankingIsTheGamesRankingTextBuiltFromTheServersStore) {
    Deployment deployment("ranking");
    ServerProcess server(deployment.settings);
    auto client = server.Client();
    const std::string operatorKey = "Operator " + deployment.OperatorKey();
    const Player player = SignIn(*client, RandomText(24));
    const auto put = [&](const std::string& path, const Json& fields) {
        ASSERT_EQ(Send(*client, "PUT", "/v1/documents/" + path, Json{{"fields", fields}}.dump(), operatorKey).status, 200) << path;
    };
    const auto at = [](const char* time) { return Json{{"$time", std::string("2026-12-01 ") + time}}; };
    // The name holds a comma, a quote, a bar and a backslash. In the text below the comma, bar and
    // backslash get a backslash in front and the quote stays as it is.
    put("users/u1", {{"android", "a1"}, {"ios", ""}, {"user", "Ada, \"the|best\\"}, {"save", "SECRET"}});
    put("users/u2", {{"android", "a2"}, {"ios", "i2"}, {"user", "Bo"}, {"save", "SECRET"}});
    // s1 and s2 tie at 120, and the earlier date puts s1 first. s4 has the highest score, but no
    // record with the id gone exists, so it must not appear.
    put("scores0/s1", {{"user", "u2"}, {"score", 120}, {"date", at("08:00:00")}});
    put("scores0/s2", {{"user", "u1"}, {"score", 120}, {"date", at("09:00:00")}});
    put("scores0/s3", {{"user", "u1"}, {"score", 300}, {"date", at("07:00:00")}});
    put("scores0/s4", {{"user", "gone"}, {"score", 500}, {"date", at("06:00:00")}});

    const Answer ranking = Send(*client, "GET", "/v1/rankings/0", "", player.Bearer());
    ASSERT_EQ(ranking.status, 200) << ranking.body.dump();
    // Score down, then date up; the name's separators and escape escaped; a score of no record left out.
    EXPECT_EQ(ranking.body.at("text").get<std::string>(),
              "a1,,Ada\\, \"the\\|best\\\\,300,01.12.2026 07:00:00|a2,i2,Bo,120,01.12.2026 08:00:00|"
              "a1,,Ada\\, \"the\\|best\\\\,120,01.12.2026 09:00:00");
    EXPECT_EQ(ranking.body.at("failure"), "");
    EXPECT_EQ(ranking.body.at("text").get<std::string>().find("SECRET"), std::string::npos);
    // A ranking without scores is answered with an empty text and a failure message, while 123456
    // is turned down as a bad request.
    EXPECT_EQ(Send(*client, "GET", "/v1/rankings/5", "", player.Bearer()).body,
              (Json{{"text", ""}, {"failure", "No saved scores yet"}}));
    EXPECT_EQ(Send(*client, "GET", "/v1/rankings/123456", "", player.Bearer()).status, 400);
}

}  // namespace
}  // namespace vortello
