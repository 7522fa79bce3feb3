#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "cloud/life_guard.h"
#include "documents/cloud_schema.h"
#include "documents/document.h"
#include "documents/document_query.h"
#include "platform/clock.h"
#include "platform/crypto.h"
#include "platform/document_database.h"
#include "platform/log.h"

namespace vortello {

// The players' records in "users": the look-ups, the record text the progress is read from, the
// account info, the save with the claim that makes a new player's record exactly once, and the
// emptying of a deleted account. A blocked record is never written, whoever writes.
class PlayerRecords {
public:
    // The prefix of the account info's log line, which the ranking join writes too.
    static constexpr std::string_view kAccountInfoLog = "App: Firebase: Load scores: GetAccountInfo: ";

    // What a save writes, besides the date.
    struct Save {
        std::string playerId;
        std::string name;
        std::string save;
        std::string unityId;
        std::string pushToken;
        DocumentFields kept = {};  // written with this save only
    };
    // How a save ended; each may be called from a later frame, `written` once per record written.
    struct SaveReport {
        std::function<void(const std::string& reason)> lookUpFailed;
        // Only a write through the document id is `byDocumentId`.
        std::function<void(const Status& written, bool byDocumentId)> written;
        // Another game made the player's record first; it is the one to load.
        std::function<void()> madeElsewhere;
    };

    PlayerRecords(DocumentDatabase& database, Log& log, Clock& clock, Crypto& crypto)
        : db_(database), log_(log), clock_(clock), crypto_(crypto) {}

    // By player id, or by "ios" when `inverse`; the caller runs it.
    static DocumentQuery LookUp(const std::string& userId, bool inverse);
    // The records whose `field` holds `value`.
    static DocumentQuery Where(const std::string& field, const std::string& value);
    // The seven "{?}"-separated texts the progress is read from.
    static std::string RecordText(const Document& record);
    static schema::AccountInfo AccountInfoOf(const Document& record, Log& log);
    static bool IsBlocked(const Document& record);

    // Into the record `documentId` when known, else into each record of the player id; a player
    // without one gets a new record.
    void SaveRecord(const std::string& documentId, const Save& save, SaveReport report);
    // Empties the record so that no id finds it again, and drops the player id's claim.
    void Empty(const std::string& documentId, const std::string& playerId, DocumentDatabase::WriteDone done);
    // The writes apply only while the record at `record` is not blocked; Refused otherwise.
    void WriteUnlessBlocked(const DocumentPath& record, std::vector<DocumentWrite> writes,
                            DocumentDatabase::WriteDone done);

private:
    void WriteAt(const DocumentPath& path, const DocumentFields& fields, bool byDocumentId,
                 const SaveReport& report);
    void ClaimRecord(const DocumentFields& fields, WriteCondition claimFree, const SaveReport& report);
    void OnClaimedElsewhere(const DocumentFields& fields, const std::string& playerId, const SaveReport& report);

    DocumentDatabase& db_;
    Log& log_;
    Clock& clock_;
    Crypto& crypto_;
    LifeGuard guard_;
};

}  // namespace vortello
