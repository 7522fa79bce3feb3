/*
 * Checks the SQLite-backed document store through its own interface, and through SQL run on its
 * file where a test needs content the store would not write or wants to see the schema. Tests
 * write documents, read them back by path or query, and compare ids, fields, order and failure
 * kinds. The fixture's calls hand back their results directly; tests that call the database itself
 * must let it go idle and then drain the main loop before a completion runs. Stored bodies are
 * changed with the store closed, then it is opened again. The race tests put two more stores on
 * the same file, each with its own loop and thread.
 */
#include "adapters/sqlite_document_database.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <filesystem>
#include <latch>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "cloud/cloud_store_fixture.h"
#include "documents/cloud_schema.h"
#include "platform/date_text.h"

namespace vortello {
namespace {

using namespace std::chrono_literals;

namespace fs = std::filesystem;
using testing::CloudStore;
using testing::ReadBytes;
using testing::WriteBytes;

using namespace std::string_literals;

// Keeps the order of the result, so comparing with a list of ids checks the sorting as well as the
// selection.
std::vector<std::string> Ids(const QueryResult& result) {
    std::vector<std::string> ids;
    for (const Document& document : result.documents) ids.push_back(document.id);
    return ids;
}

// Runs SQL straight on the file, as another program (or a damaged disk) would.
void RunSql(const fs::path& file, const std::string& sql) {
    // Opens a connection of its own, so the statements bypass the store's encoding and checks. The
    // callers here close the store before and open it again afterwards, so what they read next
    // comes from the changed file.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    // SQLite sets the message only on failure; on success the pointer stays null and the empty
    // text stands in for it.
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    // The message belongs to SQLite's allocator and has to go back through sqlite3_free, which
    // accepts null.
    sqlite3_free(error);
    sqlite3_close(db);
}

// GoogleTest builds a new fixture object for each test, so every test begins with its own
// CloudStore, opened in SetUp before the body runs.
class SqliteDocumentDatabaseTest : public ::testing::Test {
protected:
    void SetUp() override { store.Open(); }
    CloudStore store;
};

TEST_F(SqliteDocumentDatabaseTest, SetStoresEveryValueTypeAndGetReadsItBackExactly) {
    // The 123 milliseconds are there on purpose: a store that kept whole seconds would fail the
    // exact comparison below.
    const Timestamp when = MakeLocalTime(2026, 12, 23, 18, 30, 5) + std::chrono::milliseconds(123);
    // One field for each kind of value used in these tests: text, integer, boolean and time. The
    // two extremes of 32 bits show that saturation on reading leaves the limits themselves alone.
    const DocumentFields fields{
        {"user", "Ada"s}, {"score", std::int32_t{-42}},     {"blocked", true},
        {"date", when},   {"max", std::int32_t{INT32_MAX}}, {"min", std::int32_t{INT32_MIN}}};
    ASSERT_TRUE(store.Set({"users", "u1"}, fields).Ok());

    Result<DocumentSnapshot> got = store.Get({"users", "u1"});
    ASSERT_TRUE(got.Ok());
    EXPECT_TRUE(got.Value().exists);
    // Compares the id and the whole field map, so a lost field, an extra one or a value that came
    // back as another type all fail.
    EXPECT_EQ(got.Value().document, (Document{"u1", fields}));
}

TEST_F(SqliteDocumentDatabaseTest, AMissingDocumentReadsAsNotExistingWithItsId) {
    // Absence is an answer, not a failure: the call succeeds and the exists flag tells the
    // difference. Callers must look at both.
    Result<DocumentSnapshot> got = store.Get({"gifts", "NOPE"});
    ASSERT_TRUE(got.Ok());
    EXPECT_FALSE(got.Value().exists);
    EXPECT_EQ(got.Value().document.id, "NOPE");
    EXPECT_TRUE(got.Value().document.fields.empty());
}

TEST_F(SqliteDocumentDatabaseTest, SetReplacesTheWholeDocument) {
    ASSERT_TRUE(
        store.Set({"subscriptions", "d1"}, {{"startDate", "01.12.2026 10:00:00"s}, {"manual", true}}).Ok());
    // Shares no field with the first write, so a Set that merged would leave startDate and manual
    // behind and fail the comparison.
    ASSERT_TRUE(store.Set({"subscriptions", "d1"}, {{"endDate", "31.12.2026 10:00:00"s}}).Ok());
    EXPECT_EQ(store.Fields({"subscriptions", "d1"}), (DocumentFields{{"endDate", "31.12.2026 10:00:00"s}}));
}

TEST_F(SqliteDocumentDatabaseTest, MergeChangesOnlyTheGivenFieldsAndCreatesAMissingDocument) {
    // No document has this id yet; Merge has to create it with just the given field.
    ASSERT_TRUE(store.Merge({"users", "new"}, {{"android", "p1"s}}).Ok());
    EXPECT_EQ(store.Fields({"users", "new"}), (DocumentFields{{"android", "p1"s}}));

    // Covers both effects of a merge in one call: user is added and android goes from p1 to p2.
    ASSERT_TRUE(store.Merge({"users", "new"}, {{"user", "Ada"s}, {"android", "p2"s}}).Ok());
    EXPECT_EQ(store.Fields({"users", "new"}), (DocumentFields{{"android", "p2"s}, {"user", "Ada"s}}));
}

TEST_F(SqliteDocumentDatabaseTest, AddAssignsAFreshIdUnderWhichTheDocumentIsStored) {
    // A set drops duplicates, so 50 adds leave 50 entries only if no id was handed out twice.
    std::set<std::string> ids;
    for (int i = 0; i < 50; ++i) {
        Result<std::string> added = store.Add("presents", {{"coins", std::int32_t{i}}});
        ASSERT_TRUE(added.Ok());
        EXPECT_FALSE(added.Value().empty());
        ids.insert(added.Value());
        // Reading back under the returned id proves that it is the id the document was stored
        // with, not merely some unique text.
        EXPECT_EQ(store.Fields({"presents", added.Value()}), (DocumentFields{{"coins", std::int32_t{i}}}));
    }
    EXPECT_EQ(ids.size(), 50u);
}

TEST_F(SqliteDocumentDatabaseTest, DeleteRemovesTheDocumentAndAMissingOneIsNoError) {
    ASSERT_TRUE(store.Set({"refferalCodes", "AbCd1234"}, {{"user", "p1"s}}).Ok());
    ASSERT_TRUE(store.Delete({"refferalCodes", "AbCd1234"}).Ok());
    EXPECT_FALSE(store.Get({"refferalCodes", "AbCd1234"}).Value().exists);
    // Deletes the same id a second time. The race tests rely on this being no error when they
    // clear use documents that were not made yet.
    EXPECT_TRUE(store.Delete({"refferalCodes", "AbCd1234"}).Ok());
}

TEST_F(SqliteDocumentDatabaseTest, CollectionsAreSeparate) {
    // A document without fields still exists, which lets a collection serve as a plain list of
    // ids.
    ASSERT_TRUE(store.Set({"admin_android", "p1"}, {}).Ok());
    EXPECT_TRUE(store.Get({"admin_android", "p1"}).Value().exists);
    EXPECT_FALSE(store.Get({"tester_android", "p1"}).Value().exists);
    EXPECT_EQ(Ids(store.Query({.collection = "tester_android"}).Value()), std::vector<std::string>{});
}

TEST_F(SqliteDocumentDatabaseTest, AnOperationStartedInACompletionIsAnsweredInALaterFrame) {
    ASSERT_TRUE(store.Set({"users", "u1"}, {{"android", "p1"s}}).Ok());
    int answers = 0;
    // Goes to the database directly because the point is when a completion runs, and that depends
    // on the separate WaitIdle and Drain steps.
    store.database->Get({"users", "u1"}, [&](Result<DocumentSnapshot>) {
        ++answers;
        store.database->Get({"users", "u1"}, [&](Result<DocumentSnapshot>) { ++answers; });
        // Lets the second Get finish while the first completion is still running. Its answer is
        // then ready during the outer Drain, so a loop that kept going until its queue was empty
        // would count 2 straight away.
        store.database->WaitIdle();
    });
    store.database->WaitIdle();
    store.loop.Drain();
    EXPECT_EQ(answers, 1);
    // The second Drain stands for the next frame, and the nested answer arrives in it.
    store.loop.Drain();
    EXPECT_EQ(answers, 2);
}

TEST_F(SqliteDocumentDatabaseTest, RankingsComeByScoreDescendingThenDateAscending) {
    const Timestamp day = MakeLocalTime(2026, 12, 1);
    auto score = [&](const std::string& id, std::int32_t points, int hour) {
        // The assertion sits in a lambda that returns nothing: a failed write ends the lambda, and
        // the test itself goes on.
        ASSERT_TRUE(store
                        .Set({"scores0", id},
                             {{"user", id}, {"score", points}, {"date", day + std::chrono::hours(hour)}})
                        .Ok());
    };
    // Stored in an order that matches neither the score nor the date, so the expected ranking
    // cannot come from insertion order.
    score("late", 50, 9);
    score("low", 7, 1);
    score("early", 50, 3);
    score("top", 900, 20);
    score("same", 50, 3);  // full ties go by id
    // Has the highest score of all but in another collection; it would come first if the query did
    // not keep to scores0.
    ASSERT_TRUE(store.Set({"scores1", "other"}, {{"score", std::int32_t{1000}}}).Ok());

    Result<QueryResult> ranking =
        store.Query({.collection = "scores0",
                     .order = {{"score", SortDirection::Descending}, {"date", SortDirection::Ascending}}});
    ASSERT_TRUE(ranking.Ok());
    // 900 leads, the three scores of 50 follow by hour 3, 3 and 9, and 7 is last. The two at hour
    // 3 tie completely, and "early" sorts before "same".
    EXPECT_EQ(Ids(ranking.Value()), (std::vector<std::string>{"top", "early", "same", "late", "low"}));
    EXPECT_EQ(ranking.Value().Count(), 5u);
}

TEST_F(SqliteDocumentDatabaseTest, PresentsOfOnePlayerComeUnusedInTheTextOrderOfTheirDates) {
    auto present = [&](const std::string& id, const std::string& user, bool used, const std::string& date) {
        ASSERT_TRUE(store
                        .Set({"presents", id},
                             {{"user", user}, {"used", used}, {"date", date}, {"coins", std::int32_t{5}}})
                        .Ok());
    };
    present("dec", "p1", false, "15.12.2026 08:00:00");
    present("jan", "p1", false, "02.01.2027 08:00:00");  // a later month, but "02" sorts first
    present("used", "p1", true, "01.12.2026 08:00:00");
    present("other", "p2", false, "01.12.2026 08:00:00");
    present("zero", "p1", false, "20.12.2026 08:00:00");
    // Integer 0 and boolean false must stay different in conditions, even though SQL on JSON
    // values can easily treat them as equal.
    ASSERT_TRUE(
        store.Set({"presents", "number"}, {{"user", "p1"s}, {"used", std::int32_t{0}}}).Ok());  // not false

    // Both conditions have to hold: "other" fails on the user, "used" and "number" on the flag.
    Result<QueryResult> presents = store.Query({.collection = "presents",
                                                .conditions = {{"user", "p1"s}, {"used", false}},
                                                .order = {{"date", SortDirection::Ascending}}});
    ASSERT_TRUE(presents.Ok());
    // Dates of this form are compared as text, so "02", "15" and "20" decide the order and the
    // year plays no part.
    EXPECT_EQ(Ids(presents.Value()), (std::vector<std::string>{"jan", "dec", "zero"}));
}

TEST_F(SqliteDocumentDatabaseTest, PlayerLookUpsFindRecordsByEachId) {
    ASSERT_TRUE(
        store.Set({"users", "a"}, {{"android", "p1"s}, {"ios", ""s}, {"facebook", "fb1"s}, {"appleId", ""s}})
            .Ok());
    ASSERT_TRUE(
        store.Set({"users", "b"}, {{"android", ""s}, {"ios", "p1"s}, {"facebook", ""s}, {"appleId", "ap1"s}})
            .Ok());
    ASSERT_TRUE(store.Set({"users", "c"}, {{"android", "p2"s}}).Ok());
    // One look-up: the field and value of a single equality condition, and the ids that must come
    // back.
    struct Case {
        std::string field, value;
        std::vector<std::string> ids;
    };
    // The value p1 is in android of one record and in ios of another, so each look-up must keep to
    // its own field. The empty android value finds b, which stores an empty text. An unknown value
    // gives an empty result, not a failure.
    for (const Case& each :
         {Case{"android", "p1", {"a"}}, Case{"ios", "p1", {"b"}}, Case{"facebook", "fb1", {"a"}},
          Case{"appleId", "ap1", {"b"}}, Case{"android", "", {"b"}}, Case{"android", "p9", {}}}) {
        Result<QueryResult> found =
            store.Query({.collection = "users", .conditions = {{each.field, each.value}}});
        ASSERT_TRUE(found.Ok()) << found.Error().reason;
        EXPECT_EQ(Ids(found.Value()), each.ids) << each.field << " = " << each.value;
    }
    EXPECT_EQ(store.Query({.collection = "users"}).Value().Count(), 3u);
}

TEST_F(SqliteDocumentDatabaseTest, ConditionsAndOrderOnFieldsWithoutAnIndexWorkToo) {
    ASSERT_TRUE(store.Set({"gifts", "A"}, {{"coins", std::int32_t{5}}, {"premium", std::int32_t{1}}}).Ok());
    ASSERT_TRUE(store.Set({"gifts", "B"}, {{"coins", std::int32_t{9}}, {"premium", std::int32_t{1}}}).Ok());
    ASSERT_TRUE(store.Set({"gifts", "C"}, {{"coins", std::int32_t{7}}, {"premium", std::int32_t{0}}}).Ok());
    // C has 7 coins but premium 0, so the condition must drop it; otherwise it would stand between
    // B with 9 and A with 5.
    Result<QueryResult> found = store.Query({.collection = "gifts",
                                             .conditions = {{"premium", std::int32_t{1}}},
                                             .order = {{"coins", SortDirection::Descending}}});
    EXPECT_EQ(Ids(found.Value()), (std::vector<std::string>{"B", "A"}));
}

TEST_F(SqliteDocumentDatabaseTest, AQueryReadsOnlyTheFieldsAskedForWhileItsConditionsAndOrderSeeThemAll) {
    ASSERT_TRUE(store
                    .Set({"users", "a"},
                         {{"android", "p1"s}, {"user", "Ann"s}, {"save", "S1"s}, {"rank", std::int32_t{5}}})
                    .Ok());
    ASSERT_TRUE(store
                    .Set({"users", "b"},
                         {{"android", "p2"s}, {"user", "Bea"s}, {"save", "S2"s}, {"rank", std::int32_t{9}}})
                    .Ok());
    // Not plain ASCII: read through the JSON library rather than the quick reader.
    ASSERT_TRUE(
        store
            .Set({"users", "c"},
                 {{"android", "p1"s}, {"user", "Zo\xc3\xab"s}, {"save", "S3"s}, {"rank", std::int32_t{7}}})
            .Ok());
    // Neither android nor rank is among the requested fields, yet both decide the result: a and c
    // match p1, and rank 7 puts c before a with 5.
    Result<QueryResult> found = store.Query({.collection = "users",
                                             .conditions = {{"android", "p1"s}},
                                             .order = {{"rank", SortDirection::Descending}},
                                             .fields = {"user", "ios"}});
    ASSERT_TRUE(found.Ok());
    const std::vector<Document> expected{{"c", {{"user", "Zo\xc3\xab"s}}}, {"a", {{"user", "Ann"s}}}};
    EXPECT_EQ(found.Value().documents, expected) << "a field the document lacks stays missing";
    // An empty field list means the whole document. All three documents have four fields, so it
    // does not matter which one comes first.
    EXPECT_EQ(store.Query({.collection = "users"}).Value().documents[0].fields.size(), 4u) << "no names: all";
}

// Whole rankings and the players' names are read from indexes that carry those fields: what they
// give must be exactly what reading the documents gives.
TEST_F(SqliteDocumentDatabaseTest, RankingAndNameReadsFromTheirIndexesGiveWhatTheDocumentsHold) {
    const Timestamp day = MakeLocalTime(2026, 12, 1, 8, 30, 0);
    // The quote, comma and bar would show up any mistake in taking the name apart or escaping it
    // on the way through the index.
    ASSERT_TRUE(store.Set({"scores0", "s1"}, {{"user", "u\"1,|"s}, {"score", std::int32_t{40}}, {"date", day}}).Ok());
    // Has no date, so the index entry has a gap that must read back as a missing field, not as an
    // empty value.
    ASSERT_TRUE(store.Set({"scores0", "s2"}, {{"user", "Zo\xc3\xab"s}, {"score", std::int32_t{90}}}).Ok());
    ASSERT_TRUE(store.Set({"scores0", "s3"}, {{"score", "not a number"s}, {"date", day}}).Ok());
    // The date is an hour before that of s1 with the same score, so s4 must come first. The extra
    // field must not appear in the reduced read.
    ASSERT_TRUE(store.Set({"scores0", "s4"}, {{"user", "u4"s}, {"score", std::int32_t{40}}, {"date", day - 1h},
                                             {"extra", true}}).Ok());
    ASSERT_TRUE(store.Set({"users", "b"}, {{"android", "p2"s}, {"ios", ""s}, {"user", "Bea"s}, {"save", "S"s}}).Ok());
    ASSERT_TRUE(store.Set({"users", "a"}, {{"android", "p1"s}, {"user", "A\\n"s}, {"blocked", false}}).Ok());

    // Builds the expected result from a full read: it keeps the document order and copies just the
    // named fields. A name the document lacks is skipped, as the store's own field selection must
    // do.
    const auto projected = [](Result<QueryResult> all, const std::vector<std::string>& names) {
        std::vector<Document> kept;
        for (Document& document : all.Value().documents) {
            DocumentFields fields;
            for (const std::string& name : names)
                if (auto found = document.fields.find(name); found != document.fields.end()) fields.insert(*found);
            kept.push_back({document.id, fields});
        }
        return kept;
    };
    const std::vector<SortKey> rankingOrder{{"score", SortDirection::Descending}, {"date", SortDirection::Ascending}};
    const std::vector<std::string> rankingFields{"user", "score", "date"};
    // The same query runs twice, here with the field list and below without it, and both must
    // agree in documents and order.
    Result<QueryResult> ranking =
        store.Query({.collection = "scores0", .order = rankingOrder, .fields = rankingFields});
    ASSERT_TRUE(ranking.Ok());
    EXPECT_EQ(ranking.Value().documents,
              projected(store.Query({.collection = "scores0", .order = rankingOrder}), rankingFields));
    // A score of another kind sorts as the store sorts kinds (text before numbers, highest first).
    EXPECT_EQ(Ids(ranking.Value()), (std::vector<std::string>{"s3", "s2", "s4", "s1"}));

    const std::vector<std::string> nameFields{"android", "ios", "user"};
    Result<QueryResult> names = store.Query({.collection = "users", .fields = nameFields});
    ASSERT_TRUE(names.Ok());
    EXPECT_EQ(names.Value().documents, projected(store.Query({.collection = "users"}), nameFields));
    // The query names no order and b was stored first, so this also checks that such a read comes
    // back by id.
    EXPECT_EQ(Ids(names.Value()), (std::vector<std::string>{"a", "b"}));
}

// A field the cloud's queries use without an index of its own would still answer rightly, only by
// reading the whole collection: every such field must appear in an index of the file.
TEST_F(SqliteDocumentDatabaseTest, EveryFieldTheCloudQueriesByHasAnIndex) {
    // A completed write means that the store has opened the file and set up its tables before the
    // second connection reads the schema.
    ASSERT_TRUE(store.Set({"users", "made"}, {{"android", "p1"s}}).Ok());
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(store.File().c_str(), &db), SQLITE_OK);
    std::string indexes;
    sqlite3_stmt* statement = nullptr;
    // Indexes that SQLite makes by itself for keys have no SQL text; the second condition leaves
    // them out, since a null text could not be appended.
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT sql FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL", -1,
                                 &statement, nullptr),
              SQLITE_OK);
    while (sqlite3_step(statement) == SQLITE_ROW)
        indexes += reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)) + "\n"s;
    sqlite3_finalize(statement);
    sqlite3_close(db);
    // SQLite uses an index on an expression only when the query has the same expression, so the
    // text is matched exactly. The closing quote matters too: an index on a longer name, such as
    // userId, must not pass for one on user.
    for (const char* field : schema::kIndexedFields)
        EXPECT_NE(indexes.find("json_extract(body, '$."s + field + "')"), std::string::npos) << field;
}

TEST_F(SqliteDocumentDatabaseTest, StoredNumbersOfAnySizeReadAsSaturated32BitIntegers) {
    ASSERT_TRUE(store.Set({"gifts", "BIG"}, {{"coins", std::int32_t{1}}}).Ok());
    // Closes the store, so the reads after Open cannot be answered from anything it held in
    // memory.
    store.database.reset();
    // There is no WHERE, which is enough because BIG is the only document at this point. The
    // integers lie outside 32 bits, and maxUses is 2^64 - 1, beyond a signed 64-bit integer as
    // well.
    RunSql(store.File(), R"(UPDATE documents SET body = '{"coins": 5000000000, "gems": -5000000000,
        "maxUses": 18446744073709551615, "premium": 2.9, "currentUses": -1e300}')");
    store.Open();
    // Values beyond the range stop at the nearest limit, so 5000000000 reads as 2147483647, while
    // 2.9 loses its fraction and reads as 2.
    EXPECT_EQ(store.Fields({"gifts", "BIG"}), (DocumentFields{{"coins", std::int32_t{INT32_MAX}},
                                                              {"gems", std::int32_t{INT32_MIN}},
                                                              {"maxUses", std::int32_t{INT32_MAX}},
                                                              {"premium", std::int32_t{2}},
                                                              {"currentUses", std::int32_t{INT32_MIN}}}));
    // Conditions and order look at what is stored: 5000000000 is not the 32-bit maximum, and more.
    ASSERT_TRUE(store.Set({"gifts", "MAX"}, {{"coins", std::int32_t{INT32_MAX}}}).Ok());
    ASSERT_TRUE(store.Set({"gifts", "ONE"}, {{"coins", std::int32_t{1}}}).Ok());
    // BIG reads as the 32-bit maximum too but must not match, because its stored 5000000000 is a
    // different number.
    EXPECT_EQ(
        Ids(store.Query({.collection = "gifts", .conditions = {{"coins", std::int32_t{INT32_MAX}}}}).Value()),
        std::vector<std::string>{"MAX"});
    // BIG and MAX would tie on the values a caller sees; the stored numbers put 5000000000 ahead
    // of 2147483647.
    EXPECT_EQ(
        Ids(store.Query({.collection = "gifts", .order = {{"coins", SortDirection::Descending}}}).Value()),
        (std::vector<std::string>{"BIG", "MAX", "ONE"}));
}

// Bodies another program wrote that no reader can take; each is left out of reads, named by its id.
TEST_F(SqliteDocumentDatabaseTest, AnUnreadableDocumentIsLeftOutOfQueriesAndItsGetFailsNamingIt) {
    const Timestamp day = MakeLocalTime(2026, 12, 1, 8, 30, 0);
    ASSERT_TRUE(store.Set({"scores0", "good1"}, {{"user", "u1"s}, {"score", std::int32_t{40}}, {"date", day}}).Ok());
    ASSERT_TRUE(store.Set({"scores0", "good2"}, {{"user", "u2"s}, {"score", std::int32_t{70}}, {"date", day}}).Ok());
    store.database.reset();
    // A body put into the file by SQL, with the part of the failure text that must explain why it
    // cannot be read.
    struct Case {
        const char* id;
        const char* body;
        const char* why;
    };
    // All three are well-formed JSON, so the store has to notice the trouble while turning the
    // body into fields.
    const std::vector<Case> cases{
        {"huge", R"({"user": "u3", "score": 1e999, "date": "x"})", "a number beyond the range of a double"},
        {"list", "[1, 2, 3]", "not a JSON object"},
        {"text", R"("just text")", "not a JSON object"},
    };
    // The collection and id are cast to BLOB because SQLite never treats a text and a blob as
    // equal; as plain text, the rows would not be found by the store.
    for (const Case& c : cases) {
        RunSql(store.File(), std::string("INSERT INTO documents VALUES (CAST('scores0' AS BLOB), CAST('") + c.id +
                                 "' AS BLOB), '" + c.body + "')");
    }
    store.Open();
    // A query with the split it must give between documents returned and ids reported as
    // unreadable. One bad body must not make the query fail.
    struct Read {
        DocumentQuery query;
        std::vector<std::string> ids;         // in id order
        std::vector<std::string> unreadable;  // left out, in id order
    };
    const std::vector<Read> reads{
        // The ranking's index carries only its three fields, so a body that is no object reads there as
        // a document without them; the number no reader can take is still found and left out.
        {{.collection = "scores0",
          .order = {{"score", SortDirection::Descending}, {"date", SortDirection::Ascending}},
          .fields = {"user", "score", "date"}},
         {"good1", "good2", "list", "text"},
         {"huge"}},
        {{.collection = "scores0", .order = {{"score", SortDirection::Descending}}},
         {"good1", "good2"},
         {"huge", "list", "text"}},
        {{.collection = "scores0"}, {"good1", "good2"}, {"huge", "list", "text"}},
        // "huge" names another user, so the condition's index never reaches it.
        {{.collection = "scores0", .conditions = {{"user", "u1"s}}}, {"good1"}, {}},
        {{.collection = "scores0", .conditions = {{"user", "u3"s}}}, {}, {"huge"}},
    };
    for (const Read& read : reads) {
        Result<QueryResult> found = store.Query(read.query);
        ASSERT_TRUE(found.Ok()) << found.Error().reason;
        std::vector<std::string> ids = Ids(found.Value());
        // Both lists are sorted so that one table serves queries with different orders: by score
        // good2 with 70 comes before good1 with 40, while the table lists good1 first.
        std::sort(ids.begin(), ids.end());
        EXPECT_EQ(ids, read.ids);
        std::vector<std::string> unreadable = found.Value().unreadable;
        std::sort(unreadable.begin(), unreadable.end());
        EXPECT_EQ(unreadable, read.unreadable) << read.ids.size();
    }
    // The same document is treated differently by the two kinds of read: queries have left it out
    // with a warning, while a Get of it fails as Corrupt and logs an error. Both must name it by
    // collection and id.
    for (const Case& c : cases) {
        const std::string named = "document \"scores0/" + std::string(c.id) + "\"";
        EXPECT_TRUE(store.log.Contains(LogLevel::Warning, named)) << c.id;
        Result<DocumentSnapshot> got = store.Get({"scores0", c.id});
        ASSERT_FALSE(got.Ok()) << c.id;
        EXPECT_EQ(got.Error().kind, FailureKind::Corrupt) << c.id;
        EXPECT_NE(got.Error().reason.find(named), std::string::npos) << got.Error().reason;
        EXPECT_NE(got.Error().reason.find(c.why), std::string::npos) << got.Error().reason;
        EXPECT_TRUE(store.log.Contains(LogLevel::Error, named)) << c.id;
    }
    // An unreadable neighbour in the collection does not affect a readable document.
    EXPECT_TRUE(store.Get({"scores0", "good1"}).Ok());
}

TEST_F(SqliteDocumentDatabaseTest, HostileIdsCollectionsFieldsAndTextsAreKeptVerbatim) {
    // The s suffix on the texts with a NUL is needed: without it the string would end at the first
    // NUL and the case would test something else.
    const std::vector<std::string> hostile{
        "'; DROP TABLE documents; --", "a\"b", "x\0y"s, "\0"s, "", "$.android", "back\\slash",
        "\xc3\xa9t\xc3\xa9",           "%_*?"};
    for (const std::string& text : hostile) {
        // Each text is used in every place a caller can fill: in the collection name, as the id,
        // as a field name and as a value. Each therefore has a collection of its own, and the
        // query below must find exactly one document.
        const DocumentPath path{"users" + text, text};
        const DocumentFields fields{{text, text}, {"android", text}};
        ASSERT_TRUE(store.Set(path, fields).Ok()) << text;
        EXPECT_EQ(store.Fields(path), fields) << text;
        // One condition uses a common field name and the other the hostile one, which must be
        // taken as a literal key. "$.android", for instance, is a field of that name and not a
        // path to android.
        Result<QueryResult> found =
            store.Query({.collection = path.collection, .conditions = {{"android", text}, {text, text}}});
        ASSERT_TRUE(found.Ok()) << found.Error().reason;
        EXPECT_EQ(Ids(found.Value()), std::vector<std::string>{text});
    }
    // A prefix of a text with a NUL is another text.
    EXPECT_EQ(store.Query({.collection = "usersx\0y"s, .conditions = {{"android", "x"s}}}).Value().Count(),
              0u);
    EXPECT_EQ(store.Query({.collection = "users"}).Value().Count(), 1u);  // the one with the empty name
}

TEST_F(SqliteDocumentDatabaseTest, TextThatIsNotUtf8IsRefusedAndNothingIsStored) {
    // The bytes FF and FE cannot occur in UTF-8, so the text has no JSON form.
    Status set = store.Set({"users", "u"}, {{"user", "\xff\xfe"s}});
    ASSERT_FALSE(set.Ok());
    // Refused means that the input itself is unacceptable; Conflict, in the tests below, means
    // that a condition did not hold.
    EXPECT_EQ(set.Error().kind, FailureKind::Refused);
    EXPECT_FALSE(store.Get({"users", "u"}).Value().exists);
}

TEST_F(SqliteDocumentDatabaseTest, AConditionalWriteAppliesAllItsWritesWhenItsConditionsHold) {
    ASSERT_TRUE(
        store.Set({"gifts", "CODE"}, {{"maxUses", std::int32_t{5}}, {"currentUses", std::int32_t{4}}}).Ok());
    // Covers three kinds of condition and writes to two collections. The conditions describe the
    // state before the commit: use document missing, counter at 4. The commit's own writes then
    // make both untrue.
    Status committed = store.Commit(
        {.conditions = {WriteCondition::FieldIs({"gifts", "CODE"}, "currentUses", std::int32_t{4}),
                        WriteCondition::DocumentMissing({"giftsUses", "CODE_p1"}),
                        WriteCondition::DocumentExists({"gifts", "CODE"})},
         .writes = {{DocumentWrite::Kind::Merge, {"gifts", "CODE"}, {{"currentUses", std::int32_t{5}}}},
                    {DocumentWrite::Kind::Set, {"giftsUses", "CODE_p1"}, {{"code", "CODE"s}}}}});
    ASSERT_TRUE(committed.Ok()) << committed.Error().reason;
    EXPECT_EQ(store.Fields({"gifts", "CODE"}).at("currentUses"), DocumentValue(std::int32_t{5}));
    EXPECT_TRUE(store.Get({"giftsUses", "CODE_p1"}).Value().exists);
}

TEST_F(SqliteDocumentDatabaseTest, AFailedConditionalWriteChangesNothing) {
    const DocumentFields gift{{"maxUses", std::int32_t{5}}, {"currentUses", std::int32_t{4}}};
    ASSERT_TRUE(store.Set({"gifts", "CODE"}, gift).Ok());
    ASSERT_TRUE(store.Set({"giftsUses", "CODE_p1"}, {{"code", "CODE"s}}).Ok());
    // Changes, deletes and creates one document each, so any part that was applied would show in
    // one of the checks after the commit.
    const std::vector<DocumentWrite> consume{
        {DocumentWrite::Kind::Merge, {"gifts", "CODE"}, {{"currentUses", std::int32_t{5}}}},
        {DocumentWrite::Kind::Delete, {"giftsUses", "CODE_p1"}, {}},
        {DocumentWrite::Kind::Set, {"giftsUses", "CODE_p2"}, {{"code", "CODE"s}}}};
    // A commit that must fail, with the failure kind that tells a caller why.
    struct Case {
        const char* what;
        std::vector<WriteCondition> conditions;
        std::vector<DocumentWrite> writes;
        FailureKind kind;
    };
    // The bad text comes after three acceptable writes. They have to be undone when the last one
    // is refused, which a check of the conditions alone would not show.
    std::vector<DocumentWrite> thenRefused = consume;
    thenRefused.push_back({DocumentWrite::Kind::Set, {"users", "bad"}, {{"user", "\xff"s}}});
    // A field condition compares type and value: the stored integer 4 matches neither 3 nor the
    // text "4", and a missing coins field does not count as 0.
    const std::vector<Case> cases{
        {"field changed",
         {WriteCondition::FieldIs({"gifts", "CODE"}, "currentUses", std::int32_t{3})},
         consume,
         FailureKind::Conflict},
        {"field of another type",
         {WriteCondition::FieldIs({"gifts", "CODE"}, "currentUses", "4"s)},
         consume,
         FailureKind::Conflict},
        {"field missing",
         {WriteCondition::FieldIs({"gifts", "CODE"}, "coins", std::int32_t{0})},
         consume,
         FailureKind::Conflict},
        {"document exists",
         {WriteCondition::DocumentMissing({"giftsUses", "CODE_p1"})},
         consume,
         FailureKind::Conflict},
        {"document missing",
         {WriteCondition::DocumentExists({"gifts", "OTHER"})},
         consume,
         FailureKind::Conflict},
        {"last write refused", {}, thenRefused, FailureKind::Refused},
    };
    // The cases share one starting state and do not restore it. That works because each must leave
    // everything as it was, which the checks at the end confirm before the next case.
    for (const Case& each : cases) {
        Status committed = store.Commit({each.conditions, each.writes});
        ASSERT_FALSE(committed.Ok()) << each.what;
        EXPECT_EQ(committed.Error().kind, each.kind) << each.what;
        EXPECT_EQ(store.Fields({"gifts", "CODE"}), gift) << each.what;
        EXPECT_TRUE(store.Get({"giftsUses", "CODE_p1"}).Value().exists) << each.what;
        EXPECT_FALSE(store.Get({"giftsUses", "CODE_p2"}).Value().exists) << each.what;
    }
}

// "Not true" is what a flag another writer may set looks like before it is set: absent and false
// hold, and so does anything but the boolean true; a body with fields of no document type is read
// on its JSON as well.
TEST_F(SqliteDocumentDatabaseTest, AFieldNotTrueConditionHoldsUnlessTheStoredFieldIsTrue) {
    // The body stored before the commit, and whether the condition lets the commit through.
    struct Case {
        const char* what;
        std::optional<std::string> body;  // nullopt: no document
        bool holds;
    };
    const std::vector<Case> cases{
        {"no document", std::nullopt, true},
        {"no such field", R"({"user": "Zoe"})", true},
        {"false", R"({"blocked": false})", true},
        {"the text true", R"({"blocked": "true"})", true},
        {"the number 1", R"({"blocked": 1})", true},
        {"null", R"({"blocked": null})", true},
        {"true", R"({"blocked": true})", false},
        {"true beside a nested object", R"({"blocked": true, "extra": {"a": [1, 2]}})", false},
    };
    int n = 0;
    std::vector<std::string> ids;
    ASSERT_TRUE(store.Set({"users", "other"}, {{"user", "Ann"s}}).Ok());
    store.database.reset();
    for (const Case& c : cases) {
        // The id is added even when no document is inserted, so that ids[i] belongs to cases[i] in
        // the second loop.
        ids.push_back("u" + std::to_string(n++));
        if (!c.body) continue;
        RunSql(store.File(), "INSERT INTO documents VALUES (CAST('users' AS BLOB), CAST('" + ids.back() +
                                 "' AS BLOB), '" + *c.body + "')");
    }
    store.Open();
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        const DocumentPath path{"users", ids[i]};
        // The merge adds coins as a visible mark of a commit that went through. In the case
        // without a document it creates one, which is why exists must also be true there.
        Status committed = store.Commit({.conditions = {WriteCondition::FieldNotTrue(path, "blocked")},
                                         .writes = {{DocumentWrite::Kind::Merge, path, {{"coins", std::int32_t{5}}}}}});
        EXPECT_EQ(committed.Ok(), c.holds) << c.what;
        if (!committed.Ok()) {
            EXPECT_EQ(committed.Error().kind, FailureKind::Conflict) << c.what;
        }
        Result<DocumentSnapshot> read = store.Get(path);
        ASSERT_TRUE(read.Ok()) << c.what;
        // Checks the stored result as well as the answer: coins must be there exactly when the
        // condition held.
        EXPECT_EQ(read.Value().exists && read.Value().document.fields.contains("coins"), c.holds) << c.what;
    }
}

// One player's side of the race: its own store on the shared file, driven from its own thread.
struct Racer {
    // Open before the race: the file is checked on opening, which would give the other a head start.
    Racer(const fs::path& file, CapturingLog& log) : database(file, {}, loop, log) { database.WaitIdle(); }

    // Turns a call with a completion into one that returns its answer. Answer has to be named by
    // the caller, since it cannot be deduced from the start function.
    template <class Answer, class Start>
    Answer Await(Start start) {
        std::optional<Answer> answer;
        start([&answer](Answer given) { answer.emplace(std::move(given)); });
        // WaitIdle lets the store finish and Drain runs the completion on this thread. The loop
        // cannot end before the completion has run, so the reference to the local answer stays
        // valid for it.
        while (!answer) {
            database.WaitIdle();
            loop.Drain();
        }
        return std::move(*answer);
    }

    // Reads the gift and tries to take one use; true when this player got it.
    bool TryToRedeem(const std::string& player) {
        const DocumentPath gift{"gifts", "LAST"};
        auto read = Await<Result<DocumentSnapshot>>([&](auto done) { database.Get(gift, done); });
        // A failed read counts as no use taken; it is not added to the conflicts.
        if (!read.Ok()) return false;
        const DocumentFields& fields = read.Value().document.fields;
        // Both counters must be present as integers, since at and get throw otherwise. The tests
        // store the gift before the racers start.
        const auto current = std::get<std::int32_t>(fields.at("currentUses"));
        // With no uses left it stops without a commit, so this path adds no conflict.
        if (current >= std::get<std::int32_t>(fields.at("maxUses"))) return false;
        const DocumentPath use{"giftsUses", "LAST_" + player};
        // The gift may change between the read and this commit, so the value read becomes a
        // condition. If both racers read 24, the first commit stores 25; the second then finds 25
        // instead of 24, fails with Conflict and writes neither the counter nor its use document.
        auto committed = Await<Status>([&](auto done) {
            database.Commit(
                {.conditions = {WriteCondition::FieldIs(gift, "currentUses", current),
                                WriteCondition::DocumentMissing(use)},
                 .writes = {{DocumentWrite::Kind::Merge, gift, {{"currentUses", current + 1}}},
                            {DocumentWrite::Kind::Set, use, {{"code", "LAST"s}, {"userId", player}}}}},
                done);
        });
        // Losing the race is the one failure expected here; a busy or locked file, for example,
        // must not reach the caller as some other kind.
        if (!committed.Ok()) {
            EXPECT_EQ(committed.Error().kind, FailureKind::Conflict) << committed.Error().reason;
            ++conflicts;
        }
        return committed.Ok();
    }

    // Must stay before the database: members are built in this order and destroyed in reverse, so
    // the loop exists for as long as the store that refers to it.
    QueuedMainLoop loop;
    SqliteDocumentDatabase database;
    // Changed by the racer's own thread and read by the test after the join, so it needs no
    // atomic.
    int conflicts = 0;
};

TEST_F(SqliteDocumentDatabaseTest, TwoStoresOnOneFileRacingForGiftUsesNeverOverConsume) {
    constexpr int kUses = 25;
    ASSERT_TRUE(
        store.Set({"gifts", "LAST"}, {{"maxUses", std::int32_t{kUses}}, {"currentUses", std::int32_t{0}}})
            .Ok());
    // Both are opened before the threads start, as neither should lose time to the check on
    // opening.
    Racer first(store.File(), store.log), second(store.File(), store.log);
    std::atomic<int> wins{0};
    // Holds each thread until both have arrived, so that their first attempts overlap.
    std::latch start(2);
    auto race = [&wins, &start](Racer& racer, const std::string& name) {
        start.arrive_and_wait();
        // Up to 400 attempts for 25 uses leave plenty for failed tries. Each attempt has its own
        // player name, such as a0 or b17, so conflicts come from the shared counter and not from a
        // use document that already exists.
        for (int attempt = 0; attempt < 200; ++attempt) {
            if (racer.TryToRedeem(name + std::to_string(attempt))) ++wins;
        }
    };
    std::thread one([&] { race(first, "a"); });
    std::thread two([&] { race(second, "b"); });
    one.join();
    two.join();

    EXPECT_EQ(wins.load(), kUses);
    // Guards the test itself: if one thread had finished before the other began, the totals would
    // be right without showing anything about the race.
    EXPECT_GT(first.conflicts + second.conflicts, 0) << "the two never raced";
    EXPECT_EQ(store.Fields({"gifts", "LAST"}).at("currentUses"), DocumentValue(std::int32_t{kUses}));
    // The use documents must agree with the counter, which shows that both writes of each commit
    // were applied together.
    EXPECT_EQ(store.Query({.collection = "giftsUses"}).Value().Count(), static_cast<std::size_t>(kUses));
}

TEST_F(SqliteDocumentDatabaseTest, TheLastUseGoesToExactlyOneOfTwoRacers) {
    for (int round = 0; round < 20; ++round) {
        // Puts the gift back to one unused use for this round; Set replaces the counter left at 1
        // by the last one.
        ASSERT_TRUE(
            store.Set({"gifts", "LAST"}, {{"maxUses", std::int32_t{1}}, {"currentUses", std::int32_t{0}}})
                .Ok());
        // The names are the same in every round, so the last winner's use document has to go, or
        // its condition would block that player. In the first round there is nothing to delete.
        ASSERT_TRUE(store.Delete({"giftsUses", "LAST_a"}).Ok());
        ASSERT_TRUE(store.Delete({"giftsUses", "LAST_b"}).Ok());
        Racer first(store.File(), store.log), second(store.File(), store.log);
        // Each flag is written by one thread and read after both joins.
        bool firstWon = false, secondWon = false;
        std::latch start(2);
        std::thread one([&] {
            start.arrive_and_wait();
            firstWon = first.TryToRedeem("a");
        });
        std::thread two([&] {
            start.arrive_and_wait();
            secondWon = second.TryToRedeem("b");
        });
        one.join();
        two.join();
        // Unequal means exactly one winner; it fails both when the use was given twice and when
        // nobody got it.
        EXPECT_NE(firstWon, secondWon) << "round " << round;
        EXPECT_EQ(store.Fields({"gifts", "LAST"}).at("currentUses"), DocumentValue(std::int32_t{1}));
    }
}

TEST_F(SqliteDocumentDatabaseTest, WritesOutliveTheStoreThatMadeThem) {
    ASSERT_TRUE(store.Set({"users", "u1"}, {{"android", "p1"s}}).Ok());
    bool answered = false;
    // Does not wait for the answer, so the merge may still be pending when the store is replaced
    // on the next line.
    store.database->Merge({"users", "u1"}, {{"user", "Ada"s}}, [&](Status done) { answered = done.Ok(); });
    store.Open();  // the old store finishes what it was given before it goes
    // The completion was queued on the loop of the fixture, which outlives the old database, so it
    // can still run here.
    store.loop.Drain();
    EXPECT_TRUE(answered);
    EXPECT_EQ(store.Fields({"users", "u1"}), (DocumentFields{{"android", "p1"s}, {"user", "Ada"s}}));
}

TEST(SqliteDocumentDatabaseInMemory, KeepsDocumentsForItsLifetime) {
    CloudStore store;
    // SQLite takes this name as a request for a private database in memory. It is set directly
    // instead of through Open, with an empty path as the second argument.
    store.database = std::make_unique<SqliteDocumentDatabase>(":memory:", fs::path(), store.loop, store.log);
    ASSERT_TRUE(store.Set({"users", "u1"}, {{"android", "p1"s}}).Ok());
    EXPECT_EQ(store.Query({.collection = "users", .conditions = {{"android", "p1"s}}}).Value().Count(), 1u);
    // Had the name been treated as a path, a file called ":memory:" would now be in the working
    // directory.
    EXPECT_FALSE(fs::exists(":memory:"));
}

}  // namespace
}  // namespace vortello
