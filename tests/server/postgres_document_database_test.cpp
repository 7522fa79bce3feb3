/*
 * Checks the PostgreSQL document store against a running server: reads, writes, queries,
 * conditional commits, races between stores and schema migrations. Many tests use the fixture's
 * calls that hand back a result directly. Others call the database object itself, where WaitIdle
 * lets the work finish and draining the main loop then delivers the callbacks, so both steps are
 * needed in that order. Rows with content that the tests do not write through the store are
 * inserted with plain SQL, and the racing tests put several threads on one database.
 */
#include "adapters/postgres_document_database.h"

#include <gtest/gtest.h>

#include <atomic>
#include <climits>
#include <latch>
#include <pqxx/pqxx>
#include <set>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/date_text.h"
#include "server/postgres_store_fixture.h"

namespace vortello {
namespace {

using namespace std::chrono_literals;
using namespace std::string_literals;
using testing::PostgresStore;

// Keeps the order of the result, so comparing with a list checks the sorting as well as the
// matches.
std::vector<std::string> Ids(const QueryResult& result) {
    std::vector<std::string> ids;
    for (const Document& document : result.documents) ids.push_back(document.id);
    return ids;
}

// SQL straight on the database, as another program (or an operator) would run it.
void RunSql(const std::string& connection, const std::string& sql) {
    // Uses a connection of its own and commits before returning, so the store's connections can
    // see the change in their next statement.
    pqxx::connection db{connection};
    pqxx::work work{db};
    work.exec(sql);
    work.commit();
}

class PostgresDocumentDatabaseTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture object for each test, so this is constructed anew every
    // time. Tests that count a whole collection rely on finding no documents from earlier tests.
    PostgresStore store;
};

TEST_F(PostgresDocumentDatabaseTest, SetStoresEveryValueTypeAndGetReadsItBackExactly) {
    // The 123 milliseconds would be lost if times were kept in whole seconds. The text below mixes
    // a two-byte UTF-8 letter with quotes and a backslash, which need escaping in JSON, and the
    // numbers include both ends of the 32-bit range.
    const Timestamp when = MakeLocalTime(2026, 12, 23, 18, 30, 5) + std::chrono::milliseconds(123);
    const DocumentFields fields{{"user", "Zo\xc3\xab \"q\" \\"s}, {"score", std::int32_t{-42}}, {"blocked", true},
                                {"date", when}, {"max", std::int32_t{INT32_MAX}}, {"min", std::int32_t{INT32_MIN}}};
    ASSERT_TRUE(store.Set({"users", "u1"}, fields).Ok());
    Result<DocumentSnapshot> got = store.Get({"users", "u1"});
    ASSERT_TRUE(got.Ok()) << got.Error().reason;
    EXPECT_TRUE(got.Value().exists);
    EXPECT_EQ(got.Value().document, (Document{"u1", fields}));

    // Reading a missing document is a success, not an error: `exists` is false, and the document
    // carries the requested id with no fields.
    Result<DocumentSnapshot> missing = store.Get({"gifts", "NOPE"});
    ASSERT_TRUE(missing.Ok());
    EXPECT_FALSE(missing.Value().exists);
    EXPECT_EQ(missing.Value().document, (Document{"NOPE", {}}));
}

TEST_F(PostgresDocumentDatabaseTest, SetReplacesMergeChangesOnlyItsFieldsAndDeleteRemoves) {
    ASSERT_TRUE(store.Set({"subscriptions", "d1"}, {{"startDate", "01.12.2026"s}, {"manual", true}}).Ok());
    // The second Set names just endDate, so startDate and manual must be gone afterwards; a merge
    // would have left all three.
    ASSERT_TRUE(store.Set({"subscriptions", "d1"}, {{"endDate", "31.12.2026"s}}).Ok());
    EXPECT_EQ(store.Fields({"subscriptions", "d1"}), (DocumentFields{{"endDate", "31.12.2026"s}}));

    // The first Merge has no document to change and creates it. The second overwrites android, p1
    // to p2, and adds user beside it.
    ASSERT_TRUE(store.Merge({"users", "new"}, {{"android", "p1"s}}).Ok());
    ASSERT_TRUE(store.Merge({"users", "new"}, {{"user", "Ada"s}, {"android", "p2"s}}).Ok());
    EXPECT_EQ(store.Fields({"users", "new"}), (DocumentFields{{"android", "p2"s}, {"user", "Ada"s}}));

    ASSERT_TRUE(store.Delete({"users", "new"}).Ok());
    EXPECT_FALSE(store.Get({"users", "new"}).Value().exists);
    EXPECT_TRUE(store.Delete({"users", "new"}).Ok()) << "deleting a missing document succeeds";
    EXPECT_FALSE(store.Get({"admin_android", "new"}).Value().exists) << "collections are separate";
}

TEST_F(PostgresDocumentDatabaseTest, AddAssignsAFreshIdUnderWhichTheDocumentIsStored) {
    std::set<std::string> ids;
    for (int i = 0; i < 50; ++i) {
        Result<std::string> added = store.Add("presents", {{"coins", std::int32_t{i}}});
        ASSERT_TRUE(added.Ok()) << added.Error().reason;
        ids.insert(added.Value());
        EXPECT_EQ(store.Fields({"presents", added.Value()}), (DocumentFields{{"coins", std::int32_t{i}}}));
    }
    // A set drops duplicates, so 50 entries after 50 adds means that no id was given twice.
    EXPECT_EQ(ids.size(), 50u);
}

TEST_F(PostgresDocumentDatabaseTest, AnOperationStartedInACompletionIsAnsweredInALaterFrame) {
    ASSERT_TRUE(store.Set({"users", "u1"}, {{"android", "p1"s}}).Ok());
    int answers = 0;
    store.database->Get({"users", "u1"}, [&](Result<DocumentSnapshot>) {
        // The inner Get is started while the first Drain is still running, and WaitIdle makes sure
        // its answer is ready by then. That Drain must still leave it alone, so the count is 1
        // after the first Drain and 2 after the second. A loop that kept going until its queue was
        // empty would show 2 at once.
        ++answers;
        store.database->Get({"users", "u1"}, [&](Result<DocumentSnapshot>) { ++answers; });
        store.database->WaitIdle();
    });
    store.database->WaitIdle();
    store.loop.Drain();
    EXPECT_EQ(answers, 1);
    store.loop.Drain();
    EXPECT_EQ(answers, 2);
}

TEST_F(PostgresDocumentDatabaseTest, QueriesMatchByTypeAndOrderAsTheEmbeddedStoreDoes) {
    const Timestamp day = MakeLocalTime(2026, 12, 1);
    // An ASSERT in a lambda returns from the lambda alone, so a failed Set is reported but the
    // test goes on. It also requires the lambda to return void.
    const auto score = [&](const std::string& id, DocumentValue points, int hour) {
        ASSERT_TRUE(
            store.Set({"scores0", id}, {{"user", id}, {"score", points}, {"date", day + std::chrono::hours(hour)}}).Ok());
    };
    score("late", std::int32_t{50}, 9);
    score("low", std::int32_t{7}, 1);
    score("early", std::int32_t{50}, 3);
    score("top", std::int32_t{900}, 20);
    score("same", std::int32_t{50}, 3);  // full ties go by id
    score("text", "not a number"s, 1);    // text sorts above numbers
    score("flag", true, 1);               // booleans below them
    ASSERT_TRUE(store.Set({"scores0", "none"}, {{"user", "none"s}}).Ok());  // missing: lowest
    ASSERT_TRUE(store.Set({"scores1", "other"}, {{"score", std::int32_t{1000}}}).Ok());

    // Expected order: the text, then 900, then the three 50s by ascending date, then 7, the
    // boolean and the missing score. Among the 50s, early and same share hour 3 and go by id,
    // while late has hour 9. The 1000 in scores1 would lead the list if collections were mixed.
    Result<QueryResult> ranking = store.Query(
        {.collection = "scores0", .order = {{"score", SortDirection::Descending}, {"date", SortDirection::Ascending}}});
    ASSERT_TRUE(ranking.Ok()) << ranking.Error().reason;
    EXPECT_EQ(Ids(ranking.Value()),
              (std::vector<std::string>{"text", "top", "early", "same", "late", "low", "flag", "none"}));

    const auto present = [&](const std::string& id, const std::string& user, DocumentValue used, const std::string& date) {
        ASSERT_TRUE(store.Set({"presents", id}, {{"user", user}, {"used", used}, {"date", date}}).Ok());
    };
    present("dec", "p1", false, "15.12.2026 08:00:00");
    present("jan", "p1", false, "02.01.2027 08:00:00");  // "02" sorts first as text
    present("used", "p1", true, "01.12.2026 08:00:00");
    present("other", "p2", false, "01.12.2026 08:00:00");
    present("number", "p1", std::int32_t{0}, "01.01.2026 08:00:00");  // 0 is not false
    // Both conditions must hold, by type as well as value: other fails on the user, used on true,
    // and number because its 0 is an integer. That leaves jan and dec, sorted by date as plain
    // text, so January 2027 comes before December 2026.
    Result<QueryResult> presents = store.Query({.collection = "presents",
                                                .conditions = {{"user", "p1"s}, {"used", false}},
                                                .order = {{"date", SortDirection::Ascending}}});
    ASSERT_TRUE(presents.Ok()) << presents.Error().reason;
    EXPECT_EQ(Ids(presents.Value()), (std::vector<std::string>{"jan", "dec"}));
}

TEST_F(PostgresDocumentDatabaseTest, LookUpsByIndexedAndOtherFieldsAndReadsOfSomeFields) {
    ASSERT_TRUE(store.Set({"users", "a"}, {{"android", "p1"s}, {"ios", ""s}, {"user", "Ann"s}, {"rank", std::int32_t{5}}}).Ok());
    ASSERT_TRUE(store.Set({"users", "b"}, {{"android", ""s}, {"ios", "p1"s}, {"user", "Bea"s}, {"rank", std::int32_t{9}}}).Ok());
    ASSERT_TRUE(store.Set({"users", "c"}, {{"android", "p1"s}, {"user", "Zo\xc3\xab"s}, {"rank", std::int32_t{7}}}).Ok());
    struct Case {
        std::string field;
        DocumentValue value;
        std::vector<std::string> ids;
    };
    // With no order given, matches are expected by id, as in a before c. The last case asks for
    // the text 9 where b stores the number 9, and must find nothing.
    for (const Case& each : {Case{"android", "p1"s, {"a", "c"}}, Case{"ios", "p1"s, {"b"}}, Case{"android", ""s, {"b"}},
                             Case{"android", "p9"s, {}}, Case{"rank", std::int32_t{9}, {"b"}},
                             Case{"rank", "9"s, {}}}) {
        Result<QueryResult> found = store.Query({.collection = "users", .conditions = {{each.field, each.value}}});
        ASSERT_TRUE(found.Ok()) << found.Error().reason;
        EXPECT_EQ(Ids(found.Value()), each.ids) << each.field;
    }
    // Both a and c match, and c comes first because its rank is 7 against 5. Sorting uses rank
    // although it is not among the requested fields, and it must not appear in the answer. A
    // requested field that the document lacks is left out, so c comes back without ios.
    Result<QueryResult> some = store.Query({.collection = "users",
                                            .conditions = {{"android", "p1"s}},
                                            .order = {{"rank", SortDirection::Descending}},
                                            .fields = {"user", "ios"}});
    ASSERT_TRUE(some.Ok());
    EXPECT_EQ(some.Value().documents, (std::vector<Document>{{"c", {{"user", "Zo\xc3\xab"s}}}, {"a", {{"ios", ""s}, {"user", "Ann"s}}}}));
}

TEST_F(PostgresDocumentDatabaseTest, StoredNumbersOfAnySizeReadSaturatedAndAreComparedAsStored) {
    // Collection and id are stored as bytes, hence convert_to. The values lie outside what the
    // store's 32-bit integers can hold: 5000000000 is above 2147483647 and reads as that maximum,
    // its negative reads as the minimum, and 2.9 loses its fraction and reads as 2.
    RunSql(store.connection, R"(INSERT INTO documents VALUES (convert_to('gifts', 'UTF8'), convert_to('BIG', 'UTF8'),
        '{"coins": 5000000000, "gems": -5000000000, "premium": 2.9}'))");
    EXPECT_EQ(store.Fields({"gifts", "BIG"}), (DocumentFields{{"coins", std::int32_t{INT32_MAX}},
                                                              {"gems", std::int32_t{INT32_MIN}},
                                                              {"premium", std::int32_t{2}}}));
    ASSERT_TRUE(store.Set({"gifts", "MAX"}, {{"coins", std::int32_t{INT32_MAX}}}).Ok());
    ASSERT_TRUE(store.Set({"gifts", "ONE"}, {{"coins", std::int32_t{1}}}).Ok());
    // BIG reads back as INT32_MAX too, but the condition is compared with the stored 5000000000,
    // so MAX is the one match. The descending order below also goes by stored values and puts BIG
    // ahead of MAX.
    EXPECT_EQ(Ids(store.Query({.collection = "gifts", .conditions = {{"coins", std::int32_t{INT32_MAX}}}}).Value()),
              std::vector<std::string>{"MAX"});
    EXPECT_EQ(Ids(store.Query({.collection = "gifts", .order = {{"coins", SortDirection::Descending}}}).Value()),
              (std::vector<std::string>{"BIG", "MAX", "ONE"}));
}

TEST_F(PostgresDocumentDatabaseTest, AnUnreadableDocumentIsLeftOutOfQueriesAndItsGetFailsNamingIt) {
    ASSERT_TRUE(store.Set({"scores0", "good"}, {{"user", "u1"s}, {"score", std::int32_t{40}}}).Ok());
    // A JSON array is valid for the column but has no named fields, so it cannot become a
    // document. The query skips it and still succeeds with the good row, whereas a Get aimed at it
    // has nothing else to return and must fail.
    RunSql(store.connection, R"(INSERT INTO documents VALUES (convert_to('scores0', 'UTF8'), convert_to('list', 'UTF8'), '[1, 2]'))");
    EXPECT_EQ(Ids(store.Query({.collection = "scores0", .order = {{"score", SortDirection::Descending}}}).Value()),
              std::vector<std::string>{"good"});
    Result<DocumentSnapshot> got = store.Get({"scores0", "list"});
    ASSERT_FALSE(got.Ok());
    EXPECT_EQ(got.Error().kind, FailureKind::Corrupt);
    EXPECT_NE(got.Error().reason.find("document \"scores0/list\""), std::string::npos) << got.Error().reason;
    EXPECT_TRUE(store.log.Contains(LogLevel::Error, "document \"scores0/list\""));
}

TEST_F(PostgresDocumentDatabaseTest, HostileIdsCollectionsFieldsAndTextsAreKeptVerbatim) {
    const std::vector<std::string> hostile{"'; DROP TABLE documents; --", "a\"b", "", "$.android", "back\\slash",
                                           "\xc3\xa9t\xc3\xa9", "%_*?", "$1", "{\"$time\": 1}"};
    // Each text serves at once as collection suffix, id, field name and value, so anything read as
    // SQL, a parameter, a pattern or a path instead of plain data would break the round trip or
    // the query. Every text has its own collection, so the query must return exactly one id.
    for (const std::string& text : hostile) {
        const DocumentPath path{"users" + text, text};
        const DocumentFields fields{{text, text}, {"android", text}};
        ASSERT_TRUE(store.Set(path, fields).Ok()) << text;
        EXPECT_EQ(store.Fields(path), fields) << text;
        Result<QueryResult> found =
            store.Query({.collection = path.collection, .conditions = {{"android", text}, {text, text}}});
        ASSERT_TRUE(found.Ok()) << found.Error().reason;
        EXPECT_EQ(Ids(found.Value()), std::vector<std::string>{text});
    }
    // Any bytes in collections and ids, a NUL too; a prefix before the NUL is another name.
    ASSERT_TRUE(store.Set({"users\0x"s, "x\0y"s}, {{"android", "n"s}}).Ok());
    EXPECT_TRUE(store.Get({"users\0x"s, "x\0y"s}).Value().exists);
    EXPECT_FALSE(store.Get({"users\0x"s, "x"s}).Value().exists);
    EXPECT_EQ(Ids(store.Query({.collection = "users\0x"s}).Value()), std::vector<std::string>{"x\0y"s});
    EXPECT_EQ(store.Query({.collection = "users"}).Value().Count(), 1u);
}

TEST_F(PostgresDocumentDatabaseTest, TextsThatCannotBeStoredAreRefusedAndNothingIsStored) {
    // The first value is not valid UTF-8, and PostgreSQL text cannot hold a NUL, whether in a
    // value or in a field name. Collections and ids are stored as bytes and do not have this
    // limit.
    for (const DocumentFields& fields : {DocumentFields{{"user", "\xff\xfe"s}}, DocumentFields{{"user", "a\0b"s}},
                                         DocumentFields{{"a\0b"s, "x"s}}}) {
        Status set = store.Set({"users", "u"}, fields);
        ASSERT_FALSE(set.Ok());
        EXPECT_EQ(set.Error().kind, FailureKind::Refused);
        Result<std::string> added = store.Add("users", fields);
        ASSERT_FALSE(added.Ok());
        EXPECT_EQ(added.Error().kind, FailureKind::Refused);
    }
    // Counts the whole collection because Add would have stored its document under an id this test
    // never learns.
    EXPECT_EQ(store.Query({.collection = "users"}).Value().Count(), 0u);
}

TEST_F(PostgresDocumentDatabaseTest, AConditionalWriteAppliesAllItsWritesOnlyWhenItsConditionsHold) {
    const DocumentFields gift{{"maxUses", std::int32_t{5}}, {"currentUses", std::int32_t{4}}};
    ASSERT_TRUE(store.Set({"gifts", "CODE"}, gift).Ok());
    ASSERT_TRUE(store.Set({"giftsUses", "CODE_p1"}, {{"code", "CODE"s}}).Ok());
    // One write of each kind, each on its own document, so a partly applied commit shows up in at
    // least one of the checks below.
    const std::vector<DocumentWrite> consume{
        {DocumentWrite::Kind::Merge, {"gifts", "CODE"}, {{"currentUses", std::int32_t{5}}}},
        {DocumentWrite::Kind::Delete, {"giftsUses", "CODE_p1"}, {}},
        {DocumentWrite::Kind::Set, {"giftsUses", "CODE_p2"}, {{"code", "CODE"s}}}};
    // The first three writes are valid and the last holds invalid UTF-8, so this commit passes
    // only if the earlier writes are undone when a later one is refused.
    std::vector<DocumentWrite> thenRefused = consume;
    thenRefused.push_back({DocumentWrite::Kind::Set, {"users", "bad"}, {{"user", "\xff"s}}});
    struct Case {
        const char* what;
        std::vector<WriteCondition> conditions;
        std::vector<DocumentWrite> writes;
        FailureKind kind;
    };
    // The stored gift has currentUses 4. A 3 differs in value, the text 4 differs in type, and a
    // missing coins field does not count as 0. The last case has no conditions, so its failure can
    // come from the writes alone.
    const std::vector<Case> cases{
        {"field changed", {WriteCondition::FieldIs({"gifts", "CODE"}, "currentUses", std::int32_t{3})}, consume,
         FailureKind::Conflict},
        {"field of another type", {WriteCondition::FieldIs({"gifts", "CODE"}, "currentUses", "4"s)}, consume,
         FailureKind::Conflict},
        {"field missing", {WriteCondition::FieldIs({"gifts", "CODE"}, "coins", std::int32_t{0})}, consume,
         FailureKind::Conflict},
        {"document exists", {WriteCondition::DocumentMissing({"giftsUses", "CODE_p1"})}, consume, FailureKind::Conflict},
        {"document missing", {WriteCondition::DocumentExists({"gifts", "OTHER"})}, consume, FailureKind::Conflict},
        {"last write refused", {}, thenRefused, FailureKind::Refused},
    };
    for (const Case& each : cases) {
        Status committed = store.Commit({each.conditions, each.writes});
        ASSERT_FALSE(committed.Ok()) << each.what;
        EXPECT_EQ(committed.Error().kind, each.kind) << each.what;
        // These checks also show that the next case starts from the same stored state.
        EXPECT_EQ(store.Fields({"gifts", "CODE"}), gift) << each.what;
        EXPECT_TRUE(store.Get({"giftsUses", "CODE_p1"}).Value().exists) << each.what;
        EXPECT_FALSE(store.Get({"giftsUses", "CODE_p2"}).Value().exists) << each.what;
    }
    // The same writes now go through because all three conditions hold: currentUses moves from 4
    // to 5, the use of p1 disappears and the use of p2 appears.
    Status committed = store.Commit({{WriteCondition::FieldIs({"gifts", "CODE"}, "currentUses", std::int32_t{4}),
                                      WriteCondition::DocumentExists({"giftsUses", "CODE_p1"}),
                                      WriteCondition::DocumentMissing({"giftsUses", "CODE_p2"})},
                                     consume});
    ASSERT_TRUE(committed.Ok()) << committed.Error().reason;
    EXPECT_EQ(store.Fields({"gifts", "CODE"}).at("currentUses"), DocumentValue(std::int32_t{5}));
    EXPECT_FALSE(store.Get({"giftsUses", "CODE_p1"}).Value().exists);
    EXPECT_TRUE(store.Get({"giftsUses", "CODE_p2"}).Value().exists);
}

// One player's side of a race: a store of its own (its own connections), driven from its own thread.
struct Racer {
    explicit Racer(const std::string& connection, Log& log) : database(connection, 1, loop, log) {}

    // Turns a callback into a return value by running this racer's loop on the calling thread. The
    // callback writes to a local variable, so the function must not return before it has run; it
    // would loop forever if `start` never led to an answer.
    template <class Answer, class Start>
    Answer Await(Start start) {
        std::optional<Answer> answer;
        start([&answer](Answer given) { answer.emplace(std::move(given)); });
        while (!answer) {
            database.WaitIdle();
            loop.Drain();
        }
        return std::move(*answer);
    }

    // Reads the count, then commits on condition that it is still the same. If two racers both
    // read 7, the first commit makes it 8 and the other's FieldIs 7 fails with a conflict. A lost
    // attempt is not repeated here; the caller simply tries again with another player. The gift
    // must already be stored, since `at` throws on a missing field.
    bool TryToRedeem(const std::string& player) {
        const DocumentPath gift{"gifts", "LAST"};
        auto read = Await<Result<DocumentSnapshot>>([&](auto done) { database.Get(gift, done); });
        if (!read.Ok()) return false;
        const DocumentFields& fields = read.Value().document.fields;
        const auto current = std::get<std::int32_t>(fields.at("currentUses"));
        if (current >= std::get<std::int32_t>(fields.at("maxUses"))) return false;
        const DocumentPath use{"giftsUses", "LAST_" + player};
        auto committed = Await<Status>([&](auto done) {
            database.Commit({.conditions = {WriteCondition::FieldIs(gift, "currentUses", current),
                                            WriteCondition::DocumentMissing(use)},
                             .writes = {{DocumentWrite::Kind::Merge, gift, {{"currentUses", current + 1}}},
                                        {DocumentWrite::Kind::Set, use, {{"code", "LAST"s}}}}},
                            done);
        });
        // Losing a race is expected and counted; any other kind of failure fails the test.
        if (!committed.Ok()) {
            EXPECT_EQ(committed.Error().kind, FailureKind::Conflict) << committed.Error().reason;
            ++conflicts;
        }
        return committed.Ok();
    }

    // Declared before the database, which is constructed with a reference to it, so the loop is
    // built first and destroyed last.
    QueuedMainLoop loop;
    PostgresDocumentDatabase database;
    int conflicts = 0;
};

TEST_F(PostgresDocumentDatabaseTest, AFieldNotTrueConditionHoldsUnlessTheStoredFieldIsTrue) {
    struct Case {
        const char* what;
        std::optional<DocumentFields> stored;  // nullopt: no document
        bool holds;
    };
    // Just the boolean true blocks the write. A text or number that resembles it does not, and
    // neither does a missing field or document; in the missing case the Merge then creates the
    // document.
    const std::vector<Case> cases{
        {"no document", std::nullopt, true},
        {"no such field", DocumentFields{{"user", "Zoe"s}}, true},
        {"false", DocumentFields{{"blocked", false}}, true},
        {"the text true", DocumentFields{{"blocked", "true"s}}, true},
        {"the number 1", DocumentFields{{"blocked", std::int32_t{1}}}, true},
        {"true", DocumentFields{{"blocked", true}}, false},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        // A document per case keeps the coins written by one case from being seen in the next.
        const DocumentPath path{"users", "u" + std::to_string(i)};
        if (c.stored) {
            ASSERT_TRUE(store.Set(path, *c.stored).Ok()) << c.what;
        }
        Status committed = store.Commit({.conditions = {WriteCondition::FieldNotTrue(path, "blocked")},
                                         .writes = {{DocumentWrite::Kind::Merge, path, {{"coins", std::int32_t{5}}}}}});
        EXPECT_EQ(committed.Ok(), c.holds) << c.what;
        if (!committed.Ok()) {
            EXPECT_EQ(committed.Error().kind, FailureKind::Conflict) << c.what;
        }
        Result<DocumentSnapshot> read = store.Get(path);
        ASSERT_TRUE(read.Ok()) << c.what;
        // The coins field is present exactly when the write happened, so this catches a commit
        // that reports a conflict but still writes.
        EXPECT_EQ(read.Value().exists && read.Value().document.fields.contains("coins"), c.holds) << c.what;
    }
}

TEST_F(PostgresDocumentDatabaseTest, StoresRacingForGiftUsesNeverOverConsume) {
    // Four racers with 60 attempts each make 240 tries for 25 uses, which leaves ample room for
    // attempts lost to conflicts.
    constexpr int kUses = 25;
    ASSERT_TRUE(store.Set({"gifts", "LAST"}, {{"maxUses", std::int32_t{kUses}}, {"currentUses", std::int32_t{0}}}).Ok());
    std::vector<std::unique_ptr<Racer>> racers;
    for (int i = 0; i < 4; ++i) racers.push_back(std::make_unique<Racer>(store.connection, store.log));
    std::atomic<int> wins{0};
    std::latch start(static_cast<std::ptrdiff_t>(racers.size()));
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < racers.size(); ++i) {
        threads.emplace_back([&, i] {
            // Holds every thread until all have arrived. Otherwise an early one could use up the
            // gift alone, and no conflict would occur.
            start.arrive_and_wait();
            for (int attempt = 0; attempt < 60; ++attempt) {
                // The player name is unique to each attempt, so DocumentMissing does not fail
                // because of an earlier try and the contest is over currentUses.
                if (racers[i]->TryToRedeem(std::to_string(i) + "_" + std::to_string(attempt))) ++wins;
            }
        });
    }
    // The plain conflict counters belong to the racers' threads and may be read here only after
    // the joins.
    for (std::thread& thread : threads) thread.join();
    int conflicts = 0;
    for (const auto& racer : racers) conflicts += racer->conflicts;
    EXPECT_EQ(wins.load(), kUses);
    EXPECT_GT(conflicts, 0) << "the racers never met";
    // The wins, the stored counter and the use documents must agree. An overwritten update would
    // leave the counter below the number of wins.
    EXPECT_EQ(store.Fields({"gifts", "LAST"}).at("currentUses"), DocumentValue(std::int32_t{kUses}));
    EXPECT_EQ(store.Query({.collection = "giftsUses"}).Value().Count(), static_cast<std::size_t>(kUses));
}

TEST_F(PostgresDocumentDatabaseTest, WritesOutliveTheStoreThatMadeThem) {
    bool answered = false;
    // Nothing waits between this Merge and Open, so the write may still be pending at that point.
    // It must nevertheless be stored, and its callback must still arrive through the loop.
    store.database->Merge({"users", "u1"}, {{"user", "Ada"s}}, [&](Status done) { answered = done.Ok(); });
    store.Open();
    store.loop.Drain();
    EXPECT_TRUE(answered);
    EXPECT_EQ(store.Fields({"users", "u1"}), (DocumentFields{{"user", "Ada"s}}));
}

TEST(PostgresStoreWithoutDatabase, AnswersOfflineInALaterFrame) {
    QueuedMainLoop loop;
    CapturingLog log;
    // Nothing is expected to listen on this port, so connecting fails; the timeout limits the wait
    // should there be no reply at all.
    const std::string nowhere =
        "host=127.0.0.1 port=" + std::to_string(testing::FreeLoopbackPort()) + " user=nobody connect_timeout=5";
    PostgresDocumentDatabase database(nowhere, 1, loop, log);
    std::optional<Status> answer;
    database.Set({"users", "u"}, {{"user", "x"s}}, [&](Status done) { answer = done; });
    database.WaitIdle();
    // The work is over, yet the failure is held back until the loop is drained, just as a success
    // would be.
    EXPECT_FALSE(answer.has_value());
    loop.Drain();
    ASSERT_TRUE(answer.has_value());
    ASSERT_FALSE(answer->Ok());
    EXPECT_EQ(answer->Error().kind, FailureKind::Offline);
    EXPECT_FALSE(ApplyPostgresMigrations(nowhere, log).Ok());
}

TEST(PostgresMigrations, TwoServersStartingTogetherApplyEachStepOnce) {
    // CreateDatabase applies no migrations, so both threads start with every step still to do.
    const std::string connection = testing::SharedCluster().CreateDatabase("twice");
    CapturingLog log;
    std::latch start(2);
    // Sized in advance so that each thread assigns its own element and no lock is needed.
    std::vector<Status> outcomes(2, Status(Done{}));
    std::vector<std::thread> servers;
    for (int i = 0; i < 2; ++i) {
        servers.emplace_back([&, i] {
            start.arrive_and_wait();
            outcomes[i] = ApplyPostgresMigrations(connection, log);
        });
    }
    for (std::thread& server : servers) server.join();
    for (const Status& outcome : outcomes) EXPECT_TRUE(outcome.Ok()) << outcome.Error().reason;
    EXPECT_TRUE(ApplyPostgresMigrations(connection, log).Ok()) << "a later start finds nothing to do";

    pqxx::connection db{connection};
    pqxx::work work{db};
    // A step recorded twice would raise the first count above the second, and a skipped one would
    // leave both below the number of steps.
    const auto applied = work.exec("SELECT count(*), count(DISTINCT version) FROM schema_migrations")[0];
    EXPECT_EQ(applied[0].as<std::size_t>(), PostgresMigrations().size());
    EXPECT_EQ(applied[1].as<std::size_t>(), PostgresMigrations().size());
    int logged = 0;
    // Both threads share one log, so a single match means that one of them applied step 1 and the
    // other did not. The space after the 1 keeps steps such as 10 from matching.
    for (const std::string& line : log.Lines()) logged += line.find("applied schema step 1 ") != std::string::npos;
    EXPECT_EQ(logged, 1);
}

}  // namespace
}  // namespace vortello
