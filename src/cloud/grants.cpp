/*
 * Grants rewards in a document database: gift codes, timed boosts and presents. Gift and boost
 * grants first read the stored state, then commit a write conditional on that state being
 * unchanged; a conflict restarts them from the read, up to a fixed number of attempts. Presents
 * are queried once and marked one by one without a retry. A reward is reported as granted or
 * collected only after its write has succeeded, so callers must credit nothing before the
 * callback. Continuations pass through guard_, and new ones should do the same.
 */
#include "cloud/grants.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <utility>

#include "platform/date_text.h"

namespace vortello {

namespace {

namespace gift = schema::gift;
namespace present = schema::present;
namespace boost = schema::boost;

// A conditional step that meets a change made meanwhile is read and tried again this many times in
// all. A redeemer conflicts only when someone else took a use since its read, so with fewer uses
// than this nobody gives up while a use is left.
constexpr int kGrantAttempts = 8;

// Returns a copy, so the result stays usable after the fields are gone. A missing field and one of
// another type both give nothing.
std::optional<std::int32_t> IntField(const DocumentFields& fields, const std::string& field) {
    const auto* number = FieldAs<std::int32_t>(fields, field);
    return number != nullptr ? std::optional<std::int32_t>(*number) : std::nullopt;
}

// Calendar months, the day held at the month's last one (31 January and one month: 28 February).
LocalTime AddCalendarMonths(LocalTime time, int count) {
    using namespace std::chrono;
    // Split into the calendar day and the time within it, because month arithmetic works on dates
    // only; the time of day is added back at the end.
    const local_days day = floor<days>(time);
    const year_month_day date{day};
    // Adding months to a year and month carries over the year: November 2024 and 3 months give
    // February 2025.
    const year_month month = year_month{date.year(), date.month()} + months{count};
    // Taken from the target year as well as the month, so a leap February ends on 29.
    const std::chrono::day last = year_month_day_last{month.year(), month_day_last{month.month()}}.day();
    // The smaller of the two days avoids a date that does not exist. 31 January 2024 at 10:00 and
    // one month give 29 February at 10:00, while 15 January stays on the 15th.
    return local_days{month / std::min(date.day(), last)} + (time - day);
}

// The end-date rule: from the stored end while the boost still runs, else from now; whole seconds,
// as the date text keeps them.
LocalTime BoostEnd(std::optional<LocalTime> runningEnd, LocalTime now, int months, int days) {
    // With now at 10 March and a running end of 20 March, one month and 5 days lead to 25 April,
    // so the 10 days left are kept. Without a running end the result is 15 April.
    const LocalTime base = runningEnd.value_or(now);
    // Months go before days, and the order changes results: in a common year 30 January with one
    // month and one day gives 1 March, whereas days first would give 28 February.
    const LocalTime end = AddCalendarMonths(base, months) + std::chrono::days{days};
    return std::chrono::floor<std::chrono::seconds>(end);
}

// What the grant read must still hold when its write lands: the stored end it extended, or no
// document at all, so that a grant made meanwhile is read again rather than overwritten.
WriteCondition Unchanged(const DocumentSnapshot& read, const DocumentPath& path) {
    // Two first grants can both find no document. Requiring that it is still missing lets only one
    // create it, and the other gets a conflict.
    if (!read.exists) return WriteCondition::DocumentMissing(path);
    const auto end = read.document.fields.find(boost::kEndDate);
    // Compares the stored value as it was read, not the parsed date, so the condition also works
    // when the date text cannot be parsed.
    if (end != read.document.fields.end()) return WriteCondition::FieldIs(path, boost::kEndDate, end->second);
    // Without an end field there is no value to compare, so only the document's existence is
    // required.
    return WriteCondition::DocumentExists(path);
}

// One document id per code and player, such as "ABC_p1" for code ABC and player p1. The redemption
// requires this document to be missing, which is how a second use by the same player is refused.
std::string UseId(const std::string& giftCode, const std::string& playerId) {
    return giftCode + "_" + playerId;
}

}  // namespace

// The numbers of a gift document as one read found them. They are copied into the continuations,
// so a retry must build a new one to see a changed use count.
struct Grants::Gift {
    std::int32_t maxUses;
    std::int32_t currentUses;
    std::int32_t coins;
    std::int32_t gems;
    std::int32_t premium;

    // All five fields as integers, or nothing.
    static std::optional<Gift> From(const DocumentFields& fields) {
        const auto maxUses = IntField(fields, gift::kMaxUses);
        const auto currentUses = IntField(fields, gift::kCurrentUses);
        const auto coins = IntField(fields, gift::kCoins);
        const auto gems = IntField(fields, gift::kGems);
        const auto premium = IntField(fields, gift::kPremium);
        // Tests that each field is present, not that it is nonzero; a gift with 0 gems is
        // complete.
        if (!maxUses || !currentUses || !coins || !gems || !premium) return std::nullopt;
        return Gift{*maxUses, *currentUses, *coins, *gems, *premium};
    }
};

// What differs between the three timed boosts; each lives for the run, so continuations may keep a
// reference to it.
struct Grants::Boost {
    const char* collection;
    bool hasFactor;  // none for the premium boost
    const char* addLog;
    const char* grantedLog;
    const char* grantFailedLog;
    const char* validLog;
    const char* invalidLog;
};

// The static objects are built on the first call and never move, so the returned reference can be
// captured by callbacks that run long after this call.
const Grants::Boost& Grants::BoostOf(BoostKind kind) {
    static const Boost premium{
        .collection = schema::kPremiumBoosts,
        .hasFactor = false,
        .addLog = "App: Shop: Subscription: Add",
        .grantedLog = "App: Firebase: Add subscription: Success",
        .grantFailedLog = "App: Firebase: Add subscription: Failed",
        .validLog = "App: Firebase: Subscription: Subscription is valid",
        .invalidLog = "App: Firebase: Subscription: Subscription is invalid",
    };
    static const Boost coins{
        .collection = schema::kCoinsBoosts,
        .hasFactor = true,
        .addLog = "App: Shop: CoinsGemsSubscription: Add",
        .grantedLog = "App: Firebase: Add coins/gems subscription: Success",
        .grantFailedLog = "App: Firebase: Add coins/gems subscription: Failed",
        .validLog = "App: Firebase: Subscription: Coins Subscription is valid",
        .invalidLog = "App: Firebase: Subscription: Coins Subscription is invalid",
    };
    static const Boost gems{
        .collection = schema::kGemsBoosts,
        .hasFactor = true,
        .addLog = "App: Shop: CoinsGemsSubscription: Add",
        .grantedLog = "App: Firebase: Add coins/gems subscription: Success",
        .grantFailedLog = "App: Firebase: Add coins/gems subscription: Failed",
        .validLog = "App: Firebase: Subscription: Gems Subscription is valid",
        .invalidLog = "App: Firebase: Subscription: Gems Subscription is invalid",
    };
    switch (kind) {
        case BoostKind::Premium:
            return premium;
        case BoostKind::Coins:
            return coins;
        case BoostKind::Gems:
            break;
    }
    // Gems leaves the switch and returns here, as would a value outside the three listed kinds. A
    // new kind needs its own case or it is treated as gems.
    return gems;
}

// Gift codes

void Grants::RedeemGift(const std::string& giftCode, const std::string& playerId, GiftDone done) {
    // Begins the chain ReadGift, UseGift, TakeGiftUse at attempt 0. Every refusal ends in the same
    // default answer, so the caller cannot tell an unknown code from a used one; some reasons
    // appear only in the log.
    log_.Info("App: Firebase: GetGift: CheckGiftCode");
    ReadGift(giftCode, playerId, std::move(done), 0);
}

// Retries come back to this step, not to the commit, because both the use count and the limit must
// be judged on fresh data.
void Grants::ReadGift(const std::string& giftCode, const std::string& playerId, GiftDone done, int attempt) {
    db_.Get({schema::kGifts, giftCode},
            guard_.Bind([this, giftCode, playerId, done = std::move(done), attempt](Result<DocumentSnapshot> read) {
                if (!read.Ok() || !read.Value().exists) {
                    done({});
                    return;
                }
                const std::optional<Gift> found = Gift::From(read.Value().document.fields);
                if (!found) {
                    log_.Error("App: Firebase: GetGift: CheckGiftCode: Gift document lacks a number field: " + giftCode);
                    done({});
                    return;
                }
                // With maxUses at 5, a count of 4 still goes on and a count of 5 is refused. A
                // retry passes this test again, so a code used up meanwhile stops here.
                if (found->currentUses >= found->maxUses) {
                    done({});
                    return;
                }
                UseGift(giftCode, playerId, *found, done, attempt);
            }));
}

void Grants::UseGift(const std::string& giftCode, const std::string& playerId, const Gift& found, GiftDone done,
                     int attempt) {
    // Without a player id the use document would be named "ABC_" for everyone, and the first such
    // redemption would block the others.
    if (playerId.empty()) {
        done({});
        return;
    }
    db_.Get({schema::kGiftsUses, UseId(giftCode, playerId)},
            guard_.Bind([this, giftCode, found, done = std::move(done), attempt,
                         playerId](Result<DocumentSnapshot> used) {
                // A failed look-up ends the redemption; it is not taken as proof that the player
                // has not used the code.
                if (!used.Ok()) {
                    done({});
                    return;
                }
                if (used.Value().exists) {
                    log_.Info("App: Firebase: GetGift: CheckGiftCode: User already exist");
                    done({});
                    return;
                }
                // Passes the count from ReadGift, so the commit also detects a use taken while
                // this second look-up was under way.
                TakeGiftUse(playerId, giftCode, found.currentUses,
                            [this, giftCode, playerId, found, done, attempt](const Status& taken) {
                                // The amounts are handed out only in this branch, after the use
                                // has been recorded.
                                if (taken.Ok()) {
                                    done({.found = true, .coins = found.coins, .gems = found.gems,
                                          .premium = found.premium});
                                } else if (taken.Error().kind == FailureKind::Conflict &&
                                           attempt + 1 < kGrantAttempts) {
                                    // Attempts run from 0 to 7, so a conflict on attempt 6 leads
                                    // to one more try and one on attempt 7 ends in the error
                                    // below. If the conflict came from this player's own use, the
                                    // new pass finds the use document and refuses.
                                    ReadGift(giftCode, playerId, done, attempt + 1);
                                } else {
                                    log_.Error("App: Firebase: GetGift: CheckGiftCode: Use not taken: " +
                                               taken.Error().reason);
                                    done({});
                                }
                            });
            }));
}

// Records a redemption by raising the count and creating the player's use document. usesRead must
// be the count the caller has just read, not the new one.
void Grants::TakeGiftUse(const std::string& playerId, const std::string& giftCode, int usesRead,
                         DocumentDatabase::WriteDone done) {
    log_.Info("App: Gift: Add player usage");
    const DocumentPath code{schema::kGifts, giftCode};
    const DocumentPath use{schema::kGiftsUses, UseId(giftCode, playerId)};
    // Both writes share one commit, so a count is not raised without its use document. If two
    // players read 4, the first writes 5 and the second fails because the field is no longer 4.
    // Merge leaves the code's limit and amounts in place, whereas Set writes the use document as a
    // whole.
    ConditionalWrite redemption{
        .conditions = {WriteCondition::FieldIs(code, gift::kCurrentUses, std::int32_t{usesRead}),
                       WriteCondition::DocumentMissing(use)},
        .writes = {{.kind = DocumentWrite::Kind::Merge,
                    .path = code,
                    .fields = {{gift::kCurrentUses, std::int32_t{usesRead + 1}}}},
                   {.kind = DocumentWrite::Kind::Set,
                    .path = use,
                    .fields = {{gift::kUseCode, giftCode},
                               {gift::kUsePlayerId, playerId},
                               {gift::kUseDate, FormatDateText(clock_.LocalNow())}}}},
    };
    db_.Commit(std::move(redemption), guard_.Bind(std::move(done)));
}

// Timed boosts

void Grants::GrantBoost(BoostKind kind, const std::string& documentId, int months, int days, int factor,
                        BoostGranted done) {
    // Logged here and not in TryBoost, so a grant that needs several attempts is announced once.
    log_.Info(BoostOf(kind).addLog);
    TryBoost(BoostOf(kind), documentId, months, days, factor, 0, std::move(done));
}

void Grants::TryBoost(const Boost& kind, const std::string& documentId, int months, int days, int factor,
                      int attempt, BoostGranted done) {
    if (documentId.empty()) {
        // No record of the player's own is loaded: a boost for no one would be everyone's.
        log_.Error(std::string("App: Firebase: Add boost: no document id for ") + kind.collection);
        // The refusal goes through the main loop instead of calling done directly, so this path
        // also answers by way of a callback like the database reads.
        mainLoop_.Post(guard_.Bind([done = std::move(done)] { done({}); }));
        return;
    }
    const DocumentPath path{kind.collection, documentId};
    db_.Get(path, guard_.Bind([this, &kind, path, months, days, factor, attempt,
                               done = std::move(done)](Result<DocumentSnapshot> read) {
        // A failed read gives the default answer and writes nothing; it is not reported as
        // WriteFailed, which is kept for the commit.
        if (!read.Ok()) {
            done({});
            return;
        }
        // Read once per attempt, so the running test, the start date and the new end all use the
        // same moment.
        const LocalTime now = clock_.LocalNow();
        std::optional<LocalTime> runningEnd;
        if (read.Value().exists) {
            const std::string* text = FieldAs<std::string>(read.Value().document.fields, boost::kEndDate);
            // A missing end field and an unreadable date text both leave stored empty and are
            // handled alike below.
            const auto stored = text != nullptr ? ParseDateText(*text) : std::nullopt;
            if (!stored) {
                log_.Error(std::string("App: Firebase: Add boost: stored end date cannot be read, the boost starts now: ") +
                           kind.collection + "/" + path.id);
            } else if (*stored >= now) {
                // Set only for an end that has not passed; a lapsed one leaves it empty, so the
                // lost time is not counted. An end equal to now gives the same base either way.
                runningEnd = stored;
            }
        }
        const LocalTime end = BoostEnd(runningEnd, now, months, days);
        // The start date becomes now even when a running boost is extended, so the two stored
        // dates do not measure the granted length.
        DocumentFields fields{
            {boost::kStartDate, FormatDateText(now)}, {boost::kEndDate, FormatDateText(end)}, {boost::kManual, true}};
        // The new factor replaces the stored one for the whole remaining time, including days
        // granted earlier with another factor. For the premium boost the factor argument is
        // ignored.
        if (kind.hasFactor) fields[boost::kMultiplier] = std::int32_t{factor};
        // The condition comes from the same read that gave the base. Two one-month grants that
        // both read 1 May show why: the first stores 1 June, the second conflicts, reads again and
        // stores 1 July, so neither month is lost.
        ConditionalWrite grant{
            .conditions = {Unchanged(read.Value(), path)},
            .writes = {{.kind = DocumentWrite::Kind::Set, .path = path, .fields = std::move(fields)}},
        };
        db_.Commit(std::move(grant),
                   guard_.Bind([this, &kind, path, months, days, factor, attempt, end, done](Status written) {
                       if (written.Ok()) {
                           log_.Info(kind.grantedLog);
                           done({.outcome = BoostGrant::Outcome::Granted, .end = end});
                       } else if (written.Error().kind == FailureKind::Conflict && attempt + 1 < kGrantAttempts) {
                           // Starts over with a new read and a new current time. The months and
                           // days are passed unchanged, since nothing of the failed attempt was
                           // stored.
                           TryBoost(kind, path.id, months, days, factor, attempt + 1, done);
                       } else {
                           log_.Info(kind.grantFailedLog);
                           done({.outcome = BoostGrant::Outcome::WriteFailed, .end = {}});
                       }
                   }));
    }));
}

// Only reads, never writes: a lapsed boost keeps its document. The default answer covers an empty
// id, a failed read, a missing document and an unreadable one.
void Grants::CheckBoost(BoostKind kindOf, const std::string& documentId, BoostChecked done) {
    if (documentId.empty()) {
        mainLoop_.Post(guard_.Bind([done = std::move(done)] { done({}); }));
        return;
    }
    const Boost& kind = BoostOf(kindOf);
    const DocumentPath path{kind.collection, documentId};
    db_.Get(path, guard_.Bind([this, &kind, path, done = std::move(done)](Result<DocumentSnapshot> read) {
        if (!read.Ok() || !read.Value().exists) {
            done({});
            return;
        }
        const DocumentFields& fields = read.Value().document.fields;
        const std::string* text = FieldAs<std::string>(fields, boost::kEndDate);
        const std::optional<LocalTime> end = text != nullptr ? ParseDateText(*text) : std::nullopt;
        // The premium boost has no multiplier field, so it gets 0 here; otherwise the test below
        // would take its document as unreadable.
        const std::optional<std::int32_t> factor =
            kind.hasFactor ? IntField(fields, boost::kMultiplier) : std::optional<std::int32_t>(0);
        if (!end || !factor) {
            log_.Error(std::string("App: Firebase: Subscription: Boost document cannot be read, taken as not running: ") +
                       kind.collection + "/" + path.id);
            done({});
            return;
        }
        // The end must lie strictly ahead; a boost that ends at this very moment has lapsed.
        if (*end > clock_.LocalNow()) {
            log_.Info(kind.validLog);
            done({.state = BoostCheck::State::Running, .end = *end, .factor = *factor});
        } else {
            log_.Info(kind.invalidLog);
            done({.state = BoostCheck::State::Lapsed, .end = {}, .factor = 0});
        }
    }));
}

// Presents

struct Grants::Collection {
    // Filled completely before the first mark is sent and not resized afterwards, so an index
    // given to MarkPresent keeps pointing at the same present.
    std::vector<Present> presents;  // in the query's order
    // Marks whose commit has not answered yet; the list is handed over when this reaches zero.
    std::size_t unanswered = 0;

    // Amounts that are missing count as none; one that is not a number leaves the present waiting.
    static std::optional<Present> Read(const Document& document) {
        Present read{.id = document.id};
        // Pairs each field name with the member it fills, so both amounts follow one rule. A
        // further amount needs only another pair.
        for (const auto& [field, target] :
             {std::pair{present::kCoins, &read.coins}, std::pair{present::kGems, &read.gems}}) {
            if (!document.fields.contains(field)) continue;
            const auto amount = IntField(document.fields, field);
            if (!amount) return std::nullopt;
            *target = *amount;
        }
        // An absent number leaves the optional empty and the present is still accepted; a value of
        // the wrong type rejects the present, so it is not marked as used.
        if (document.fields.contains(present::kConfirmationNumber)) {
            read.confirmationNumber = IntField(document.fields, present::kConfirmationNumber);
            if (!read.confirmationNumber) return std::nullopt;
        }
        return read;
    }
};

// The failed callback may be empty and is tested before use, but added is called without a test
// and must be set.
void Grants::AddPresent(const std::string& playerId, int coins, int gems, int confirmationNumber,
                        std::function<void()> added, DocumentDatabase::WriteDone failed) {
    log_.Info("App: League: Present: Add");
    const DocumentFields fields{{present::kCoins, std::int32_t{coins}},
                                {present::kGems, std::int32_t{gems}},
                                {present::kPlayerId, playerId},
                                {present::kConfirmationNumber, std::int32_t{confirmationNumber}},
                                {present::kDate, FormatDateText(clock_.LocalNow())},
                                {present::kUsed, false}};
    // The database names the new document, as no id is passed. The used field must be stored as
    // false from the start, because CollectPresents asks for exactly that value.
    db_.Add(schema::kPresents, fields,
            guard_.Bind([this, added = std::move(added), failed = std::move(failed)](Result<std::string> made) {
        if (!made.Ok()) {
            if (failed) failed(Status(made.Error()));
            return;
        }
        log_.Info("App: League: Present: Add: Success");
        added();
    }));
}

// Either collected is called once, after the last mark has answered, or nothing is called: with
// the error if the query failed, with success if no readable present waits. The second callback
// may be empty.
void Grants::CollectPresents(const std::string& playerId, PresentsCollected collected,
                             DocumentDatabase::WriteDone nothing) {
    log_.Info("App: League: Check presents");
    const DocumentQuery waiting{.collection = schema::kPresents,
                                .conditions = {{present::kPlayerId, playerId}, {present::kUsed, false}},
                                .order = {{present::kDate, SortDirection::Ascending}}};
    db_.Query(waiting, guard_.Bind([this, collected = std::move(collected),
                                    nothing = std::move(nothing)](Result<QueryResult> found) {
        if (!found.Ok()) {
            if (nothing) nothing(Status(found.Error()));
            return;
        }
        // Shared by the callbacks of all marks, which keeps the list alive after this continuation
        // has returned and until the last answer.
        auto collection = std::make_shared<Collection>();
        for (const Document& document : found.Value().documents) {
            if (auto read = Collection::Read(document)) {
                collection->presents.push_back(std::move(*read));
            } else {
                log_.Error("App: League: Check presents: Present cannot be read, it keeps waiting: " + document.id);
            }
        }
        // Set to the full number before any mark is sent. Counted up inside the loop instead, an
        // early answer could bring it to zero and hand over the list too soon.
        collection->unanswered = collection->presents.size();
        // With an empty list the loop below does not run and collected is not called, so this is
        // the only answer the caller gets.
        if (collection->presents.empty() && nothing) nothing(Status(Done{}));
        // Each present has its own commit, so one that fails does not hold back the others.
        for (std::size_t i = 0; i < collection->presents.size(); ++i) MarkPresent(collection, i, collected);
    }));
}

// A present counts only once its "used" mark is written, and the mark is written only while it is
// still unused: a present collected elsewhere meanwhile, or whose mark fails, is not credited here.
void Grants::MarkPresent(const std::shared_ptr<Collection>& collection, std::size_t index,
                         const PresentsCollected& collected) {
    const DocumentPath path{schema::kPresents, collection->presents[index].id};
    // The condition and the write concern the same field: of two devices collecting one present,
    // the first turns false into true and the second fails. Merge keeps the amounts and the player
    // id.
    ConditionalWrite mark{.conditions = {WriteCondition::FieldIs(path, present::kUsed, false)},
                          .writes = {{.kind = DocumentWrite::Kind::Merge,
                                      .path = path,
                                      .fields = {{present::kUsed, true}}}}};
    db_.Commit(std::move(mark), guard_.Bind([this, collection, index, collected](Status marked) {
        Present& marking = collection->presents[index];
        // Presents whose mark failed stay in the list with this set to false, so the receiver must
        // test it before crediting an amount.
        marking.collected = marked.Ok();
        if (!marked.Ok())
            log_.Info("App: League: Check presents: Present not collected: " + marking.id + ": " +
                      marked.Error().reason);
        // Failed marks count down too, otherwise one failure would keep the result back for good.
        // With three presents the third answer, in whatever order they come, brings the count from
        // 1 to 0 and hands over the list. The count has no lock, so answers must run one at a
        // time.
        if (--collection->unanswered == 0) collected(collection->presents);
    }));
}

}  // namespace vortello
