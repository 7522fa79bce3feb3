#include "cloud/firebase_interface.h"

#include <charconv>
#include <cstdint>
#include <cstdint>
#include <memory>
#include <random>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <variant>

#include "accounts/apple_user.h"
#include "accounts/facebook_user.h"
#include "accounts/user.h"
#include "documents/ranking_text.h"
#include "engine/continuation.h"
#include "engine/inspector.h"
#include "engine/text.h"
#include "menus/main_menu.h"
#include "platform/date_text.h"
#include "progress/cloud_game_variables.h"
#include "progress/cloud_variables.h"
#include "progress/configuration.h"

namespace vortello {

namespace {

constexpr const char* kUsers = "users";
constexpr const char* kRecordSeparator = "{?}";
constexpr const char* kRefferalCodes = "refferalCodes";
constexpr int kRefferalCodeLength = 8;
// Codes are drawn from 62^8; a run of taken ones this long means something else is wrong.
constexpr int kRefferalCodeAttempts = 5;

// A field as the record text carries it; a missing field is "".
std::string TextOf(const Document& document, const std::string& field) {
    const auto found = document.fields.find(field);
    if (found == document.fields.end()) return "";
    struct Text {
        std::string operator()(const std::string& text) const { return text; }
        std::string operator()(std::int32_t number) const { return std::to_string(number); }
        std::string operator()(bool flag) const { return flag ? "True" : "False"; }
        std::string operator()(Timestamp time) const { return FormatDateText(time); }
    };
    return std::visit(Text{}, found->second);
}

// A free function, so that background work can take it too.
FirebaseInterface::AccountInfo AccountInfoOf(const Document& document, Log& log) {
    const FirebaseInterface::AccountInfo info{TextOf(document, "android"),  TextOf(document, "ios"),
                                              TextOf(document, "facebook"), TextOf(document, "user"),
                                              TextOf(document, "save"),     TextOf(document, "android")};
    log.Info("App: Firebase: Load scores: GetAccountInfo: " + info[0] + " " + info[1]);
    return info;
}

// The token is Base64: its "+", "/" and "=" must stay part of the one path segment.
std::string PathSegment(const std::string& text) {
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

DocumentQuery UsersWhere(const std::string& field, const std::string& value) {
    return {.collection = kUsers, .conditions = {{field, value}}};
}

}  // namespace

struct FirebaseInterface::Link {
    enum class Provider { Facebook, Apple };
    Provider provider;
    const char* field;
    bool logsAnalytics;
    // A record made through the provider alone (no player id) is merged into the player's own.
    bool mergesUnclaimedRecord;
    const char* tooManyRecordsLog;
    const char* updateFailedLog;
};

const FirebaseInterface::Link& FirebaseInterface::FacebookLink() {
    static const Link link{
        .provider = Link::Provider::Facebook,
        .field = "facebook",
        .logsAnalytics = true,
        .mergesUnclaimedRecord = true,
        .tooManyRecordsLog = "App: Firebase: Facebook login: To much facebook account! ERROR",
        .updateFailedLog = "App: Firebase: Facebook login: result of update credentials failed",
    };
    return link;
}

const FirebaseInterface::Link& FirebaseInterface::AppleLink() {
    static const Link link{
        .provider = Link::Provider::Apple,
        .field = "appleId",
        .logsAnalytics = false,
        .mergesUnclaimedRecord = false,
        .tooManyRecordsLog = "App: Firebase: Apple login: To much apple accounts! ERROR",
        .updateFailedLog = "App: Firebase: Apple login: result of update credentials failed",
    };
    return link;
}

void FirebaseInterface::ListFields(engine::FieldList& fields) {
    fields.Add("isInitialized", isInitialized);
    fields.Add("saveScoreInProgress", saveScoreInProgress);
    fields.Add("loadDataAfterSave", loadDataAfterSave);
    fields.Add("updateAgreementsInProgress", updateAgreementsInProgress);
}

void FirebaseInterface::ListMethods(engine::MethodList& methods) {
    methods.Add("DeleteAccount", [this] { DeleteAccount(); });
    // Texts only; anything else leaves the call without effect.
    const auto texts = [](const engine::FieldArray& args) {
        std::vector<std::string> found;
        for (const auto& arg : args)
            if (const std::string* text = arg.AsString()) found.push_back(*text);
        return found.size() == args.size() ? found : std::vector<std::string>{};
    };
    methods.AddWithArguments("SaveUser", 3, [this, texts](const engine::FieldArray& args) {
        if (const auto t = texts(args); t.size() == 3) SaveUser(t[0], t[1], t[2]);
        return std::optional<engine::FieldValue>{};
    });
    methods.AddWithArguments("NotifyPlayer", 3, [this, texts](const engine::FieldArray& args) {
        if (const auto t = texts(args); t.size() == 3) StartRoutine(NotifyPlayer(t[0], t[1], t[2]));
        return std::optional<engine::FieldValue>{};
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
    auth_ = services_->cloudSignIn;
    db_ = services_->database;
    InitializeFirebase();
}

void FirebaseInterface::OnDestroy() {
    ReleaseInstance(this);
}

// Start-up ---------------------------------------------------------------------------------------

void FirebaseInterface::InitializeFirebase() {
    auth_->SignInAnonymously(engine::ForOwner(*this, [this](Status signedIn) { OnSignedIn(signedIn); }));
}

void FirebaseInterface::OnSignedIn(const Status& signedIn) {
    if (!signedIn.Ok()) {
        if (signedIn.Error().kind == FailureKind::Cancelled) {
            Error("App: Firebase: SignInAnonymouslyAsync was canceled.");
        } else {
            Error("App: Firebase: SignInAnonymouslyAsync encountered an error: " + signedIn.Error().reason);
        }
        return;
    }
    Info("App: Firebase: User signed in successfully");
    auth_->CheckAndFixDependencies(
        engine::ForOwner(*this, [this](DependencyStatus status) { OnDependenciesChecked(status); }));
}

void FirebaseInterface::OnDependenciesChecked(DependencyStatus status) {
    if (status != DependencyStatus::Available) {
        Error("App: Firebase: Could not resolve all Firebase dependencies: " +
              std::string(DependencyStatusName(status)));
        // The platform has already logged its reason; the player learns it once, here.
        if (const auto problem = auth_->DependencyProblem(); problem && MainMenu::instance != nullptr) {
            MainMenu::instance->ShowMessage("Playing offline",
                                            "The online save cannot be used on this device (" + *problem +
                                                "). You can play on, but nothing is stored online.");
        }
        return;
    }
    Info("App: Firebase: Firebase is ready");
    services_->crashReporting->ReportUncaughtExceptionsAsFatal();
    services_->push->Register(
        engine::ForOwner(*this, [this](const std::string& token) { OnTokenReceived(token); }),
        engine::ForOwner(*this, [this](const PushMessage& message) { OnMessageReceived(message); }));
    isInitialized = true;
}

// Push ------------------------------------------------------------------------------------------

void FirebaseInterface::OnTokenReceived(const std::string& token) {
    firebaseToken = token;
}

void FirebaseInterface::OnMessageReceived(const PushMessage& message) {
    Info("Message received" + message.from);
}

engine::Routine FirebaseInterface::NotifyPlayer(std::string recipientId, std::string title,
                                                std::string message) {
    Info("App: Notification: Notification send start: " + recipientId);
    const WebForm form{{"recipientId", recipientId}, {"title", title}, {"message", message}};
    auto answer = std::make_shared<std::optional<Result<int>>>();
    services_->webRequests->PostForm(
        RelayAddress(), form,
        engine::ForOwner(*this, [answer](Result<int> status) { answer->emplace(std::move(status)); }));
    while (!answer->has_value()) co_await engine::NextFrame();
    if ((*answer)->Ok()) {
        Info("App: Notification: Notification sent!");
    } else {
        Error("App: Notification: Error during send: " + (*answer)->Error().reason);
    }
}

// Player records --------------------------------------------------------------------------------

DocumentQuery FirebaseInterface::LoadUser(const std::string& userId, bool inverse) {
    Info("App: Firebase: Load User query start");
    Info(Configuration::WithoutSaveKey((inverse ? "App: Firebase: Load ios user " : "App: Firebase: Load android user ") +
                                       userId));
    return UsersWhere(inverse ? "ios" : "android", userId);
}

std::string FirebaseInterface::LoadUserParse(const Document& document) {
    std::string text = document.id;
    for (const char* field : {"android", "ios", "facebook", "save", "appleId", "refferedBy"}) {
        text += kRecordSeparator;
        text += TextOf(document, field);
    }
    return text;
}

FirebaseInterface::AccountInfo FirebaseInterface::GetAccountInfo(const Document& document) {
    return AccountInfoOf(document, *services_->log);
}

void FirebaseInterface::SaveUser(const std::string& userId, const std::string& userName,
                                 const std::string& saveData) {
    const DocumentFields fields{
        {"android", userId},
        {"user", userName.empty() ? std::string("Adam") : userName},
        {"save", saveData},
        {"date", services_->clock->LocalNow()},
        {"unity", CloudVariables::instance != nullptr ? CloudVariables::instance->unityId : std::string()},
        {"firebaseToken", firebaseToken},
    };
    const std::string documentId = DocumentId();
    Info("App: Firebase: Load: Document ID: " + documentId);
    if (!documentId.empty()) {
        SaveUserAt({kUsers, documentId}, fields, true);
        return;
    }
    db_->Query(UsersWhere("android", userId),
               engine::ForOwner(*this, [this, fields](Result<QueryResult> found) {
                   if (!found.Ok()) return;
                   if (found.Value().documents.empty()) {
                       AddUser(fields);
                       return;
                   }
                   for (const Document& record : found.Value().documents)
                       SaveUserAt({kUsers, record.id}, fields, false);
               }));
}

void FirebaseInterface::SaveUserAt(const DocumentPath& path, const DocumentFields& fields,
                                   bool byDocumentId) {
    db_->Merge(path, fields, engine::ForOwner(*this, [this, byDocumentId](Status written) {
                   ReportSave(written, byDocumentId);
               }));
}

void FirebaseInterface::AddUser(const DocumentFields& fields) {
    db_->Add(kUsers, fields, engine::ForOwner(*this, [this](Result<std::string> added) {
                 ReportSave(added.Ok() ? Status(Done{}) : Status(added.Error()), false);
             }));
}

// Only a write through the document id ends the load-or-save in progress; a write found by the
// player id leaves it to the reload that brings the id in.
void FirebaseInterface::ReportSave(const Status& written, bool byDocumentId) {
    User* user = User::instance;
    if (user == nullptr) return;
    if (!written.Ok()) {
        user->SaveDataFailed();
        return;
    }
    user->SaveDataSuccess();
    if (loadDataAfterSave) {
        user->LoadDataNeeded();
    } else if (byDocumentId) {
        user->isGameDataLoadInProgress = false;
    }
}

// Referral codes --------------------------------------------------------------------------------

void FirebaseInterface::PrepareRefferalCode() {
    Info("App: Firebase: Refferal: Prepare refferal code");
    ClaimRefferalCode(0);
}

// A code is claimed only while no document has its id, in one conditional write, so two new players
// can never end up with the same code; a code that is taken is drawn again.
void FirebaseInterface::ClaimRefferalCode(int attempt) {
    const std::string code = GenerateCode(kRefferalCodeLength);
    const DocumentPath path{kRefferalCodes, code};
    ConditionalWrite claim{
        .conditions = {WriteCondition::DocumentMissing(path)},
        .writes = {{.kind = DocumentWrite::Kind::Set,
                    .path = path,
                    .fields = {{"user", PlayerId()}, {"date", services_->clock->LocalNow()}}}},
    };
    db_->Commit(std::move(claim), engine::ForOwner(*this, [this, code, attempt](Status written) {
                    if (written.Ok()) {
                        OnRefferalCodeClaimed(code);
                        return;
                    }
                    if (written.Error().kind == FailureKind::Conflict && attempt + 1 < kRefferalCodeAttempts) {
                        ClaimRefferalCode(attempt + 1);
                        return;
                    }
                    Info("App: Firebase: Refferal: Save Failed");
                    // The save that asked for the record has ended; the next one tries again.
                    if (User::instance != nullptr) User::instance->NewRecordFailed();
                }));
}

void FirebaseInterface::OnRefferalCodeClaimed(const std::string& code) {
    Info("App: Firebase: Refferal: Save Success");
    CloudVariables& progress = *CloudVariables::instance;
    progress.refferalCode = code;
    if (progress.refferalCodeText != nullptr) progress.refferalCodeText->text = code;
    User& user = *User::instance;
    if (const auto save = progress.TryConvertClassToString()) {
        user.CreateLog(*save);
        user.SaveGameSQLTask(PlayerId(), *save);
    }
    // The main menu's referral-code entry box comes with the menu's forms.
    StartRoutine(NotifyPlayer(Configuration::Deployment().APP_OWNER_ID_IOS, "New account created!",
                              PlayerName() + " just joined the game."));
}

// A generator of its own, so that a code drawn leaves the game's shared random sequence alone.
std::string FirebaseInterface::GenerateCode(int length) {
    static constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::uint64_t seed = 0;
    for (const std::uint8_t byte : services_->crypto->SecureRandomBytes(sizeof seed)) seed = seed << 8 | byte;
    std::mt19937_64 generator(seed);
    std::uniform_int_distribution<std::size_t> pick(0, kAlphabet.size() - 1);
    std::string code;
    for (int i = 0; i < length; ++i) code += kAlphabet[pick(generator)];
    return code;
}

// Account links ---------------------------------------------------------------------------------

void FirebaseInterface::SaveFacebookCredentials(const std::string& userId, const std::string& facebookId) {
    SaveCredentials(FacebookLink(), userId, facebookId);
}

void FirebaseInterface::UpdateFacebookCredentials(const std::string& facebookId,
                                                  std::optional<Document> document, bool logIn,
                                                  std::optional<AccountInfo> accountInfo) {
    UpdateCredentials(FacebookLink(), facebookId, std::move(document), logIn, std::move(accountInfo));
}

void FirebaseInterface::DeleteFacebookCredentials(const std::string& facebookId) {
    DeleteCredentials(FacebookLink(), facebookId);
}

void FirebaseInterface::SaveAppleCredentials(const std::string& userId, const std::string& appleId) {
    SaveCredentials(AppleLink(), userId, appleId);
}

void FirebaseInterface::UpdateAppleCredentials(const std::string& appleId, std::optional<Document> document,
                                               bool logIn, std::optional<AccountInfo> accountInfo) {
    UpdateCredentials(AppleLink(), appleId, std::move(document), logIn, std::move(accountInfo));
}

void FirebaseInterface::DeleteAppleCredentials(const std::string& appleId) {
    DeleteCredentials(AppleLink(), appleId);
}

void FirebaseInterface::SaveCredentials(const Link& link, const std::string& userId,
                                        const std::string& linkedId) {
    db_->Query(UsersWhere(link.field, linkedId),
               engine::ForOwner(*this, [this, &link, userId, linkedId](Result<QueryResult> found) {
                   if (!found.Ok()) return;
                   const std::vector<Document>& records = found.Value().documents;
                   if (records.empty()) {
                       UpdateCredentials(link, linkedId, std::nullopt, true, std::nullopt);
                       return;
                   }
                   if (records.size() > 1) {
                       Error(link.tooManyRecordsLog);
                       return;
                   }
                   const AccountInfo info = GetAccountInfo(records.front());
                   if (info[5] == userId) {
                       AnswerLoggedIn(link);
                   } else if (info[5].empty() && link.mergesUnclaimedRecord) {
                       MergeUnclaimedRecord(linkedId, records.front(), info);
                   } else {
                       AnswerAlreadyInUse(link);
                   }
               }));
}

// The record was made through Facebook alone: its ids and progress move to the player's record,
// and it goes.
void FirebaseInterface::MergeUnclaimedRecord(const std::string& facebookId, const Document& record,
                                             const AccountInfo& info) {
    UpdateFacebookCredentials(facebookId, std::nullopt, true, info);
    if (CloudVariables::instance != nullptr) CloudVariables::instance->MergeSave(LoadUserParse(record));
    CarryScores(record.id);
    db_->Delete({kUsers, record.id}, engine::ForOwner(*this, [this](Status deleted) {
                    if (deleted.Ok()) {
                        Info("App: Firebase: Facebook login: duplicated account is deleted");
                    } else {
                        Error("App: Firebase: Facebook login: duplicated account deletion failed");
                    }
                }));
    loadDataAfterSave = true;
    if (User::instance != nullptr) User::instance->LoadSaveGameSQL(true);
}

// Each of the merged record's best scores becomes the player's in the same ranking, where better.
void FirebaseInterface::CarryScores(const std::string& fromDocumentId) {
    const int seasons =
        CloudGameVariables::instance != nullptr ? static_cast<int>(CloudGameVariables::instance->sezonName.size()) : 0;
    for (int season = 0; season < seasons; ++season) {
        const DocumentQuery scores{.collection = "scores" + std::to_string(season),
                                   .conditions = {{"user", fromDocumentId}}};
        db_->Query(scores, engine::ForOwner(*this, [this, season](Result<QueryResult> found) {
                       if (!found.Ok()) return;
                       for (const Document& document : found.Value().documents) {
                           const ScoreInfo info = GetScoreInfo(document);
                           int score = 0;
                           const auto [end, error] =
                               std::from_chars(info[1].data(), info[1].data() + info[1].size(), score);
                           const auto date = ParseDateText(info[2]);
                           if (error != std::errc{} || end != info[1].data() + info[1].size() || !date) {
                               Error("App: Firebase: Facebook login: a carried score cannot be read: " + document.id);
                               continue;
                           }
                           saveScoreInProgress = true;
                           SaveHighScore(score, season, *date);
                       }
                   }));
    }
}

void FirebaseInterface::UpdateCredentials(const Link& link, const std::string& linkedId,
                                          std::optional<Document> document, bool logIn,
                                          std::optional<AccountInfo> accountInfo) {
    const DocumentPath target{kUsers, document ? document->id : DocumentId()};
    if (link.logsAnalytics) {
        services_->analytics->LogEvent(
            "game_account_fb", {{"userid", PlayerId()}, {"type", std::string(logIn ? "log in" : "log out")}});
    }
    DocumentFields fields{{link.field, logIn ? linkedId : std::string()}};
    if (logIn && accountInfo) {
        if (!(*accountInfo)[0].empty()) fields["android"] = (*accountInfo)[0];
        if (!(*accountInfo)[1].empty()) fields["ios"] = (*accountInfo)[1];
    }
    auto answer = engine::ForOwner(*this, [this, &link, logIn](Status written) {
        if (!written.Ok()) Error(link.updateFailedLog);
        AnswerLink(link, logIn, written.Ok());
    });
    if (target.id.empty()) {
        // No record of the player's own is loaded: writing would make a record nobody finds.
        services_->mainLoop->Post(
            [answer]() mutable { answer(Status(Fail(FailureKind::Refused, "no record"))); });
        return;
    }
    db_->Merge(target, std::move(fields), std::move(answer));
}

void FirebaseInterface::DeleteCredentials(const Link& link, const std::string& linkedId) {
    db_->Query(UsersWhere(link.field, linkedId),
               engine::ForOwner(*this, [this, &link, linkedId](Result<QueryResult> found) {
                   if (!found.Ok()) {
                       if (MainMenu::instance != nullptr) {
                           MainMenu::instance->ShowMessageFullText(
                               "Log-out not possible, please check your internet connection.");
                       }
                       return;
                   }
                   for (const Document& record : found.Value().documents) {
                       UpdateCredentials(link, linkedId, record, false, std::nullopt);
                   }
               }));
}

void FirebaseInterface::AnswerLink(const Link& link, bool logIn, bool succeeded) {
    if (link.provider == Link::Provider::Facebook) {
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

void FirebaseInterface::AnswerLoggedIn(const Link& link) {
    AnswerLink(link, true, true);
}

void FirebaseInterface::AnswerAlreadyInUse(const Link& link) {
    if (link.provider == Link::Provider::Facebook) {
        if (FacebookUser::instance != nullptr) FacebookUser::instance->FacebookAccountAlreadyInUseCallback();
    } else if (AppleUser::instance != nullptr) {
        AppleUser::instance->AppleAccountAlreadyInUseCallback();
    }
}

// Account deletion ------------------------------------------------------------------------------

void FirebaseInterface::DeleteAccount() {
    services_->analytics->LogEvent("game_account_delete", {{"userid", PlayerId()}});
    const DocumentFields emptied{{"android", std::string()}, {"facebook", std::string()},
                                 {"ios", std::string()},     {"user", std::string("Inactive")},
                                 {"unity", std::string()},   {"firebaseToken", std::string()}};
    // Whatever the write's outcome, the game ends.
    auto finish = engine::ForOwner(*this, [this, name = PlayerName()](const Status&) {
        StartRoutine(NotifyPlayer(Configuration::Deployment().APP_OWNER_ID_IOS, "Account removed!",
                                  name + " just deleted an account."));
        if (MainMenu::instance != nullptr) MainMenu::instance->QuitGame();
    });
    const std::string documentId = DocumentId();
    if (documentId.empty()) {
        // Nothing loaded to empty; a write to no id would make a new record instead.
        services_->mainLoop->Post(
            [finish]() mutable { finish(Status(Fail(FailureKind::Refused, "no record"))); });
        return;
    }
    db_->Merge({kUsers, documentId}, emptied, std::move(finish));
}

// Scores and rankings ---------------------------------------------------------------------------

namespace {

// About what one entry of a ranking text takes, so its text is sized once instead of grown.
constexpr std::size_t kRankingEntryBytes = 64;
constexpr std::string_view kFinalCallbackLog = "App: League: Load scores: Start final callback ";

FirebaseInterface::ScoreInfo ScoreInfoOf(const Document& document, Log& log) {
    log.Info("App: Firebase: Load scores: GetScoreInfo");
    return {TextOf(document, "user"), TextOf(document, "score"), TextOf(document, "date")};
}

std::string ScoresOf(int index) {
    return "scores" + std::to_string(index);
}

// A score that is not a stored number counts as lower than any.
std::optional<std::int32_t> StoredScore(const Document& document) {
    const auto found = document.fields.find("score");
    if (found == document.fields.end()) return std::nullopt;
    const auto* score = std::get_if<std::int32_t>(&found->second);
    return score != nullptr ? std::optional<std::int32_t>(*score) : std::nullopt;
}

// The users documents as a ranking needs them: the ids and the name, not the save.
DocumentQuery RankingNamesQuery() {
    return {.collection = kUsers, .fields = {"android", "ios", "user"}};
}

}  // namespace

// A ranking read as it goes to the background worker and comes back joined.
struct FirebaseInterface::RankingJoin {
    std::vector<Document> scores;  // in ranking order
    std::vector<Document> users;   // in the store's order
    std::string ranking;
    bool joined = false;  // false when the join stopped on the way
};

void FirebaseInterface::SaveHighScore(int score, int index, LocalTime date) {
    const std::string documentId = DocumentId();
    if (documentId.empty()) {
        // No record of the player's own is loaded: a score for no one would never show.
        services_->mainLoop->Post(engine::ForOwner(*this, [this] {
            saveScoreInProgress = false;
            Info("App: Firebase: Save high score: End");
        }));
        return;
    }
    db_->Query({.collection = ScoresOf(index), .conditions = {{"user", documentId}}},
               engine::ForOwner(*this, [this, score, index, date](Result<QueryResult> found) {
                   if (!found.Ok()) {
                       saveScoreInProgress = false;
                   } else if (found.Value().documents.empty()) {
                       AddScore(score, index);
                   } else {
                       for (const Document& stored : found.Value().documents) {
                           const std::optional<std::int32_t> best = StoredScore(stored);
                           if (!best || *best < score) {
                               UpdateScore(stored, score, index, date);
                           } else {
                               saveScoreInProgress = false;
                           }
                       }
                   }
                   Info("App: Firebase: Save high score: End");
               }));
}

void FirebaseInterface::UpdateScore(const Document& document, int score, int index, LocalTime date) {
    db_->Merge({ScoresOf(index), document.id}, {{"score", std::int32_t{score}}, {"date", date}},
               engine::ForOwner(*this, [this](Status written) {
                   EndScoreSave(written.Ok(), "App: Firebase: Update high score: Success",
                                "App: Firebase: Update high score: Failed");
               }));
}

void FirebaseInterface::AddScore(int score, int index) {
    const DocumentFields fields{
        {"user", DocumentId()}, {"score", std::int32_t{score}}, {"date", services_->clock->LocalNow()}};
    db_->Add(ScoresOf(index), fields, engine::ForOwner(*this, [this](Result<std::string> added) {
                 EndScoreSave(added.Ok(), "App: Firebase: Save new high score: Success",
                              "App: Firebase: Save new high score: Failed");
             }));
}

void FirebaseInterface::EndScoreSave(bool written, const char* success, const char* failure) {
    if (written) {
        Info(success);
    } else {
        Error(failure);
    }
    saveScoreInProgress = false;
}

void FirebaseInterface::LoadAgreements(int index, ScoresCallBack callBack, ScoresCallBack emptyCallBack) {
    // Before the backend has started (or when it never does) the cloud is not used at all.
    if (!isInitialized) {
        services_->mainLoop->Post(engine::ForOwner(*this, [this, emptyCallBack = std::move(emptyCallBack)] {
            LoadScoresFailedResult(emptyCallBack, "No internet connection");
        }));
        return;
    }
    if (index <= 0) {
        Info("App: League: Sezon 0 - no agreements needed!");
        LoadScores(index, std::move(callBack), std::move(emptyCallBack));
        return;
    }
    Info("App: League: Load agreements!");
    db_->Query({.collection = "agreements" + std::to_string(index)},
               engine::ForOwner(*this, [this, index, callBack = std::move(callBack),
                                        emptyCallBack = std::move(emptyCallBack)](Result<QueryResult> found) {
                   if (found.Ok()) {
                       if (!agreementsList) agreementsList.emplace();
                       for (const Document& agreement : found.Value().documents) {
                           if (agreement.id != "test") agreementsList->push_back(agreement.id);
                       }
                   }
                   LoadScores(index, callBack, emptyCallBack);
               }));
}

void FirebaseInterface::LoadScores(int index, ScoresCallBack callBack, ScoresCallBack emptyCallBack) {
    Info("App: League: Load scores for sezon " + std::to_string(index));
    if (User::instance != nullptr) User::instance->updateScoreInProgress = true;
    DocumentQuery ranking{
        .collection = ScoresOf(index),
        .order = {{"score", SortDirection::Descending}, {"date", SortDirection::Ascending}}};
    db_->Query(
        std::move(ranking),
        engine::ForOwner(*this, [this, index, callBack = std::move(callBack),
                                 emptyCallBack = std::move(emptyCallBack)](Result<QueryResult> scores) {
            if (!scores.Ok()) {
                LoadScoresFailedResult(emptyCallBack, "No internet connection");
            } else if (scores.Value().documents.empty()) {
                LoadScoresFailedResult(emptyCallBack, "No saved scores yet");
            } else {
                ReadRankingNames(index, std::move(scores).Value().documents, callBack, emptyCallBack);
            }
        }));
}

void FirebaseInterface::ReadRankingNames(int index, std::vector<Document> scores, ScoresCallBack callBack,
                                         ScoresCallBack emptyCallBack) {
    // Shared, not copied, by the completions (the fault injector's delay copies them).
    auto join = std::make_shared<RankingJoin>();
    join->scores = std::move(scores);
    db_->Query(RankingNamesQuery(),
               engine::ForOwner(*this, [this, index, join, callBack = std::move(callBack),
                                        emptyCallBack = std::move(emptyCallBack)](Result<QueryResult> users) {
                   if (!users.Ok()) {
                       LoadScoresFailedResult(emptyCallBack, "No internet connection");
                       return;
                   }
                   join->users = std::move(users).Value().documents;
                   // A million players take a second or more to join: off the main loop, so no frame waits.
                   Log& log = *services_->log;
                   services_->backgroundWork->Run(
                       [join, &log] { JoinRanking(*join, log); },
                       engine::ForOwner(*this, [this, index, join, callBack, emptyCallBack] {
                           DeliverRanking(index, *join, callBack, emptyCallBack);
                       }));
               }));
}

// Each score in ranking order, with the name of the record it names; a score whose record is gone is
// left out. Ids are unique in a collection, so the record found by id is the one a search through
// the records in their order would find first. Runs on the worker: only the join and the log.
void FirebaseInterface::JoinRanking(RankingJoin& join, Log& log) {
    std::unordered_map<std::string_view, const Document*> players;
    players.reserve(join.users.size());
    for (const Document& player : join.users) players.emplace(player.id, &player);
    join.ranking.reserve(join.scores.size() * kRankingEntryBytes);
    for (const Document& score : join.scores) {
        ScoreInfo info = ScoreInfoOf(score, log);
        if (const auto player = players.find(info[0]); player != players.end()) {
            AccountInfo account = AccountInfoOf(*player->second, log);
            AppendRankingEntry(join.ranking, {std::move(account[0]), std::move(account[1]),
                                              std::move(account[3]), std::move(info[1]), std::move(info[2])});
        }
    }
    // Released here, buffers included, rather than on the main loop, where a million documents would
    // hold a frame.
    join.scores = std::vector<Document>();
    join.users = std::vector<Document>();
    // Logged here: the line is as long as the text, and made and freed off the main loop too.
    if (!join.ranking.empty()) log.Info(std::string(kFinalCallbackLog) + join.ranking);
    join.joined = true;
}

void FirebaseInterface::DeliverRanking(int index, RankingJoin& join, const ScoresCallBack& callBack,
                                       const ScoresCallBack& emptyCallBack) {
    if (!join.joined) {
        LoadScoresFailedResult(emptyCallBack, "No internet connection");
    } else if (join.ranking.empty()) {
        LoadScoresFailedResult(emptyCallBack, "No saved scores yet");
    } else if (callBack) {
        callBack(index, join.ranking);
    }
    // Tens of megabytes for a million players: freed by the worker too, not in this frame.
    services_->backgroundWork->Run(
        [ranking = std::move(join.ranking)]() mutable { std::string().swap(ranking); }, [] {});
}

void FirebaseInterface::LoadScoresFailedResult(const ScoresCallBack& callBack, const std::string& message) {
    if (callBack) callBack(0, "");
    User* user = User::instance;
    if (user == nullptr) return;
    user->updateScoreFailedMessage = message;
    user->updateScoreInProgress = false;
    user->updateScoreFailed = true;
    user->userPosition = 0;
    user->userPositionSezon = 0;
}

FirebaseInterface::ScoreInfo FirebaseInterface::GetScoreInfo(const Document& document) {
    return ScoreInfoOf(document, *services_->log);
}

// Helpers ---------------------------------------------------------------------------------------

std::string FirebaseInterface::PlayerId() const {
    return User::instance != nullptr ? User::instance->GetUserId() : "";
}

std::string FirebaseInterface::PlayerName() const {
    return User::instance != nullptr ? User::instance->GetUserName() : "";
}

std::string FirebaseInterface::DocumentId() const {
    return CloudVariables::instance != nullptr ? CloudVariables::instance->documentId : "";
}

void FirebaseInterface::Info(std::string_view line) const {
    services_->log->Info(line);
}

void FirebaseInterface::Error(std::string_view line) const {
    services_->log->Error(line);
}

}  // namespace vortello
