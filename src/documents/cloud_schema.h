#pragma once

#include <array>
#include <string>
#include <vector>

#include "documents/document_query.h"

namespace vortello::schema {

// The cloud's collections and the fields the game reads and writes in them; the logic and the
// stores name them from here only.

// One record per player: the ids it is found by, the name shown in rankings and the save.
inline constexpr const char* kUsers = "users";
// One document per player id that has a record, named by the id, holding that record's id.
inline constexpr const char* kUserIds = "userIds";
inline constexpr const char* kRefferalCodes = "refferalCodes";
inline constexpr const char* kGifts = "gifts";
// One document per redemption, named "<code>_<player id>".
inline constexpr const char* kGiftsUses = "giftsUses";
inline constexpr const char* kPresents = "presents";
inline constexpr const char* kPremiumBoosts = "subscriptions";
inline constexpr const char* kCoinsBoosts = "coinsSubscriptions";
inline constexpr const char* kGemsBoosts = "gemsSubscriptions";
// Documents named by player id; the right is held while one exists.
inline constexpr const char* kAdminRights = "admin_android";
inline constexpr const char* kTesterRights = "tester_android";

// One ranking per season, 0 the world's; its documents name the record by "user".
inline std::string ScoresOf(int season) {
    return "scores" + std::to_string(season);
}
// The owner's approvals of players for a season's prizes, named by player id.
inline std::string AgreementsOf(int season) {
    return "agreements" + std::to_string(season);
}

// Fields of "users" (all texts but "date", a timestamp, and "blocked", a flag).
namespace user {
inline constexpr const char* kPlayerId = "android";
inline constexpr const char* kIosId = "ios";
inline constexpr const char* kFacebookId = "facebook";
inline constexpr const char* kAppleId = "appleId";
inline constexpr const char* kName = "user";
inline constexpr const char* kSave = "save";
inline constexpr const char* kDate = "date";
inline constexpr const char* kUnityId = "unity";
inline constexpr const char* kPushToken = "firebaseToken";
inline constexpr const char* kRefferedBy = "refferedBy";
inline constexpr const char* kBlocked = "blocked";
}  // namespace user

// Fields of "scoresN": "user" the record's id (text), "score" (number), "date" (timestamp).
namespace score {
inline constexpr const char* kRecord = "user";
inline constexpr const char* kScore = "score";
inline constexpr const char* kDate = "date";
}  // namespace score

// Fields of "gifts" (numbers) and "giftsUses" (texts).
namespace gift {
inline constexpr const char* kMaxUses = "maxUses";
inline constexpr const char* kCurrentUses = "currentUses";
inline constexpr const char* kCoins = "coins";
inline constexpr const char* kGems = "gems";
inline constexpr const char* kPremium = "premium";
inline constexpr const char* kUseCode = "code";
inline constexpr const char* kUsePlayerId = "userId";
inline constexpr const char* kUseDate = "date";
}  // namespace gift

// Fields of "presents": numbers, "user" the player id, "date" a date text, "used" a flag.
namespace present {
inline constexpr const char* kCoins = "coins";
inline constexpr const char* kGems = "gems";
inline constexpr const char* kPlayerId = "user";
inline constexpr const char* kConfirmationNumber = "confirmationNumber";
inline constexpr const char* kDate = "date";
inline constexpr const char* kUsed = "used";
}  // namespace present

// Fields of the boost collections: date texts, a flag, and the factor of the coin and gem boosts.
namespace boost {
inline constexpr const char* kStartDate = "startDate";
inline constexpr const char* kEndDate = "endDate";
inline constexpr const char* kManual = "manual";
inline constexpr const char* kMultiplier = "multiplier";
}  // namespace boost

// The fields of the other small documents.
inline constexpr const char* kClaimedRecord = "document";  // "userIds": the record's id
inline constexpr const char* kCodeOwner = "user";          // "refferalCodes": the owner's player id
inline constexpr const char* kWrittenDate = "date";        // "userIds", "refferalCodes", "agreementsN"

// The queries the cloud makes, as a store must serve them ------------------------------------

// Every field a query compares or sorts by; a store keeps an index on each, so that no look-up
// reads a whole collection. "user" is the presents' player id, the rankings' record and the
// referral code's owner alike.
inline constexpr std::array<const char*, 8> kIndexedFields{
    user::kPlayerId, user::kIosId,  user::kFacebookId, user::kAppleId,
    present::kPlayerId, present::kUsed, present::kDate, score::kScore,
};

// A ranking's order, best first: the higher score, and of equal scores the earlier date.
inline std::vector<SortKey> RankingOrder() {
    return {{score::kScore, SortDirection::Descending}, {score::kDate, SortDirection::Ascending}};
}

// The two whole-collection reads, each with only these fields: a ranking (in RankingOrder) and
// the players' names for the ranking text (in id order). A store may serve them from indexes
// that carry exactly these fields.
inline constexpr std::array<const char*, 3> kRankingReadFields{score::kRecord, score::kScore, score::kDate};
inline constexpr std::array<const char*, 3> kNamesReadFields{user::kPlayerId, user::kIosId, user::kName};

// What a player's record holds for the account links, by name.
struct AccountInfo {
    std::string playerId;
    std::string iosId;
    std::string facebookId;
    std::string name;
    std::string save;

    bool operator==(const AccountInfo&) const = default;
};

// One ranking document as texts; "" for a missing field.
struct ScoreInfo {
    std::string record;
    std::string score;
    std::string date;  // the date text

    bool operator==(const ScoreInfo&) const = default;
};

// A gift code's redemption: all 0 unless the code was redeemed just now.
struct GiftAnswer {
    bool found = false;
    int coins = 0;
    int gems = 0;
    int premium = 0;

    bool operator==(const GiftAnswer&) const = default;
};

// The referral code's use: `success` is "" when the code was taken, else a title for the player.
struct RefferalAnswer {
    std::string success = "Something went wrong";
    std::string description = "Please try again";

    bool operator==(const RefferalAnswer&) const = default;
};

}  // namespace vortello::schema
