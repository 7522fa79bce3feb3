/*
 * Looks up who holds a Facebook or Apple id, writes or clears that id in a player's record, and
 * reads a merged record's scores before the record is deleted. The differences between the
 * providers sit in a Link, so one look-up and one write serve both. Answers arrive after the calls
 * have returned, and the continuations keep a reference to the Link they were given.
 */
#include "cloud/account_links.h"

#include <charconv>
#include <utility>

#include "cloud/rankings.h"
#include "platform/date_text.h"

namespace vortello {

namespace user = schema::user;

const AccountLinks::Link& AccountLinks::Facebook() {
    static const Link link{
        .provider = Link::Provider::Facebook,
        .field = user::kFacebookId,
        .logsAnalytics = true,
        .mergesUnclaimedRecord = true,
        .tooManyRecordsLog = "App: Firebase: Facebook login: To much facebook account! ERROR",
        .updateFailedLog = "App: Firebase: Facebook login: result of update credentials failed",
    };
    return link;
}

const AccountLinks::Link& AccountLinks::Apple() {
    static const Link link{
        .provider = Link::Provider::Apple,
        .field = user::kAppleId,
        .logsAnalytics = false,
        .mergesUnclaimedRecord = false,
        .tooManyRecordsLog = "App: Firebase: Apple login: To much apple accounts! ERROR",
        .updateFailedLog = "App: Firebase: Apple login: result of update credentials failed",
    };
    return link;
}

// Decides by the number of records first: none means Nobody, several end with a log line, and a
// single one is judged by its player id.
void AccountLinks::FindHolder(const Link& link, const std::string& linkedId, const std::string& playerId,
                              HolderFound found) {
    FindRecords(link, linkedId, [this, &link, playerId, found = std::move(found)](Result<QueryResult> result) {
        if (!result.Ok()) return;
        const std::vector<Document>& records = result.Value().documents;
        if (records.empty()) {
            found(Holder::Nobody, nullptr, nullptr);
            return;
        }
        if (records.size() > 1) {
            log_.Error(link.tooManyRecordsLog);
            return;
        }
        const Document& record = records.front();
        const schema::AccountInfo info = PlayerRecords::AccountInfoOf(record, log_);
        if (info.playerId == playerId) {
            found(Holder::ThePlayer, nullptr, nullptr);
        } else if (info.playerId.empty() && link.mergesUnclaimedRecord && !PlayerRecords::IsBlocked(record)) {
            // Both pointers lead to data of this look-up's answer and are valid only during the
            // call; a handler that needs them later must copy.
            found(Holder::UnclaimedRecord, &record, &info);
        } else {
            // Also covers a record without a player id that is blocked, or whose provider does not
            // merge, as with Apple. Such a record is neither taken over nor deleted.
            found(Holder::SomeoneElse, nullptr, nullptr);
        }
    });
}

void AccountLinks::FindRecords(const Link& link, const std::string& linkedId, DocumentDatabase::QueryDone done) {
    db_.Query(PlayerRecords::Where(link.field, linkedId), guard_.Bind(std::move(done)));
}

void AccountLinks::Write(const Link& link, const std::string& linkedId, const std::string& documentId, bool logIn,
                         const std::optional<schema::AccountInfo>& info, std::function<void(bool written)> done) {
    // A log-out stores an empty text in the link's field, so a later FindRecords for the linked id
    // no longer matches this record.
    DocumentFields fields{{link.field, logIn ? linkedId : std::string()}};
    if (logIn && info) {
        // Empty ids are left out, so they cannot overwrite ids the record already has.
        if (!info->playerId.empty()) fields[user::kPlayerId] = info->playerId;
        if (!info->iosId.empty()) fields[user::kIosId] = info->iosId;
    }
    auto answer = guard_.Bind([this, &link, done = std::move(done)](const Status& written) {
        if (!written.Ok()) log_.Error(link.updateFailedLog);
        done(written.Ok());
    });
    if (documentId.empty()) {
        // Posted instead of called directly, so `done` runs after Write has returned, as it does
        // for a database answer.
        mainLoop_.Post([answer]() mutable { answer(Status(Fail(FailureKind::Refused, "no record"))); });
        return;
    }
    const DocumentPath target{schema::kUsers, documentId};
    records_.WriteUnlessBlocked(
        target, {{.kind = DocumentWrite::Kind::Merge, .path = target, .fields = std::move(fields)}}, std::move(answer));
}

void AccountLinks::DeleteMerged(const std::string& documentId) {
    const DocumentPath merged{schema::kUsers, documentId};
    // The condition travels in the same commit as the deletion, so a record that was blocked after
    // FindHolder looked at it is kept.
    ConditionalWrite removal{.conditions = {WriteCondition::FieldNotTrue(merged, user::kBlocked)},
                             .writes = {{.kind = DocumentWrite::Kind::Delete, .path = merged, .fields = {}}}};
    db_.Commit(std::move(removal), guard_.Bind([this](Status deleted) {
        if (deleted.Ok()) {
            log_.Info("App: Firebase: Facebook login: duplicated account is deleted");
        } else {
            log_.Error("App: Firebase: Facebook login: duplicated account deletion failed");
        }
    }));
}

// Sends one query per season and returns before a score is carried; `carry` runs once per readable
// score, with the seasons in whatever order they are answered. With `seasons` 0 nothing is sent,
// and a season whose query fails is skipped.
void AccountLinks::CarryScores(const std::string& fromDocumentId, int seasons, ScoreCarried carry) {
    for (int season = 0; season < seasons; ++season) {
        const DocumentQuery scores{.collection = schema::ScoresOf(season),
                                   .conditions = {{schema::score::kRecord, fromDocumentId}}};
        db_.Query(scores, guard_.Bind([this, season, carry](Result<QueryResult> found) {
            if (!found.Ok()) return;
            for (const Document& document : found.Value().documents) {
                const schema::ScoreInfo info = Rankings::ScoreInfoOf(document, log_);
                int score = 0;
                const auto [end, error] =
                    std::from_chars(info.score.data(), info.score.data() + info.score.size(), score);
                const auto date = ParseDateText(info.date);
                // The whole text must be a number that fits an int: "120" is carried as 120, while
                // "120x" stops at the "x" and is logged. The loop then goes on with the other
                // scores.
                if (error != std::errc{} || end != info.score.data() + info.score.size() || !date) {
                    log_.Error("App: Firebase: Facebook login: a carried score cannot be read: " + document.id);
                    continue;
                }
                carry(season, score, *date);
            }
        }));
    }
}

}  // namespace vortello
