#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cloud/account_links.h"
#include "cloud/grants.h"
#include "cloud/scores.h"
#include "documents/cloud_schema.h"
#include "documents/document.h"
#include "documents/document_query.h"
#include "platform/document_database.h"
#include "engine/component.h"
#include "engine/routine.h"
#include "engine/shared_instance.h"
#include "platform/push_messaging.h"
#include "platform/services.h"

namespace vortello {

// The game's way to its cloud: the anonymous sign-in and dependency check at start, the push token
// and messages, the notices sent through the relay, the player records in "users", the rankings,
// and the grants (gift codes, presents, timed boosts, referral bonuses) with the players' rights.
// Each call is handed to the class of its concern (cloud/player_records.h, rankings.h, grants.h,
// referrals.h, account_links.h, season_approvals.h, player_rights.h, cloud_start.h), which works on
// the store alone; this component gives them the player's ids and applies their answers to the game.
//
// Every database operation is started on the main loop and answered there in a later frame; each
// answer is bound to this component (dropped once it is gone) and carries its own copy of what it
// needs from the time of the request. A failed or cancelled operation takes only the failure
// branch an operation names; where it names none, the operation ends without effect.
class FirebaseInterface : public engine::ComponentOf<FirebaseInterface>,
                          public engine::SharedInstance<FirebaseInterface> {
public:
    // [0] "android", [1] "ios", [2] "facebook", [3] "user", [4] "save", [5] "android" again.
    using AccountInfo = std::array<std::string, 6>;

    explicit FirebaseInterface(Services* services);

    std::string_view TypeName() const override { return "FirebaseInterface"; }
    void DeclareFields(engine::FieldTable& fields) override;
    void ListMethods(engine::MethodList& methods) override;
    void Awake() override;
    void OnDestroy() override;

    void InitializeFirebase();
    void OnTokenReceived(const std::string& token);
    void OnMessageReceived(const PushMessage& message);
    // Asks the relay to send a push notice; start it on this component. Arguments are copied: the
    // routine outlives the caller's texts.
    engine::Routine NotifyPlayer(std::string recipientId, std::string title, std::string message);

    // The look-up of a player's record by player id, or by "ios" when `inverse`; the caller runs it.
    DocumentQuery LoadUser(const std::string& userId, bool inverse);
    // The seven "{?}"-separated texts the progress record is read from.
    std::string LoadUserParse(const Document& document);
    AccountInfo GetAccountInfo(const Document& document);
    // `kept`: fields written with this save only (a stored save that could not be read).
    void SaveUser(const std::string& userId, const std::string& userName, const std::string& saveData,
                  const DocumentFields& kept = {});

    void SaveFacebookCredentials(const std::string& userId, const std::string& facebookId);
    void UpdateFacebookCredentials(const std::string& facebookId, std::optional<Document> document,
                                   bool logIn, std::optional<AccountInfo> accountInfo);
    void DeleteFacebookCredentials(const std::string& facebookId);
    void SaveAppleCredentials(const std::string& userId, const std::string& appleId);
    void UpdateAppleCredentials(const std::string& appleId, std::optional<Document> document, bool logIn,
                                std::optional<AccountInfo> accountInfo);
    void DeleteAppleCredentials(const std::string& appleId);

    // A new player's referral code, then the player's first record.
    void PrepareRefferalCode();
    // `length` characters drawn from letters and digits.
    std::string GenerateCode(int length);

    // Empties the player's record so no id finds it again, tells the owner, and ends the game.
    void DeleteAccount();

    // Scores and rankings ---------------------------------------------------------------------------
    // [0] "user", [1] "score", [2] the date text of "date"; "" for a missing field.
    using ScoreInfo = std::array<std::string, 3>;

    // Stores `score` as the player's best in ranking `index` (0: the world ranking) when it beats the
    // stored one. The caller sets saveScoreInProgress before; every end of the save clears it.
    void SaveHighScore(int score, int index, LocalTime date);
    // Writes the better score only while the stored one is still the one read; when another game
    // wrote meanwhile, it reads again and keeps the higher.
    void UpdateScore(const Document& document, int score, int index, LocalTime date);
    void AddScore(int score, int index);
    // Adds the season's approvals to agreementsList (none for season 0), then reads the ranking.
    void LoadAgreements(int index, ScoresCallBack callBack, ScoresCallBack emptyCallBack);
    // The current season's approvals into agreementsList, for the daily reminder.
    void LoadAgreements();
    // True while no approvals are known (agreementsList unset) or the player is among them.
    bool CheckAgreements(const std::string& userId) const;
    // The league owner's approval of a player for season `index`'s prizes, and its withdrawal.
    void AcceptAgreements(int index, const std::string& userId);
    void DeleteAgreements(int index, const std::string& userId);
    // Reads ranking `index` joined with the players' names: the ranking text goes to `callBack`; a
    // failure or an empty ranking to LoadScoresFailedResult. The join is background work.
    void LoadScores(int index, ScoresCallBack callBack, ScoresCallBack emptyCallBack);
    // Reports a ranking that cannot be shown; `callBack` may be empty.
    void LoadScoresFailedResult(const ScoresCallBack& callBack, const std::string& message);
    ScoreInfo GetScoreInfo(const Document& document);

    // Grants and rights ------------------------------------------------------------------------------
    // "found", "coins", "gems", "premium": all 0 unless the code was redeemed just now.
    using GiftAnswer = std::map<std::string, int>;
    using GiftCodeCallback = std::function<void(const GiftAnswer&)>;
    // "success" ("" when the code was taken) and "description".
    using RefferalAnswer = std::map<std::string, std::string>;
    using RefferalCallback = std::function<void(const RefferalAnswer&)>;
    // Whether the boost runs.
    using BoostCallback = std::function<void(bool)>;

    // Redeems the code for the signed-in player when it has uses left and the player has not used it
    // yet; `callback` is called once, whatever happens.
    void CheckGiftCode(const std::string& giftCode, GiftCodeCallback callback);
    // Takes one use of the code and records the player's redemption, as one step that applies only
    // while the code still has `usesRead` uses taken and the player no redemption of it (Conflict
    // otherwise). A step that fails records nothing.
    void SetPlayerUsage(const std::string& user, const std::string& giftCode, int usesRead,
                        std::function<void(Status)> done);

    // Whether a boost grant was written; called once, on the main loop.
    using GrantCallback = std::function<void(bool granted)>;
    // A grant extends a running boost and starts a lapsed or new one from now.
    void AddSubscription(const std::string& documentId, int months, int days, GrantCallback granted = {});
    // The gem boost with factor `gems` when `gems` > 0, else the coin boost with factor `coins`.
    void AddCoinsGemsSubscription(const std::string& documentId, int months, int days, int coins, int gems,
                                  GrantCallback granted = {});
    // Each answers `callback` once: true while the stored boost runs.
    void CheckSubscription(const std::string& documentId, BoostCallback callback);
    void CheckCoinsSubscription(const std::string& documentId, BoostCallback callback);
    void CheckGemsSubscription(const std::string& documentId, BoostCallback callback);

    // Coins and gems waiting for a player, who is told by a push notice; confirmationNumber 0: none.
    void AddPresent(const std::string& user, int coins, int gems, int confirmationNumber);
    // Credits every present waiting for `user`, each once, and saves.
    void checkPresents(const std::string& user);

    void SetPlayerRefferedBy(const std::string& refferalCode, RefferalCallback callback);
    void SendNotificationToRefferalOwner(const std::string& refferalCode, const std::string& title,
                                         const std::string& message);
    // A present for the code's owner, once per referred player, then a push notice.
    void AddRefferalBonus(const std::string& refferalCode, int coins, int gems);

    // The administrator right, then the tester right; isRightsReady once both are known.
    void CheckAdminRights(const std::string& playerId);
    void CheckTestersRights(const std::string& playerId);

    bool isInitialized = false;
    bool saveScoreInProgress = false;
    bool loadDataAfterSave = false;
    std::optional<std::vector<std::string>> agreementsList;  // nullopt until first loaded
    bool updateAgreementsInProgress = false;
    std::string firebaseToken;

private:
    // A relay left at the built-in placeholder is said once, not as a failure of every notice.
    bool relayNotSetUpSaid_ = false;
    // The cloud's logic by concern; shared by copies of the component, which hold no state of it.
    struct Parts;

    void ListRankingMethods(engine::MethodList& methods);
    void ListAccountMethods(engine::MethodList& methods);
    void ListGrantMethods(engine::MethodList& methods);

    void OnDependenciesMissing(const std::optional<std::string>& problem);
    void ReportSave(const Status& written, bool byDocumentId);
    void OnRefferalCodeClaimed(const std::string& code);
    void AnswerLinkHolder(const AccountLinks::Link& link, const std::string& linkedId, AccountLinks::Holder holder,
                          const Document* record, const schema::AccountInfo* info);
    void MergeUnclaimedRecord(const std::string& facebookId, const Document& record, const schema::AccountInfo& info);
    void UpdateCredentials(const AccountLinks::Link& link, const std::string& linkedId, std::optional<Document> document,
                           bool logIn, std::optional<schema::AccountInfo> accountInfo);
    void DeleteCredentials(const AccountLinks::Link& link, const std::string& linkedId);
    void AnswerLink(const AccountLinks::Link& link, bool logIn, bool succeeded);
    void AnswerAlreadyInUse(const AccountLinks::Link& link);
    void AddAgreements(const std::vector<std::string>& playerIds);

    // Grants and rights
    struct Boost;
    static const Boost& PremiumBoost();
    static const Boost& CoinsBoost();
    static const Boost& GemsBoost();
    void GrantBoost(const Boost& boost, const std::string& documentId, int months, int days, int factor,
                    GrantCallback granted);
    void CheckBoost(const Boost& boost, const std::string& documentId, BoostCallback callback);
    void CreditPresents(const std::vector<Grants::Present>& presents);

    std::string PlayerId() const;
    std::string PlayerName() const;
    std::string DocumentId() const;
    void Info(std::string_view line) const;
    void Error(std::string_view line) const;

    Services* services_ = nullptr;
    std::shared_ptr<Parts> parts_;
};

}  // namespace vortello
