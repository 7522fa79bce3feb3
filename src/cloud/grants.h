#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "cloud/life_guard.h"
#include "documents/cloud_schema.h"
#include "platform/clock.h"
#include "platform/document_database.h"
#include "platform/log.h"
#include "platform/main_loop.h"

namespace vortello {

// The grants, money to players: gift codes, presents and timed boosts. Each is a conditional write on
// what was read, so it lands exactly once, even when games race; a step that meets a change made
// meanwhile reads again. Answers come through the callbacks, each called once on the main loop.
class Grants {
public:
    enum class BoostKind { Premium, Coins, Gems };
    struct BoostGrant {
        enum class Outcome { Granted, WriteFailed, NotWritten };
        Outcome outcome = Outcome::NotWritten;
        LocalTime end{};  // Granted only
    };
    struct BoostCheck {
        enum class State { Unknown, Running, Lapsed };
        State state = State::Unknown;
        LocalTime end{};         // Running only
        std::int32_t factor = 0;  // Running only; 0 for the premium boost
    };
    // A present whose "used" mark this collection wrote.
    struct Present {
        std::string id;
        std::int32_t coins = 0;
        std::int32_t gems = 0;
        std::optional<std::int32_t> confirmationNumber = {};
        bool collected = false;
    };

    using GiftDone = std::function<void(const schema::GiftAnswer&)>;
    using BoostGranted = std::function<void(const BoostGrant&)>;
    using BoostChecked = std::function<void(const BoostCheck&)>;
    // The presents collected, in the order they were made; called only when there were any to try.
    using PresentsCollected = std::function<void(const std::vector<Present>&)>;

    Grants(DocumentDatabase& database, Log& log, Clock& clock, MainLoop& mainLoop)
        : db_(database), log_(log), clock_(clock), mainLoop_(mainLoop) {}

    // Redeems the code for `playerId` when it has uses left and the player has not used it yet.
    void RedeemGift(const std::string& giftCode, const std::string& playerId, GiftDone done);
    // Takes one use of the code and records the player's redemption, as one step that applies only
    // while the code still has `usesRead` uses taken and the player no redemption of it (Conflict
    // otherwise). A step that fails records nothing.
    void TakeGiftUse(const std::string& playerId, const std::string& giftCode, int usesRead,
                     DocumentDatabase::WriteDone done);

    // A grant extends a running boost and starts a lapsed or new one from now; `factor` is the coin
    // or gem boost's.
    void GrantBoost(BoostKind kind, const std::string& documentId, int months, int days, int factor,
                    BoostGranted done);
    void CheckBoost(BoostKind kind, const std::string& documentId, BoostChecked done);

    // Coins and gems waiting for player `playerId`; `added` once it is stored, `failed` (when given)
    // with the reason when it is not.
    void AddPresent(const std::string& playerId, int coins, int gems, int confirmationNumber,
                    std::function<void()> added, DocumentDatabase::WriteDone failed = {});
    // Marks every present waiting for `playerId` as used, each only while it is still unused.
    // `nothing` (when given) is called instead of `collected` when there was nothing to try: Ok when
    // none were waiting, the failure when they could not be read.
    void CollectPresents(const std::string& playerId, PresentsCollected collected,
                         DocumentDatabase::WriteDone nothing = {});

private:
    struct Gift;
    struct Boost;
    struct Collection;
    static const Boost& BoostOf(BoostKind kind);
    void ReadGift(const std::string& giftCode, const std::string& playerId, GiftDone done, int attempt);
    void UseGift(const std::string& giftCode, const std::string& playerId, const Gift& gift, GiftDone done,
                 int attempt);
    void TryBoost(const Boost& boost, const std::string& documentId, int months, int days, int factor, int attempt,
                  BoostGranted done);
    void MarkPresent(const std::shared_ptr<Collection>& collection, std::size_t index,
                     const PresentsCollected& collected);

    DocumentDatabase& db_;
    Log& log_;
    Clock& clock_;
    MainLoop& mainLoop_;
    LifeGuard guard_;
};

}  // namespace vortello
