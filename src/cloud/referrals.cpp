/*
 * Keeps referral codes as documents named by the code itself, so claiming a code, finding its
 * owner and paying the owner all start from a path built from the code. The work runs as chains of
 * asynchronous reads and conditional writes, whose callbacks go through guard_ and carry copies of
 * their inputs. ClaimCode repeats through TryClaim until a code is free or the attempts run out.
 * UseCode checks the code, then hands over to MarkRecord, which checks the player's record and
 * writes to it. FindOwner and AddBonus read the owner from the code's document afresh.
 */
#include "cloud/referrals.h"

#include <cstdint>
#include <utility>

#include "cloud/player_records.h"
#include "cloud/random_code.h"
#include "platform/date_text.h"

namespace vortello {

namespace {

namespace user = schema::user;
namespace present = schema::present;

constexpr int kRefferalCodeLength = 8;
// Codes are drawn from 62^8; a run of taken ones this long means something else is wrong.
constexpr int kRefferalCodeAttempts = 5;

}  // namespace

void Referrals::ClaimCode(const std::string& playerId, CodeClaimed done) {
    log_.Info("App: Firebase: Refferal: Prepare refferal code");
    TryClaim(playerId, 0, std::move(done));
}

// Draws one code and tries to create its document; a conflict comes back here with a new draw and
// the next attempt number. Attempts run from 0 to 4: a conflict on attempt 3 leads to a fifth
// draw, one on attempt 4 ends with nullopt. A failure of another kind ends the claim at once,
// without a new draw.
void Referrals::TryClaim(const std::string& playerId, int attempt, CodeClaimed done) {
    const std::string code = RandomCode(crypto_, kRefferalCodeLength);
    const DocumentPath path{schema::kRefferalCodes, code};
    ConditionalWrite claim{
        .conditions = {WriteCondition::DocumentMissing(path)},
        .writes = {{.kind = DocumentWrite::Kind::Set,
                    .path = path,
                    .fields = {{schema::kCodeOwner, playerId}, {schema::kWrittenDate, clock_.LocalNow()}}}},
    };
    // The answer may come after this function has returned, so the callback owns the code and the
    // player id instead of referring to locals.
    db_.Commit(std::move(claim), guard_.Bind([this, playerId, code, attempt, done = std::move(done)](Status written) {
        if (written.Ok()) {
            log_.Info("App: Firebase: Refferal: Save Success");
            done(code);
            return;
        }
        if (written.Error().kind == FailureKind::Conflict && attempt + 1 < kRefferalCodeAttempts) {
            TryClaim(playerId, attempt + 1, done);
            return;
        }
        log_.Info("App: Firebase: Refferal: Save Failed");
        done(std::nullopt);
    }));
}

void Referrals::UseCode(const std::string& refferalCode, const std::string& playerId, const std::string& documentId,
                        CodeUsed done) {
    log_.Info("App: Refffered By: Add code");
    db_.Get({schema::kRefferalCodes, refferalCode},
            guard_.Bind([this, refferalCode, playerId, documentId, done = std::move(done)](Result<DocumentSnapshot> read) {
                // Starts as the general "Something went wrong" answer, so a branch that gives up
                // early needs to set only the texts that differ.
                schema::RefferalAnswer answer;
                // The pointer leads into the snapshot held by `read`, so it is good only inside
                // this callback.
                const std::string* owner = read.Ok() && read.Value().exists
                                               ? FieldAs<std::string>(read.Value().document.fields, schema::kCodeOwner)
                                               : nullptr;
                // The player's own code would pay the bonus twice to the same player.
                if (!read.Ok() || !read.Value().exists || (owner != nullptr && *owner == playerId)) {
                    // A failed read, an unknown code and the player's own code share this
                    // description; the title keeps its default.
                    answer.description = "Given code is invalid";
                    done(answer, false);
                    return;
                }
                // Without a record id there is nothing to mark. The player sees the default
                // answer, and only the log tells the reason.
                if (documentId.empty()) {
                    log_.Error("App: Refffered By: no record of the player is loaded");
                    done(answer, false);
                    return;
                }
                MarkRecord(refferalCode, documentId, done);
            }));
}

// A player names one inviter for good: a record that already holds a code keeps it, so the bonus
// goes to the friend named first.
void Referrals::MarkRecord(const std::string& refferalCode, const std::string& documentId, CodeUsed done) {
    // The same path serves the read, the write and the write's conditions, so all of them concern
    // one record.
    const DocumentPath record{schema::kUsers, documentId};
    db_.Get(record, guard_.Bind([this, refferalCode, record, done = std::move(done)](Result<DocumentSnapshot> read) {
        schema::RefferalAnswer answer;
        if (!read.Ok() || !read.Value().exists) {
            done(answer, false);
            return;
        }
        const Document& held = read.Value().document;
        if (PlayerRecords::IsBlocked(held)) {
            log_.Info("App: Firebase: The record is blocked, nothing is written to it: " + record.id);
            done(answer, false);
            return;
        }
        const std::string* stored = FieldAs<std::string>(held.fields, user::kRefferedBy);
        if (stored != nullptr && !stored->empty()) {
            log_.Info("App: Refffered By: Already reffered by " + *stored);
            // The stored code is not compared with the new one, so entering the same code a second
            // time also ends here.
            done({.success = "Code already used", .description = "You have already entered a friend's referral code."},
                 false);
            return;
        }
        // Two devices of one player entering codes at once: only the first write holds.
        ConditionalWrite mark{.writes = {{.kind = DocumentWrite::Kind::Merge,
                                          .path = record,
                                          .fields = {{user::kRefferedBy, refferalCode}}}}};
        mark.conditions.push_back(stored != nullptr ? WriteCondition::FieldIs(record, user::kRefferedBy, std::string())
                                                    : WriteCondition::DocumentExists(record));
        // The flag was checked after the read, but the record may be blocked before the commit;
        // the condition makes the store check it again.
        mark.conditions.push_back(WriteCondition::FieldNotTrue(record, user::kBlocked));
        // An empty `success` is the sign that the code was taken. The callback is mutable because
        // it changes its own copy of the answer; when the commit fails, that copy goes out with
        // the default texts.
        db_.Commit(std::move(mark), guard_.Bind([done, answer](Status written) mutable {
            if (written.Ok()) answer.success = "";
            done(answer, written.Ok());
        }));
    }));
}

// Three outcomes end without a call to `found`: a failed read, a missing document and an owner
// field that is absent or not text. A caller must not wait on the callback to carry on.
void Referrals::FindOwner(const std::string& refferalCode, OwnerFound found) {
    log_.Info("App: Firebase: Refferal: Send notification to owner");
    db_.Get({schema::kRefferalCodes, refferalCode}, guard_.Bind([this, found = std::move(found)](Result<DocumentSnapshot> read) {
        if (!read.Ok()) {
            log_.Error("App: Firebase: Refferal: Failed to get document: " + read.Error().reason);
            return;
        }
        if (!read.Value().exists) {
            log_.Info("App: Firebase: Refferal: Document does not exist");
            return;
        }
        const std::string* owner = FieldAs<std::string>(read.Value().document.fields, schema::kCodeOwner);
        if (owner == nullptr) {
            log_.Info("App: Firebase: Refferal: Error user not found");
            return;
        }
        found(*owner);
    }));
}

// The present's id names the code and the referred player, and it is made only while missing, so a
// bonus asked for twice is given once.
void Referrals::AddBonus(const std::string& refferalCode, const std::string& playerId, int coins, int gems,
                         OwnerFound stored, DocumentDatabase::WriteDone notMade) {
    db_.Get({schema::kRefferalCodes, refferalCode},
            guard_.Bind([this, refferalCode, playerId, coins, gems, stored = std::move(stored),
                         notMade = std::move(notMade)](Result<DocumentSnapshot> read) {
                const std::string* found = read.Ok() && read.Value().exists
                                               ? FieldAs<std::string>(read.Value().document.fields, schema::kCodeOwner)
                                               : nullptr;
                // Null stands for a failed read, a missing document or one without a text owner.
                // The first passes its own error on, while the other two become Refused, so the
                // caller can tell a read problem from a code nobody owns.
                if (found == nullptr) {
                    if (notMade) notMade(read.Ok() ? Status(Fail(FailureKind::Refused, "no owner of the code")) : Status(read.Error()));
                    return;
                }
                // Copied because `found` points into the snapshot, which is gone by the time the
                // commit answers.
                const std::string owner = *found;
                // For example, code "Ab12Cd34" used by player "p7" gives "Ab12Cd34_p7"; asking
                // again builds the same id and fails the missing-document condition.
                const DocumentPath path{schema::kPresents, refferalCode + "_" + playerId};
                // The present is addressed to the code's owner, while the referred player appears
                // only in the id. Its date is stored as text, unlike the claim's date, which is
                // the clock's value itself.
                ConditionalWrite bonus{
                    .conditions = {WriteCondition::DocumentMissing(path)},
                    .writes = {{.kind = DocumentWrite::Kind::Set,
                                .path = path,
                                .fields = {{present::kCoins, std::int32_t{coins}},
                                           {present::kGems, std::int32_t{gems}},
                                           {present::kPlayerId, owner},
                                           {present::kDate, FormatDateText(clock_.LocalNow())},
                                           {present::kUsed, false}}}},
                };
                db_.Commit(std::move(bonus), guard_.Bind([this, owner, stored, notMade](Status made) {
                    if (!made.Ok()) {
                        log_.Info("App: Firebase: Refferal: Bonus not stored: " + made.Error().reason);
                        // The status goes on unchanged, so the caller can see a Conflict for a
                        // bonus made earlier. `notMade` may be empty and is tested first; `stored`
                        // is called without a test and must be callable.
                        if (notMade) notMade(made);
                        return;
                    }
                    stored(owner);
                }));
            }));
}

}  // namespace vortello
