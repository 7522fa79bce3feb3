#pragma once

#include <functional>
#include <optional>
#include <string>

#include "cloud/life_guard.h"
#include "documents/cloud_schema.h"
#include "platform/clock.h"
#include "platform/crypto.h"
#include "platform/document_database.h"
#include "platform/log.h"

namespace vortello {

// Referral codes: a new player's own code, the friend's code a player names once, and the bonus for
// the code's owner, a present made once per referred player.
class Referrals {
public:
    // The code claimed, or nothing when no free code was found.
    using CodeClaimed = std::function<void(const std::optional<std::string>& code)>;
    // The answer for the player, and whether the code was stored in the record.
    using CodeUsed = std::function<void(const schema::RefferalAnswer& answer, bool marked)>;
    using OwnerFound = std::function<void(const std::string& ownerId)>;

    Referrals(DocumentDatabase& database, Log& log, Clock& clock, Crypto& crypto)
        : db_(database), log_(log), clock_(clock), crypto_(crypto) {}

    // A code is claimed only while no document has its id, in one conditional write, so two new
    // players can never end up with the same code; a code that is taken is drawn again.
    void ClaimCode(const std::string& playerId, CodeClaimed done);
    // Stores `refferalCode` in record `documentId` as the friend who brought player `playerId`.
    void UseCode(const std::string& refferalCode, const std::string& playerId, const std::string& documentId,
                 CodeUsed done);
    // The player id of the code's owner; nothing is called when there is none.
    void FindOwner(const std::string& refferalCode, OwnerFound found);
    // A present of `coins` and `gems` for the code's owner, once per referred player `playerId`;
    // `stored` with the owner's id when it was made just now; else `notMade` (when given) with why:
    // Refused when the code has no owner, Conflict when the bonus was made before.
    void AddBonus(const std::string& refferalCode, const std::string& playerId, int coins, int gems,
                  OwnerFound stored, DocumentDatabase::WriteDone notMade = {});

private:
    void TryClaim(const std::string& playerId, int attempt, CodeClaimed done);
    void MarkRecord(const std::string& refferalCode, const std::string& documentId, CodeUsed done);

    DocumentDatabase& db_;
    Log& log_;
    Clock& clock_;
    Crypto& crypto_;
    LifeGuard guard_;
};

}  // namespace vortello
