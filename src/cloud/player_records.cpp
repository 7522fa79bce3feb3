/*
 * Finds, creates, updates and empties players' records, and keeps for a player id a separate claim
 * document that names its record. SaveRecord writes straight to a known document; otherwise it
 * queries by player id and updates what it finds or goes on to ClaimRecord. A claim lost to
 * another game passes to OnClaimedElsewhere, which reports that game's record or tries the claim
 * again. Updates and Empty go through WriteUnlessBlocked. The database callbacks are bound to
 * guard_, so once it is gone they are dropped and no report follows.
 */
#include "cloud/player_records.h"

#include <utility>

#include "cloud/field_text.h"
#include "cloud/random_code.h"

namespace vortello {

namespace {

namespace user = schema::user;

constexpr int kRecordIdLength = 20;
constexpr const char* kRecordSeparator = "{?}";

// A missing player id, or one that is not text, comes back as empty text.
std::string PlayerIdOf(const DocumentFields& record) {
    const std::string* id = FieldAs<std::string>(record, user::kPlayerId);
    return id != nullptr ? *id : "";
}

}  // namespace

// `inverse` searches by the iOS id in place of the player id.
DocumentQuery PlayerRecords::LookUp(const std::string& userId, bool inverse) {
    return Where(inverse ? user::kIosId : user::kPlayerId, userId);
}

DocumentQuery PlayerRecords::Where(const std::string& field, const std::string& value) {
    return {.collection = schema::kUsers, .conditions = {{field, value}}};
}

// The document id comes first and the six fields follow, each after a separator. The parts carry
// no names, so only their order tells them apart.
std::string PlayerRecords::RecordText(const Document& record) {
    std::string text = record.id;
    for (const char* field :
         {user::kPlayerId, user::kIosId, user::kFacebookId, user::kSave, user::kAppleId, user::kRefferedBy}) {
        text += kRecordSeparator;
        text += TextOf(record, field);
    }
    return text;
}

schema::AccountInfo PlayerRecords::AccountInfoOf(const Document& record, Log& log) {
    schema::AccountInfo info{.playerId = TextOf(record, user::kPlayerId),
                             .iosId = TextOf(record, user::kIosId),
                             .facebookId = TextOf(record, user::kFacebookId),
                             .name = TextOf(record, user::kName),
                             .save = TextOf(record, user::kSave)};
    log.Info(std::string(kAccountInfoLog) + info.playerId + " " + info.iosId);
    return info;
}

// A record without the field, or with a value there that is not a bool, counts as not blocked.
bool PlayerRecords::IsBlocked(const Document& record) {
    const bool* blocked = FieldAs<bool>(record.fields, user::kBlocked);
    return blocked != nullptr && *blocked;
}

void PlayerRecords::SaveRecord(const std::string& documentId, const Save& save, SaveReport report) {
    DocumentFields fields{
        {user::kPlayerId, save.playerId},
        {user::kName, save.name.empty() ? std::string("Adam") : save.name},
        {user::kSave, save.save},
        {user::kDate, clock_.LocalNow()},
        {user::kUnityId, save.unityId},
        {user::kPushToken, save.pushToken},
    };
    fields.insert(save.kept.begin(), save.kept.end());
    log_.Info("App: Firebase: Load: Document ID: " + documentId);
    // A known document id needs no search, and the `true` passed on tells report.written that the
    // write went by that id. The writes after a search pass false.
    if (!documentId.empty()) {
        WriteAt({schema::kUsers, documentId}, fields, true, report);
        return;
    }
    db_.Query(Where(user::kPlayerId, save.playerId),
              guard_.Bind([this, fields, report = std::move(report)](Result<QueryResult> found) {
                  if (!found.Ok()) {
                      log_.Error("App: Firebase: Save user: the look-up of the player's record failed: " +
                                 found.Error().reason);
                      // A failed search must not be treated as an empty one: that would start
                      // making a new record for a player who may already have one.
                      report.lookUpFailed(found.Error().reason);
                      return;
                  }
                  // The record is made together with the claim of the player id, in one conditional
                  // write: of two games of one new player starting at once, one makes the record and
                  // the other loads it.
                  if (found.Value().documents.empty()) {
                      ClaimRecord(fields, WriteCondition::DocumentMissing({schema::kUserIds, PlayerIdOf(fields)}),
                                  report);
                      return;
                  }
                  // The search can find several records with the same player id. Each gets the
                  // same fields, and report.written is called once for each of them.
                  for (const Document& record : found.Value().documents)
                      WriteAt({schema::kUsers, record.id}, fields, false, report);
              }));
}

void PlayerRecords::WriteAt(const DocumentPath& path, const DocumentFields& fields, bool byDocumentId,
                            const SaveReport& report) {
    // A merge changes only the fields given, so others in the record, such as the blocked flag,
    // stay. The small callback adds byDocumentId to the plain status that WriteUnlessBlocked
    // gives.
    WriteUnlessBlocked(path, {{.kind = DocumentWrite::Kind::Merge, .path = path, .fields = fields}},
                       [written = report.written, byDocumentId](Status status) { written(status, byDocumentId); });
}

void PlayerRecords::ClaimRecord(const DocumentFields& fields, WriteCondition claimFree, const SaveReport& report) {
    const std::string playerId = PlayerIdOf(fields);
    // Each attempt draws a new id for the record. The second condition below covers the case that
    // a document with that id already exists, so the Set cannot replace another player's record.
    const DocumentPath record{schema::kUsers, RandomCode(crypto_, kRecordIdLength)};
    // The claim names the record and both are written in one commit, so a claim is not made here
    // without its record, nor a record without its claim.
    ConditionalWrite claim{
        .conditions = {std::move(claimFree), WriteCondition::DocumentMissing(record)},
        .writes = {{.kind = DocumentWrite::Kind::Set,
                    .path = {schema::kUserIds, playerId},
                    .fields = {{schema::kClaimedRecord, record.id}, {schema::kWrittenDate, clock_.LocalNow()}}},
                   {.kind = DocumentWrite::Kind::Set, .path = record, .fields = fields}},
    };
    db_.Commit(std::move(claim), guard_.Bind([this, fields, playerId, report](Status written) {
                   // Only a conflict means that a condition did not hold. Success and other
                   // failures are final and reported as they are.
                   if (written.Ok() || written.Error().kind != FailureKind::Conflict) {
                       report.written(written, false);
                       return;
                   }
                   OnClaimedElsewhere(fields, playerId, report);
               }));
}

// Another game claimed the player id first. Its record is loaded; a claim whose record is gone (an
// operator removed it) is taken over, so the player is not left without a record for good.
void PlayerRecords::OnClaimedElsewhere(const DocumentFields& fields, const std::string& playerId,
                                       const SaveReport& report) {
    db_.Get({schema::kUserIds, playerId}, guard_.Bind([this, fields, playerId, report](Result<DocumentSnapshot> claim) {
        const std::string* claimed =
            claim.Ok() && claim.Value().exists ? FieldAs<std::string>(claim.Value().document.fields, schema::kClaimedRecord)
                                               : nullptr;
        // Without a claimed record id there is nothing to load or take over. A failed read passes
        // on its own error; a claim that has vanished or lacks the field is reported as a
        // conflict, with no further attempt.
        if (claimed == nullptr) {
            report.written(claim.Ok() ? Status(Fail(FailureKind::Conflict, "the claim changed")) : Status(claim.Error()),
                           false);
            return;
        }
        db_.Get({schema::kUsers, *claimed},
                guard_.Bind([this, fields, playerId, report, claimedId = *claimed](Result<DocumentSnapshot> record) {
                    // A failed read is reported and not taken for a missing record, since that
                    // would move the claim away from a record that may still exist.
                    if (!record.Ok()) {
                        report.written(Status(record.Error()), false);
                    } else if (record.Value().exists && TextOf(record.Value().document, user::kPlayerId) == playerId) {
                        // The record must still carry the player id as well as exist. One that
                        // Empty has blanked no longer matches, so its claim is taken over below.
                        log_.Info("App: Firebase: Create new user: the player's record was made by another game: " +
                                  claimedId);
                        report.madeElsewhere();
                    } else {
                        // The claim must still name the record that was found missing. If two
                        // games both see record A gone, the first points the claim at its new
                        // record B; the second then fails the condition, comes back through
                        // OnClaimedElsewhere and finds B.
                        ClaimRecord(fields, WriteCondition::FieldIs({schema::kUserIds, playerId}, schema::kClaimedRecord, claimedId),
                                    report);
                    }
                }));
    }));
}

void PlayerRecords::Empty(const std::string& documentId, const std::string& playerId,
                          DocumentDatabase::WriteDone done) {
    // The ids are blanked so that searches by them no longer find the record. The saved progress
    // is not listed, so the merge leaves it in place.
    const DocumentFields emptied{{user::kPlayerId, std::string()}, {user::kFacebookId, std::string()},
                                 {user::kIosId, std::string()},    {user::kName, std::string("Inactive")},
                                 {user::kUnityId, std::string()},  {user::kPushToken, std::string()}};
    const DocumentPath record{schema::kUsers, documentId};
    // The claim is deleted in the same commit as the blanking, so the player id is free for a new
    // record only when the old one has let go of it.
    WriteUnlessBlocked(record,
                       {{.kind = DocumentWrite::Kind::Merge, .path = record, .fields = emptied},
                        {.kind = DocumentWrite::Kind::Delete, .path = {schema::kUserIds, playerId}, .fields = {}}},
                       std::move(done));
}

// The record is read first, and "blocked" must still not be true when the writes apply, so that an
// operator's block landing in between holds too.
void PlayerRecords::WriteUnlessBlocked(const DocumentPath& record, std::vector<DocumentWrite> writes,
                                       DocumentDatabase::WriteDone done) {
    // `writes` and `done` are moved out of the callback when it runs, so it is good for a single
    // call.
    db_.Get(record, guard_.Bind([this, record, writes = std::move(writes),
                                 done = std::move(done)](Result<DocumentSnapshot> read) mutable {
        if (!read.Ok()) {
            done(Status(read.Error()));
            return;
        }
        // A record that does not exist counts as not blocked and goes on to the commit.
        if (read.Value().exists && IsBlocked(read.Value().document)) {
            log_.Info("App: Firebase: The record is blocked, nothing is written to it: " + record.id);
            done(Status(Fail(FailureKind::Refused, "the record is blocked")));
            return;
        }
        ConditionalWrite write{.conditions = {WriteCondition::FieldNotTrue(record, user::kBlocked)},
                               .writes = std::move(writes)};
        db_.Commit(std::move(write), guard_.Bind([this, record, done = std::move(done)](Status written) mutable {
            // The commit has one condition, so a conflict is taken to mean that the block was set
            // after the read. It is turned into Refused, and callers get the same answer whichever
            // of the two checks caught it.
            if (!written.Ok() && written.Error().kind == FailureKind::Conflict) {
                log_.Info("App: Firebase: The record is blocked, nothing is written to it: " + record.id);
                written = Status(Fail(FailureKind::Refused, "the record is blocked"));
            }
            done(written);
        }));
    }));
}

}  // namespace vortello
