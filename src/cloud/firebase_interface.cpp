/*
 * Gives the game one entry to the cloud: it takes the player's ids from the game's singletons,
 * passes each request to the part that does the work, and writes the answer back into User,
 * CloudVariables, Notices or the account callbacks. Answers come later, mostly through
 * engine::ForOwner, which drops them once this object is gone. Awake clears the state and begins
 * the start-up; isInitialized turns true at its successful end. Other flags, such as
 * saveScoreInProgress and loadDataAfterSave, link a request to the answer that arrives frames
 * later.
 */
#include "cloud/firebase_interface.h"

#include <memory>
#include <string_view>
#include <utility>
#include <variant>

#include "accounts/apple_user.h"
#include "accounts/facebook_user.h"
#include "accounts/user.h"
#include "cloud/cloud_start.h"
#include "cloud/extensions.h"
#include "cloud/player_records.h"
#include "cloud/player_rights.h"
#include "cloud/random_code.h"
#include "cloud/rankings.h"
#include "cloud/referrals.h"
#include "cloud/season_approvals.h"
#include "engine/continuation.h"
#include "engine/field_table.h"
#include "engine/inspector.h"
#include "engine/text.h"
#include "progress/checked_math.h"
#include "progress/cloud_game_variables.h"
#include "progress/cloud_variables.h"
#include "progress/configuration.h"
#include "progress/menu_controls.h"
#include "progress/notices.h"
#include "progress/progress_saves.h"

namespace vortello {

namespace {

// The token is Base64: its "+", "/" and "=" must stay part of the one path segment.
std::string PathSegment(const std::string& text) {
    // Escapes just these three signs and passes other characters through: "ab+/=" becomes
    // "ab%2B%2F%3D". An unescaped "/" would split the token into two path segments.
    std::string segment;
    for (const char c : text) {
        switch (c) {
            case '+':
                segment += "%2B";
                break;
            case '/':
                segment += "%2F";
                break;
            case '=':
                segment += "%3D";
                break;
            default:
                segment += c;
        }
    }
    return segment;
}

// Holds the access token: never logged.
std::string RelayAddress() {
    const DeploymentSettings& settings = Configuration::Deployment();
    return settings.RELAY_BASE_ADDRESS + "/rewards/" + PathSegment(settings.RELAY_ACCESS_TOKEN);
}

// Names under the reserved ".example" domain never resolve: the built-in relay address is such a
// placeholder, left until a deployment names its relay.
bool RelayIsSetUp() {
    // Cuts the address down to its host. With "://" found at position 5 the host begins at 8, and
    // the port goes with the text from ":" on, so "relay.example:8443" is tested as
    // "relay.example" and counts as not set up. An address without a scheme is read from its
    // start.
    const std::string& address = Configuration::Deployment().RELAY_BASE_ADDRESS;
    const std::size_t scheme = address.find("://");
    std::string host = address.substr(scheme == std::string::npos ? 0 : scheme + 3);
    host = host.substr(0, host.find(':'));
    return !host.ends_with(".example");
}

// The result is read by position, so the order is part of the contract: player id, ios id,
// Facebook id, name, save. The player id stands at index 0 and again at index 5.
FirebaseInterface::AccountInfo Positional(const schema::AccountInfo& info) {
    return {info.playerId, info.iosId, info.facebookId, info.name, info.save, info.playerId};
}

// The way back from Positional. It reads index 0 to 4, so the array must have at least five
// entries; index 5 only repeats the player id.
schema::AccountInfo Named(const FirebaseInterface::AccountInfo& info) {
    return {.playerId = info[0], .iosId = info[1], .facebookId = info[2], .name = info[3], .save = info[4]};
}

// The answer's values are numbers, so `found` travels as 1 or 0.
FirebaseInterface::GiftAnswer Keyed(const schema::GiftAnswer& answer) {
    return {{"found", answer.found ? 1 : 0}, {"coins", answer.coins}, {"gems", answer.gems}, {"premium", answer.premium}};
}

FirebaseInterface::RefferalAnswer Keyed(const schema::RefferalAnswer& answer) {
    return {{"success", answer.success}, {"description", answer.description}};
}

// An empty name, which PlayerName gives when there is no User, is left out together with its
// space: "Ann" gives "Your friend Ann did it!", an empty name "Your friend did it!".
std::string RefferalTitle(const std::string& name) {
    return name.empty() ? "Your friend did it!" : "Your friend " + name + " did it!";
}

}  // namespace

// The workers behind the interface, built together from the services. The service pointers used
// here are dereferenced straight away, so they must be filled in before a FirebaseInterface is
// constructed.
struct FirebaseInterface::Parts {
    explicit Parts(Services& services)
        : start(*services.cloudSignIn, *services.push, *services.crashReporting, *services.log),
          records(*services.database, *services.log, *services.clock, *services.crypto),
          rankings(*services.database, *services.log, *services.clock, *services.mainLoop, *services.backgroundWork),
          grants(*services.database, *services.log, *services.clock, *services.mainLoop),
          referrals(*services.database, *services.log, *services.clock, *services.crypto),
          links(*services.database, *services.log, *services.mainLoop, records),
          approvals(*services.database, *services.log, *services.clock),
          rights(*services.database, *services.log) {}

    CloudStart start;
    // Must stay above `links`, which keeps a reference to it: members are built in this order and
    // destroyed in reverse, so `records` outlives its user.
    PlayerRecords records;
    Rankings rankings;
    Grants grants;
    Referrals referrals;
    AccountLinks links;
    SeasonApprovals approvals;
    PlayerRights rights;
};

FirebaseInterface::FirebaseInterface(Services* services)
    : services_(services), parts_(std::make_shared<Parts>(*services)) {}

void FirebaseInterface::DeclareFields(engine::FieldTable& fields) {
    fields.Add("isInitialized", isInitialized);
    fields.Add("saveScoreInProgress", saveScoreInProgress);
    fields.Add("loadDataAfterSave", loadDataAfterSave);
    fields.Add("updateAgreementsInProgress", updateAgreementsInProgress);
    // Shown on request only; never written to a log line.
    fields.Add("firebaseToken", firebaseToken);
    fields.AddCustom(
        "agreementsList",
        [this] {
            // An unset list is shown as null and not as an empty array, because CheckAgreements
            // treats the two differently.
            return agreementsList ? engine::FieldValue(engine::FieldArray(agreementsList->begin(), agreementsList->end()))
                                  : engine::FieldValue();
        },
        // null unsets the list, as before its first load.
        [this](const engine::FieldValue& v) {
            if (v.IsNull()) {
                agreementsList.reset();
                return true;
            }
            const auto* items = std::get_if<engine::FieldArray>(&v.value);
            if (items == nullptr) return false;
            // Collected aside first, so that one item that is not a text refuses the whole value
            // and leaves the current list untouched.
            std::vector<std::string> ids;
            for (const auto& item : *items) {
                const std::string* id = item.AsString();
                if (id == nullptr) return false;
                ids.push_back(*id);
            }
            agreementsList = std::move(ids);
            return true;
        });
}

void FirebaseInterface::Awake() {
    Info("App: Firebase: Awake!");
    ClaimInstance(this);
    isInitialized = false;
    saveScoreInProgress = false;
    loadDataAfterSave = false;
    updateAgreementsInProgress = false;
    firebaseToken = "";
    agreementsList.reset();
    // Comes last, because its handlers fill isInitialized and firebaseToken; a reset after them
    // would wipe what they brought.
    InitializeFirebase();
}

void FirebaseInterface::OnDestroy() {
    ReleaseInstance(this);
}

// Start-up and push -------------------------------------------------------------------------------

void FirebaseInterface::InitializeFirebase() {
    // `ready` opens the gate that LoadAgreements with an index tests. After a failed sign-in
    // CloudStart calls neither `ready` nor `unavailable`, so isInitialized stays false and the
    // player sees no message from here.
    parts_->start.Start({
        .ready = engine::ForOwner(*this, [this] { isInitialized = true; }),
        .unavailable = engine::ForOwner(
            *this, [this](const std::optional<std::string>& problem) { OnDependenciesMissing(problem); }),
        .token = engine::ForOwner(*this, [this](const std::string& token) { OnTokenReceived(token); }),
        .message = engine::ForOwner(*this, [this](const PushMessage& message) { OnMessageReceived(message); }),
    });
}

// The platform has already logged its reason; the player learns it once, here.
void FirebaseInterface::OnDependenciesMissing(const std::optional<std::string>& problem) {
    // Without a reason in words there is nothing to put in the message, so none is shown.
    if (problem && Notices::instance != nullptr) {
        Notices::instance->ShowMessage("Playing offline", "The online save cannot be used on this device (" +
                                                               *problem +
                                                               "). You can play on, but nothing is stored online.");
    }
}

void FirebaseInterface::OnTokenReceived(const std::string& token) {
    // Nothing is sent from here: the next SaveUser passes the token on for the record. A save made
    // before the token arrives passes the empty text set in Awake.
    firebaseToken = token;
}

void FirebaseInterface::OnMessageReceived(const PushMessage& message) {
    Info("Message received" + message.from);
}

// Takes its texts by value because the routine goes on over several frames, when the caller's
// strings may be gone.
engine::Routine FirebaseInterface::NotifyPlayer(std::string recipientId, std::string title,
                                                std::string message) {
    // Shared between the routine and the completion: the completion fills it and the loop below
    // looks at it once per frame. An empty optional means "no answer yet", which keeps waiting
    // apart from a failure.
    auto answer = std::make_shared<std::optional<Result<int>>>();
    parts_->start.SendNotice(
        *services_->webRequests, RelayAddress(), recipientId, title, message,
        engine::ForOwner(*this, [answer](Result<int> status) { answer->emplace(std::move(status)); }));
    while (!answer->has_value()) co_await engine::NextFrame();
    if ((*answer)->Ok()) {
        Info("App: Notification: Notification sent!");
    } else if (!RelayIsSetUp()) {
        // The notice is tried even without a relay, and the set-up is examined only after the
        // failure. The flag limits this line to one per object, while a failure with a relay in
        // place is logged as an error each time.
        if (!relayNotSetUpSaid_)
            Info("App: Notification: the notification relay is not set up (RELAY_BASE_ADDRESS), notices are not "
                 "delivered");
        relayNotSetUpSaid_ = true;
    } else {
        Error("App: Notification: Error during send: " + (*answer)->Error().reason);
    }
}

// Player records --------------------------------------------------------------------------------

DocumentQuery FirebaseInterface::LoadUser(const std::string& userId, bool inverse) {
    // Only builds the query, which the caller has to run. The id reaches the log through
    // Configuration::WithoutSaveKey, not as it was given.
    Info("App: Firebase: Load User query start");
    Info(Configuration::WithoutSaveKey((inverse ? "App: Firebase: Load ios user " : "App: Firebase: Load android user ") +
                                       userId));
    return PlayerRecords::LookUp(userId, inverse);
}

std::string FirebaseInterface::LoadUserParse(const Document& document) {
    return PlayerRecords::RecordText(document);
}

FirebaseInterface::AccountInfo FirebaseInterface::GetAccountInfo(const Document& document) {
    return Positional(PlayerRecords::AccountInfoOf(document, *services_->log));
}

void FirebaseInterface::SaveUser(const std::string& userId, const std::string& userName,
                                 const std::string& saveData, const DocumentFields& kept) {
    // Gathers what belongs to the record at the moment of the call, including the advertisement id
    // that UnityAds::Start stored and the latest push token. Without CloudVariables the
    // advertisement id is empty.
    PlayerRecords::Save save{
        .playerId = userId,
        .name = userName,
        .save = saveData,
        .unityId = CloudVariables::instance != nullptr ? CloudVariables::instance->unityId : std::string(),
        .pushToken = firebaseToken,
        .kept = kept,
    };
    // Leads to one of three ends: a failed look-up fails the save, a finished write goes to
    // ReportSave, and a record made elsewhere makes User load that one instead.
    parts_->records.SaveRecord(
        DocumentId(), save,
        {.lookUpFailed = engine::ForOwner(*this,
                                          [](const std::string&) {
                                              if (User::instance != nullptr) User::instance->SaveDataFailed();
                                          }),
         .written = engine::ForOwner(
             *this, [this](const Status& written, bool byDocumentId) { ReportSave(written, byDocumentId); }),
         .madeElsewhere = engine::ForOwner(*this, [] {
             if (User::instance != nullptr) User::instance->LoadDataNeeded();
         })});
}

// Only a write through the document id ends the load-or-save in progress; a write found by the
// player id leaves it to the reload that brings the id in.
void FirebaseInterface::ReportSave(const Status& written, bool byDocumentId) {
    User* user = User::instance;
    if (user == nullptr) return;
    if (!written.Ok()) {
        Error("App: Save data: Save to SQL failed: " + written.Error().reason);
        user->SaveDataFailed();
        return;
    }
    user->SaveDataSuccess();
    // MergeUnclaimedRecord sets this flag so that the merged record is read back after its save.
    // That branch leaves isGameDataLoadInProgress alone, since a load follows.
    if (loadDataAfterSave) {
        user->LoadDataNeeded();
    } else if (byDocumentId) {
        user->isGameDataLoadInProgress = false;
    }
}

void FirebaseInterface::DeleteAccount() {
    services_->analytics->LogEvent("game_account_delete", {{"userid", PlayerId()}});
    // Whatever the write's outcome, the game ends.
    auto finish = engine::ForOwner(*this, [this, name = PlayerName()](const Status&) {
        // `name` was read when the deletion was asked for, so the notice does not depend on what
        // User holds once the record has been emptied.
        StartRoutine(NotifyPlayer(Configuration::Deployment().APP_OWNER_ID_IOS, "Account removed!",
                                  name + " just deleted an account."));
        if (MenuControls::instance != nullptr) MenuControls::instance->QuitGame();
    });
    const std::string documentId = DocumentId();
    if (documentId.empty()) {
        // Nothing loaded to empty; a write to no id would make a new record instead.
        services_->mainLoop->Post(
            [finish]() mutable { finish(Status(Fail(FailureKind::Refused, "no record"))); });
        return;
    }
    // The player id's claim goes with it, so that the player can start again with a new record.
    parts_->records.Empty(documentId, PlayerId(), std::move(finish));
}

// Referral codes --------------------------------------------------------------------------------

void FirebaseInterface::PrepareRefferalCode() {
    // The answer is empty when no code could be claimed. Both outcomes must reach User or the
    // progress, because a save is waiting for this step.
    parts_->referrals.ClaimCode(PlayerId(), engine::ForOwner(*this, [this](const std::optional<std::string>& code) {
        if (code) {
            OnRefferalCodeClaimed(*code);
        } else if (User::instance != nullptr) {
            // The save that asked for the record has ended; the next one tries again.
            User::instance->NewRecordFailed();
        }
    }));
}

void FirebaseInterface::OnRefferalCodeClaimed(const std::string& code) {
    // Relies on CloudVariables being there: the reference is taken without a check.
    CloudVariables& progress = *CloudVariables::instance;
    progress.refferalCode = code;
    if (progress.refferalCodeText != nullptr) progress.refferalCodeText->text = code;
    // Follows the assignment of refferalCode, so the progress written here already contains the
    // code.
    if (ProgressSaves::instance != nullptr) ProgressSaves::instance->WriteProgress();
    // The main menu's referral-code entry box comes with the menu's forms.
    StartRoutine(NotifyPlayer(Configuration::Deployment().APP_OWNER_ID_IOS, "New account created!",
                              PlayerName() + " just joined the game."));
}

std::string FirebaseInterface::GenerateCode(int length) {
    return RandomCode(*services_->crypto, length);
}

void FirebaseInterface::SetPlayerRefferedBy(const std::string& refferalCode, RefferalCallback callback) {
    // `marked` is separate from the answer: it alone decides whether refferedBy is stored, and
    // that happens before the callback, which can therefore read the new value. The callback gets
    // the answer in either case.
    parts_->referrals.UseCode(
        refferalCode, PlayerId(), DocumentId(),
        engine::ForOwner(*this, [refferalCode, callback](const schema::RefferalAnswer& answer, bool marked) {
            if (marked) CloudVariables::instance->refferedBy = refferalCode;
            callback(Keyed(answer));
        }));
}

void FirebaseInterface::SendNotificationToRefferalOwner(const std::string& refferalCode, const std::string& title,
                                                        const std::string& message) {
    parts_->referrals.FindOwner(refferalCode, engine::ForOwner(*this, [this, title, message](const std::string& owner) {
        StartRoutine(NotifyPlayer(owner, title, message));
    }));
}

void FirebaseInterface::AddRefferalBonus(const std::string& refferalCode, int coins, int gems) {
    // The title is made now, from the player's present name, and kept until the owner of the code
    // is known; the notice starts with that answer.
    parts_->referrals.AddBonus(refferalCode, PlayerId(), coins, gems,
                               engine::ForOwner(*this, [this, title = RefferalTitle(PlayerName())](const std::string& owner) {
                                   StartRoutine(NotifyPlayer(owner, title, "Your referral bonus is waiting for you in game!"));
                               }));
}

// Account links ---------------------------------------------------------------------------------

void FirebaseInterface::SaveFacebookCredentials(const std::string& userId, const std::string& facebookId) {
    // First half of linking: the holder of the id decides in AnswerLinkHolder what happens next.
    // FindHolder stays silent when the look-up fails or several records hold the id, so no
    // callback reaches FacebookUser in those cases. Capturing `link` by reference works because it
    // is a static object.
    const AccountLinks::Link& link = AccountLinks::Facebook();
    parts_->links.FindHolder(link, facebookId, userId,
                             engine::ForOwner(*this, [this, &link, facebookId](AccountLinks::Holder holder, const Document* record,
                                                                                const schema::AccountInfo* info) {
                                 AnswerLinkHolder(link, facebookId, holder, record, info);
                             }));
}

void FirebaseInterface::UpdateFacebookCredentials(const std::string& facebookId,
                                                  std::optional<Document> document, bool logIn,
                                                  std::optional<AccountInfo> accountInfo) {
    UpdateCredentials(AccountLinks::Facebook(), facebookId, std::move(document), logIn,
                      accountInfo ? std::optional(Named(*accountInfo)) : std::nullopt);
}

void FirebaseInterface::DeleteFacebookCredentials(const std::string& facebookId) {
    DeleteCredentials(AccountLinks::Facebook(), facebookId);
}

void FirebaseInterface::SaveAppleCredentials(const std::string& userId, const std::string& appleId) {
    const AccountLinks::Link& link = AccountLinks::Apple();
    // Takes the same path as the Facebook link, except that the Apple Link does not merge, so a
    // record without a player id is answered as already in use.
    parts_->links.FindHolder(link, appleId, userId,
                             engine::ForOwner(*this, [this, &link, appleId](AccountLinks::Holder holder, const Document* record,
                                                                             const schema::AccountInfo* info) {
                                 AnswerLinkHolder(link, appleId, holder, record, info);
                             }));
}

void FirebaseInterface::UpdateAppleCredentials(const std::string& appleId, std::optional<Document> document,
                                               bool logIn, std::optional<AccountInfo> accountInfo) {
    UpdateCredentials(AccountLinks::Apple(), appleId, std::move(document), logIn,
                      accountInfo ? std::optional(Named(*accountInfo)) : std::nullopt);
}

void FirebaseInterface::DeleteAppleCredentials(const std::string& appleId) {
    DeleteCredentials(AccountLinks::Apple(), appleId);
}

void FirebaseInterface::AnswerLinkHolder(const AccountLinks::Link& link, const std::string& linkedId,
                                         AccountLinks::Holder holder, const Document* record,
                                         const schema::AccountInfo* info) {
    switch (holder) {
        case AccountLinks::Holder::Nobody:
            UpdateCredentials(link, linkedId, std::nullopt, true, std::nullopt);
            break;
        case AccountLinks::Holder::ThePlayer:
            // The link is already in place, so success is reported without a write.
            AnswerLink(link, true, true);
            break;
        case AccountLinks::Holder::UnclaimedRecord:
            // The pointers are set for this holder alone, so they may be dereferenced only here.
            // The Link is not passed on: Facebook's is the one that merges, and
            // MergeUnclaimedRecord names it itself.
            MergeUnclaimedRecord(linkedId, *record, *info);
            break;
        case AccountLinks::Holder::SomeoneElse:
            AnswerAlreadyInUse(link);
            break;
    }
}

// The record was made through Facebook alone: its ids and progress move to the player's record,
// and it goes; each of its best scores becomes the player's in the same ranking, where better.
void FirebaseInterface::MergeUnclaimedRecord(const std::string& facebookId, const Document& record,
                                             const schema::AccountInfo& info) {
    // Passing `info` makes the write carry the old record's non-empty player and ios ids along
    // with the Facebook id.
    UpdateCredentials(AccountLinks::Facebook(), facebookId, std::nullopt, true, info);
    // Uses `record` at once, because it belongs to the look-up's answer and is gone after this
    // call.
    if (CloudVariables::instance != nullptr) CloudVariables::instance->MergeSave(LoadUserParse(record));
    // Without CloudGameVariables the count is 0 and no scores are carried.
    const int seasons =
        CloudGameVariables::instance != nullptr ? static_cast<int>(CloudGameVariables::instance->sezonName.size()) : 0;
    parts_->links.CarryScores(record.id, seasons, engine::ForOwner(*this, [this](int season, int score, LocalTime date) {
        // Raised here because SaveHighScore does not raise the flag itself; it only lowers it when
        // its answer comes.
        saveScoreInProgress = true;
        SaveHighScore(score, season, date);
    }));
    parts_->links.DeleteMerged(record.id);
    // Set before SaveProgress, so that ReportSave finds it when that save has been written and
    // asks User to load the merged data.
    loadDataAfterSave = true;
    if (ProgressSaves::instance != nullptr) ProgressSaves::instance->SaveProgress();
}

void FirebaseInterface::UpdateCredentials(const AccountLinks::Link& link, const std::string& linkedId,
                                          std::optional<Document> document, bool logIn,
                                          std::optional<schema::AccountInfo> accountInfo) {
    // Without a document the player's own record is meant. If none is loaded the target is empty;
    // Write then refuses, and the refusal comes back through AnswerLink as a failure.
    const std::string target = document ? document->id : DocumentId();
    if (link.logsAnalytics) {
        // Logged when the change is asked for, before its outcome is known, so the event counts
        // attempts.
        services_->analytics->LogEvent(
            "game_account_fb", {{"userid", PlayerId()}, {"type", std::string(logIn ? "log in" : "log out")}});
    }
    parts_->links.Write(link, linkedId, target, logIn, accountInfo,
                        engine::ForOwner(*this, [this, &link, logIn](bool written) { AnswerLink(link, logIn, written); }));
}

void FirebaseInterface::DeleteCredentials(const AccountLinks::Link& link, const std::string& linkedId) {
    // Searches by the linked id instead of using the player's document id, so the link is cleared
    // wherever it is held.
    parts_->links.FindRecords(link, linkedId, engine::ForOwner(*this, [this, &link, linkedId](Result<QueryResult> found) {
        if (!found.Ok()) {
            if (Notices::instance != nullptr) {
                Notices::instance->ShowMessageFullText("Log-out not possible, please check your internet connection.");
            }
            return;
        }
        // Each record found is cleared by its own write and answered on its own: two records lead
        // to two answers through AnswerLink, and an empty result to none.
        for (const Document& record : found.Value().documents) UpdateCredentials(link, linkedId, record, false, std::nullopt);
    }));
}

// Turns two flags into one of four callbacks of the provider's user object. If that object does
// not exist the answer is dropped, and nothing is kept for later.
void FirebaseInterface::AnswerLink(const AccountLinks::Link& link, bool logIn, bool succeeded) {
    if (link.provider == AccountLinks::Link::Provider::Facebook) {
        FacebookUser* facebook = FacebookUser::instance;
        if (facebook == nullptr) return;
        if (logIn) {
            succeeded ? facebook->FacebookLoggedInCallback() : facebook->FacebookLoggedInFailCallback();
        } else {
            succeeded ? facebook->FacebookLoggedOutCallback() : facebook->FacebookLoggedOutFailedCallback();
        }
        return;
    }
    AppleUser* apple = AppleUser::instance;
    if (apple == nullptr) return;
    if (logIn) {
        succeeded ? apple->AppleLoggedInCallback() : apple->AppleLoggedInFailCallback();
    } else {
        succeeded ? apple->AppleLoggedOutCallback() : apple->AppleLoggedOutFailedCallback();
    }
}

void FirebaseInterface::AnswerAlreadyInUse(const AccountLinks::Link& link) {
    if (link.provider == AccountLinks::Link::Provider::Facebook) {
        if (FacebookUser::instance != nullptr) FacebookUser::instance->FacebookAccountAlreadyInUseCallback();
    } else if (AppleUser::instance != nullptr) {
        AppleUser::instance->AppleAccountAlreadyInUseCallback();
    }
}

// Scores and rankings ---------------------------------------------------------------------------

void FirebaseInterface::SaveHighScore(int score, int index, LocalTime date) {
    // The caller raises saveScoreInProgress before the call, as MergeUnclaimedRecord does; this
    // only lowers it when the ranking part has answered.
    parts_->rankings.SaveBest(DocumentId(), score, index, date,
                              engine::ForOwner(*this, [this] { saveScoreInProgress = false; }));
}

void FirebaseInterface::UpdateScore(const Document& document, int score, int index, LocalTime date) {
    // Works on the score document handed in, so unlike SaveHighScore it does not need the player's
    // document id.
    parts_->rankings.UpdateBest(document, score, index, date,
                                engine::ForOwner(*this, [this] { saveScoreInProgress = false; }));
}

void FirebaseInterface::AddScore(int score, int index) {
    parts_->rankings.AddScore(DocumentId(), score, index,
                              engine::ForOwner(*this, [this] { saveScoreInProgress = false; }));
}

void FirebaseInterface::LoadScores(int index, ScoresCallBack callBack, ScoresCallBack emptyCallBack) {
    // LoadScoresFailedResult lowers this again. On success it is still raised when `callBack`
    // runs.
    if (User::instance != nullptr) User::instance->updateScoreInProgress = true;
    parts_->rankings.Read(index, engine::ForOwner(*this, [this, callBack = std::move(callBack),
                                                         emptyCallBack = std::move(emptyCallBack)](
                                                            int read, Rankings::Answer& answer) {
        // An empty `failure` means success. The answer comes by non-const reference, so its text
        // can be moved into the callback instead of copied.
        if (!answer.failure.empty()) {
            LoadScoresFailedResult(emptyCallBack, answer.failure);
        } else if (callBack) {
            callBack(read, std::move(answer.text));
        }
    }));
}

void FirebaseInterface::LoadScoresFailedResult(const ScoresCallBack& callBack, const std::string& message) {
    // A failure reaches the callback as zero entries and an empty text, so it must accept that as
    // an answer.
    if (callBack) callBack(0, "");
    User* user = User::instance;
    if (user == nullptr) return;
    // The message is set before updateScoreFailed, so it is in place when the flag is seen.
    user->updateScoreFailedMessage = message;
    user->updateScoreInProgress = false;
    user->updateScoreFailed = true;
    // The player's places are left to the player's own ranking answers: the league's view of
    // another season, empty or unreachable, says nothing about them.
}

FirebaseInterface::ScoreInfo FirebaseInterface::GetScoreInfo(const Document& document) {
    const schema::ScoreInfo info = Rankings::ScoreInfoOf(document, *services_->log);
    // Read by position: record, score, date, each as the text that ScoreInfoOf gives.
    return {info.record, info.score, info.date};
}

// Season approvals -------------------------------------------------------------------------------

void FirebaseInterface::LoadAgreements(int index, ScoresCallBack callBack, ScoresCallBack emptyCallBack) {
    // Before the backend has started (or when it never does) the cloud is not used at all.
    if (!isInitialized) {
        // Posted so that the caller gets the failure after this call has returned, as with a cloud
        // answer.
        services_->mainLoop->Post(engine::ForOwner(*this, [this, emptyCallBack = std::move(emptyCallBack)] {
            LoadScoresFailedResult(emptyCallBack, "No internet connection");
        }));
        return;
    }
    // The first season, and an index below it, needs no approvals: the scores are read directly
    // and agreementsList stays as it is.
    if (index <= 0) {
        Info("App: League: Sezon 0 - no agreements needed!");
        LoadScores(index, std::move(callBack), std::move(emptyCallBack));
        return;
    }
    Info("App: League: Load agreements!");
    parts_->approvals.Load(index, engine::ForOwner(*this, [this, index, callBack = std::move(callBack),
                                                          emptyCallBack = std::move(emptyCallBack)](
                                                             const std::optional<std::vector<std::string>>& ids) {
        if (ids) {
            // The list is created only when ids have arrived. After a failed load an unset list
            // stays unset, and CheckAgreements goes on accepting everyone. A list already there is
            // extended, so ids may repeat, which does not change a look-up.
            if (!agreementsList) agreementsList.emplace();
            AddAgreements(*ids);
        }
        // Started after the approvals, whether or not they loaded, so new ids are already in the
        // list when `callBack` gets the scores.
        LoadScores(index, callBack, emptyCallBack);
    }));
}

void FirebaseInterface::LoadAgreements() {
    Info("App: Firebase: Agreements: Load agreements");
    updateAgreementsInProgress = true;
    // Starts over with an empty list, where the overload with an index adds to the current one.
    // Until the answer arrives, and after a failed load, CheckAgreements accepts nobody.
    agreementsList = std::vector<std::string>{};
    const int sezon = CloudGameVariables::instance != nullptr ? CloudGameVariables::instance->currentSezon : 0;
    parts_->approvals.Load(sezon, engine::ForOwner(*this, [this](const std::optional<std::vector<std::string>>& ids) {
        // The list is tested again because it can be unset while the load runs, by Awake or by
        // writing null to the field.
        if (ids && agreementsList) AddAgreements(*ids);
        // Lowered after a failed load too, so whoever waits on the flag is not held up.
        updateAgreementsInProgress = false;
    }));
}

void FirebaseInterface::AddAgreements(const std::vector<std::string>& playerIds) {
    // The list must be set before the call; both callers make sure of that.
    agreementsList->insert(agreementsList->end(), playerIds.begin(), playerIds.end());
}

bool FirebaseInterface::CheckAgreements(const std::string& userId) const {
    // An unset list means that no approvals are known and lets everyone pass. A list that is set,
    // even an empty one, accepts only the ids in it.
    return !agreementsList || Extensions::find(*agreementsList, userId);
}

void FirebaseInterface::AcceptAgreements(int index, const std::string& userId) {
    parts_->approvals.Accept(index, userId);
}

void FirebaseInterface::DeleteAgreements(int index, const std::string& userId) {
    parts_->approvals.Withdraw(index, userId);
}

// Grants and rights -----------------------------------------------------------------------------

// What the game keeps of each timed boost; each lives for the run, so continuations may keep a
// reference to it.
struct FirebaseInterface::Boost {
    Grants::BoostKind kind;
    // Pointers to members let GrantBoost and CheckBoost serve three boosts with one body:
    // `progress.*boost.active` picks the flag that belongs to the boost at hand.
    bool CloudVariables::*active;
    LocalTime CloudVariables::*endDate;
    int CloudVariables::*multiplier;  // none for the premium boost
    void (Notices::*badge)(bool);
};

const FirebaseInterface::Boost& FirebaseInterface::PremiumBoost() {
    // The null multiplier is more than a missing value: GrantBoost recognises the premium boost by
    // it.
    static const Boost boost{Grants::BoostKind::Premium, &CloudVariables::subsriptionActive,
                             &CloudVariables::subsriptionEndDate, nullptr, &Notices::ShowHideSubscriptionBadge};
    return boost;
}

const FirebaseInterface::Boost& FirebaseInterface::CoinsBoost() {
    static const Boost boost{Grants::BoostKind::Coins, &CloudVariables::coinsSubsriptionActive,
                             &CloudVariables::coinsSubsriptionEndDate, &CloudVariables::coinsMultiplier,
                             &Notices::ShowHideCoinsSubscriptionBadge};
    return boost;
}

const FirebaseInterface::Boost& FirebaseInterface::GemsBoost() {
    static const Boost boost{Grants::BoostKind::Gems, &CloudVariables::gemsSubsriptionActive,
                             &CloudVariables::gemsSubsriptionEndDate, &CloudVariables::gemsMultiplier,
                             &Notices::ShowHideGemsSubscriptionBadge};
    return boost;
}

void FirebaseInterface::CheckGiftCode(const std::string& giftCode, GiftCodeCallback callback) {
    parts_->grants.RedeemGift(giftCode, PlayerId(), engine::ForOwner(*this, [callback](const schema::GiftAnswer& answer) {
        // Counts only a code that was found, and does so before the callback, which then sees the
        // new count. Without CloudVariables the callback still gets its answer.
        if (answer.found && CloudVariables::instance != nullptr) AddHeld(CloudVariables::instance->giftsCodeCounter, 1);
        callback(Keyed(answer));
    }));
}

void FirebaseInterface::SetPlayerUsage(const std::string& user, const std::string& giftCode, int usesRead,
                                       std::function<void(Status)> done) {
    // The counter rises only when the use was taken, while `done` hears of both outcomes.
    // CheckGiftCode counts its own redemptions, so one redemption should go through one of the two
    // methods, not both.
    parts_->grants.TakeGiftUse(user, giftCode, usesRead, engine::ForOwner(*this, [done = std::move(done)](Status taken) {
        if (taken.Ok() && CloudVariables::instance != nullptr) AddHeld(CloudVariables::instance->giftsCodeCounter, 1);
        done(taken);
    }));
}

void FirebaseInterface::AddSubscription(const std::string& documentId, int months, int days,
                                        GrantCallback granted) {
    // The factor is 0 because this boost has no multiplier; GrantBoost never stores it in the
    // progress.
    GrantBoost(PremiumBoost(), documentId, months, days, 0, std::move(granted));
}

void FirebaseInterface::AddCoinsGemsSubscription(const std::string& documentId, int months, int days, int coins,
                                                 int gems, GrantCallback granted) {
    // One call grants one boost, and gems go first: coins 2 with gems 3 grants the gems boost with
    // factor 3 and ignores the coins. With gems 0 it is the coins boost, whatever `coins` says.
    if (gems > 0) {
        GrantBoost(GemsBoost(), documentId, months, days, gems, std::move(granted));
    } else {
        GrantBoost(CoinsBoost(), documentId, months, days, coins, std::move(granted));
    }
}

void FirebaseInterface::GrantBoost(const Boost& boost, const std::string& documentId, int months, int days, int factor,
                                   GrantCallback granted) {
    // The local progress changes only in the answer, after the grant has succeeded, so a boost
    // that was not stored never becomes active in the game. `boost` can be held by reference since
    // it is static.
    parts_->grants.GrantBoost(
        boost.kind, documentId, months, days, factor,
        engine::ForOwner(*this, [&boost, factor, granted = std::move(granted)](const Grants::BoostGrant& grant) {
            Notices* menu = Notices::instance;
            if (grant.outcome == Grants::BoostGrant::Outcome::Granted) {
                CloudVariables& progress = *CloudVariables::instance;
                // The premium boost has no multiplier to write to; following the null member
                // pointer would be undefined.
                if (boost.multiplier != nullptr) progress.*boost.multiplier = factor;
                progress.*boost.active = true;
                // Takes the end date from the answer, which is the one the grant settled on, and
                // does not work it out again from months and days.
                progress.*boost.endDate = grant.end;
                if (menu != nullptr) (menu->*boost.badge)(true);
                if (boost.multiplier == nullptr) AddHeld(progress.vipCounter, 1);
            } else if (grant.outcome == Grants::BoostGrant::Outcome::WriteFailed && menu != nullptr) {
                // A failed write touches the badges alone; the active flag, end date and
                // multiplier keep their values.
                if (boost.multiplier == nullptr) {
                    menu->ShowHideSubscriptionBadge(false);
                } else {
                    menu->ShowHideCoinsSubscriptionBadge(false);
                    menu->ShowHideGemsSubscriptionBadge(false);
                }
            }
            // Reached for each outcome, so a caller that passed a callback learns of a refusal or
            // failure as false.
            if (granted) granted(grant.outcome == Grants::BoostGrant::Outcome::Granted);
        }));
}

void FirebaseInterface::CheckSubscription(const std::string& documentId, BoostCallback callback) {
    CheckBoost(PremiumBoost(), documentId, std::move(callback));
}

void FirebaseInterface::CheckCoinsSubscription(const std::string& documentId, BoostCallback callback) {
    CheckBoost(CoinsBoost(), documentId, std::move(callback));
}

void FirebaseInterface::CheckGemsSubscription(const std::string& documentId, BoostCallback callback) {
    CheckBoost(GemsBoost(), documentId, std::move(callback));
}

void FirebaseInterface::CheckBoost(const Boost& boost, const std::string& documentId, BoostCallback callback) {
    parts_->grants.CheckBoost(
        boost.kind, documentId, engine::ForOwner(*this, [&boost, callback](const Grants::BoostCheck& check) {
            using State = Grants::BoostCheck::State;
            // The answer brings the progress in line with the stored boost: factor and end date
            // are renewed along with the flag.
            if (check.state == State::Running) {
                CloudVariables& progress = *CloudVariables::instance;
                if (boost.multiplier != nullptr) progress.*boost.multiplier = check.factor;
                progress.*boost.endDate = check.end;
                progress.*boost.active = true;
            } else if (check.state == State::Lapsed) {
                // Only the flag is cleared; the old end date and multiplier remain, so readers
                // must look at the flag first. A check that ends neither running nor lapsed
                // changes nothing, which keeps a boost the player already has.
                CloudVariables::instance->*boost.active = false;
            }
            // False covers a lapsed boost as well as a check without a result, so the callback
            // cannot tell the two apart.
            callback(check.state == State::Running);
        }));
}

void FirebaseInterface::AddPresent(const std::string& user, int coins, int gems, int confirmationNumber) {
    // The notice starts from the answer, not together with the request, so the player is not
    // called to a present before it has been dealt with.
    parts_->grants.AddPresent(user, coins, gems, confirmationNumber, engine::ForOwner(*this, [this, user] {
        StartRoutine(NotifyPlayer(user, "Your Reward Has Landed!", "Open the game before the universe changes its mind."));
    }));
}

void FirebaseInterface::checkPresents(const std::string& user) {
    parts_->grants.CollectPresents(user, engine::ForOwner(*this, [this](const std::vector<Grants::Present>& presents) {
        CreditPresents(presents);
    }));
}

void FirebaseInterface::CreditPresents(const std::vector<Grants::Present>& presents) {
    CloudVariables& progress = *CloudVariables::instance;
    // Sums for this one collection, kept beside the running totals in `progress` because the
    // reward notice shows only what has just arrived.
    int coins = 0;
    int gems = 0;
    for (const Grants::Present& present : presents) {
        // A present that was not collected is passed over and adds nothing. Collected presents of
        // 100 coins and of 20 coins with 3 gems, next to an uncollected one of 50 coins, give 120
        // coins and 3 gems.
        if (!present.collected) continue;
        AddHeld(progress.coins, present.coins);
        AddHeld(coins, present.coins);
        AddHeld(progress.gems, present.gems);
        AddHeld(gems, present.gems);
        if (present.confirmationNumber) {
            // With several numbers in one collection the last one in the list stays.
            progress.confirmationNumber = *present.confirmationNumber;
            progress.updateConfirmationNumber = true;
        }
    }
    Info("App: League: Check presents: Presents calculated: " + std::to_string(coins) + " " + std::to_string(gems));
    if (coins > 0 || gems > 0) {
        if (Notices::instance != nullptr) Notices::instance->ShowReward(coins, gems, false);
        progress.UpdateCoins();
        progress.UpdateGems();
    }
    // Saves even when no coins or gems came in, because a present may have changed the
    // confirmation number.
    if (ProgressSaves::instance != nullptr) ProgressSaves::instance->SaveProgress();
}

void FirebaseInterface::CheckAdminRights(const std::string& playerId) {
    // Without an id there is nothing to look up; isRightsReady then stays as it was.
    if (playerId.empty()) return;
    parts_->rights.CheckAdmin(playerId, engine::ForOwner(*this, [this, playerId](bool admin) {
        if (User::instance != nullptr) User::instance->isAdmin = admin;
        // Begun from the administrator answer, not beside it, so isAdmin is settled before
        // CheckTestersRights declares the rights ready.
        CheckTestersRights(playerId);
    }));
}

void FirebaseInterface::CheckTestersRights(const std::string& playerId) {
    parts_->rights.CheckTester(playerId, engine::ForOwner(*this, [](bool tester) {
        if (User::instance == nullptr) return;
        User::instance->isTester = tester;
        // Set last, because readers such as UnityAds::Start trust isAdmin and isTester only when
        // this is true.
        User::instance->isRightsReady = true;
    }));
}

// Helpers ---------------------------------------------------------------------------------------

std::string FirebaseInterface::PlayerId() const {
    // An empty text stands for "no player"; CheckAdminRights, for one, stops on an empty id.
    return User::instance != nullptr ? User::instance->GetUserId() : "";
}

std::string FirebaseInterface::PlayerName() const {
    return User::instance != nullptr ? User::instance->GetUserName() : "";
}

std::string FirebaseInterface::DocumentId() const {
    // Empty until a record is known. AccountLinks::Write and DeleteAccount both test for that and
    // refuse, so code that adds a write by document id has to handle the empty case too.
    return CloudVariables::instance != nullptr ? CloudVariables::instance->documentId : "";
}

void FirebaseInterface::Info(std::string_view line) const {
    services_->log->Info(line);
}

void FirebaseInterface::Error(std::string_view line) const {
    services_->log->Error(line);
}

}  // namespace vortello
