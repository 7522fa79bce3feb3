#include "cloud/firebase_interface.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <memory>
#include <random>
#include <string_view>
#include <utility>
#include <variant>

#include "accounts/apple_user.h"
#include "accounts/facebook_user.h"
#include "accounts/user.h"
#include "cloud/extensions.h"
#include "cloud/field_text.h"
#include "cloud/ranking_players.h"
#include "documents/ranking_text.h"
#include "engine/continuation.h"
#include "engine/inspector.h"
#include "engine/text.h"
#include "menus/main_menu.h"
#include "platform/date_text.h"
#include "progress/checked_math.h"
#include "progress/cloud_game_variables.h"
#include "progress/cloud_variables.h"
#include "progress/configuration.h"

namespace vortello {

namespace {

constexpr const char* kUsers = "users";
// One document per player id that has a record, named by the id: the claim that makes a new
// player's record exactly once, however many of the player's games start at the same moment.
constexpr const char* kUserIds = "userIds";
constexpr int kRecordIdLength = 20;
constexpr const char* kRecordSeparator = "{?}";
constexpr const char* kRefferalCodes = "refferalCodes";
constexpr int kRefferalCodeLength = 8;
// Codes are drawn from 62^8; a run of taken ones this long means something else is wrong.
constexpr int kRefferalCodeAttempts = 5;

constexpr std::string_view kAccountInfoLog = "App: Firebase: Load scores: GetAccountInfo: ";

// A free function, so that background work can take it too.
FirebaseInterface::AccountInfo AccountInfoOf(const Document& document, Log& log) {
    const FirebaseInterface::AccountInfo info{TextOf(document, "android"),  TextOf(document, "ios"),
                                              TextOf(document, "facebook"), TextOf(document, "user"),
                                              TextOf(document, "save"),     TextOf(document, "android")};
    log.Info(std::string(kAccountInfoLog) + info[0] + " " + info[1]);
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

// Names under the reserved ".example" domain never resolve: the built-in relay address is such a
// placeholder, left until a deployment names its relay.
bool RelayIsSetUp() {
    const std::string& address = Configuration::Deployment().RELAY_BASE_ADDRESS;
    const std::size_t scheme = address.find("://");
    std::string host = address.substr(scheme == std::string::npos ? 0 : scheme + 3);
    host = host.substr(0, host.find(':'));
    return !host.ends_with(".example");
}

DocumentQuery UsersWhere(const std::string& field, const std::string& value) {
    return {.collection = kUsers, .conditions = {{field, value}}};
}

std::string PlayerIdOf(const DocumentFields& record) {
    const std::string* id = FieldAs<std::string>(record, "android");
    return id != nullptr ? *id : "";
}

bool IsBlocked(const Document& record) {
    const bool* blocked = FieldAs<bool>(record.fields, "blocked");
    return blocked != nullptr && *blocked;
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
    // Shown on request only; never written to a log line.
    fields.Add("firebaseToken", firebaseToken);
    fields.AddCustom(
        "agreementsList",
        [this] {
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
    ListGrantMethods(methods);
    ListRankingMethods(methods);
    ListAccountMethods(methods);
}

// Rankings and approvals. A ranking read's answer is logged: the inspector cannot return it.
void FirebaseInterface::ListRankingMethods(engine::MethodList& methods) {
    using engine::IntArgument;
    using engine::TextArgument;
    const auto answer = [this](const char* name) {
        return engine::ForOwner(*this, [this, name](int index, std::string data) {
            Info(std::string("App: Inspector: ") + name + ": index " + std::to_string(index) + ", " +
                 std::to_string(data.size()) + " characters");
        });
    };
    const auto empty = [this](const char* name) {
        return engine::ForOwner(*this, [this, name](int index, const std::string& data) {
            Info(std::string("App: Inspector: ") + name + ": nothing to show for index " + std::to_string(index) +
                 ": " + data);
        });
    };
    methods.AddWithArguments("SaveHighScore", 2, [this](const engine::FieldArray& args) {
        const auto score = IntArgument(args, 0);
        const auto index = IntArgument(args, 1);
        if (score && index && *index >= 0) {
            saveScoreInProgress = true;
            SaveHighScore(*score, *index, services_->clock->LocalNow());
        }
        return std::optional<engine::FieldValue>{};
    });
    methods.AddWithArguments("AddScore", 2, [this](const engine::FieldArray& args) {
        const auto score = IntArgument(args, 0);
        const auto index = IntArgument(args, 1);
        if (score && index && *index >= 0) AddScore(*score, *index);
        return std::optional<engine::FieldValue>{};
    });
    methods.AddWithArguments("LoadScores", 1, [this, answer, empty](const engine::FieldArray& args) {
        if (const auto index = IntArgument(args, 0); index && *index >= 0)
            LoadScores(*index, answer("LoadScores"), empty("LoadScores"));
        return std::optional<engine::FieldValue>{};
    });
    // With a season index: that season's approvals, then its ranking; without: the current season's.
    methods.AddWithArguments("LoadAgreements", 0, [this, answer, empty](const engine::FieldArray& args) {
        if (args.empty()) {
            LoadAgreements();
        } else if (const auto index = IntArgument(args, 0); index && *index >= 0) {
            LoadAgreements(*index, answer("LoadAgreements"), empty("LoadAgreements"));
        }
        return std::optional<engine::FieldValue>{};
    });
    methods.AddWithArguments("CheckAgreements", 1, [this](const engine::FieldArray& args) {
        const std::string* id = TextArgument(args, 0);
        return std::optional<engine::FieldValue>(id != nullptr && CheckAgreements(*id));
    });
    methods.AddWithArguments("AcceptAgreements", 2, [this](const engine::FieldArray& args) {
        const auto index = IntArgument(args, 0);
        if (const std::string* id = TextArgument(args, 1); index && *index >= 0 && id != nullptr)
            AcceptAgreements(*index, *id);
        return std::optional<engine::FieldValue>{};
    });
    methods.AddWithArguments("DeleteAgreements", 2, [this](const engine::FieldArray& args) {
        const auto index = IntArgument(args, 0);
        if (const std::string* id = TextArgument(args, 1); index && *index >= 0 && id != nullptr)
            DeleteAgreements(*index, *id);
        return std::optional<engine::FieldValue>{};
    });
}

// Start-up, account links, codes and boosts; later answers are logged.
void FirebaseInterface::ListAccountMethods(engine::MethodList& methods) {
    using engine::IntArgument;
    using engine::TextArgument;
    methods.Add("InitializeFirebase", [this] { InitializeFirebase(); });
    methods.AddWithArguments("OnTokenReceived", 1, [this](const engine::FieldArray& args) {
        if (const std::string* token = TextArgument(args, 0)) OnTokenReceived(*token);
        return std::optional<engine::FieldValue>{};
    });
    methods.AddWithArguments("OnMessageReceived", 1, [this](const engine::FieldArray& args) {
        if (const std::string* from = TextArgument(args, 0)) OnMessageReceived(PushMessage{.from = *from, .title = {}, .body = {}});
        return std::optional<engine::FieldValue>{};
    });
    // The look-up the game would run, described: the query itself is not a value.
    methods.AddWithArguments("LoadUser", 2, [this](const engine::FieldArray& args) {
        const std::string* id = TextArgument(args, 0);
        const auto inverse = engine::BoolArgument(args, 1);
        if (id == nullptr || !inverse) return std::optional<engine::FieldValue>{};
        const DocumentQuery query = LoadUser(*id, *inverse);
        engine::FieldObject conditions;
        for (const FieldEquals& condition : query.conditions)
            if (const auto* text = std::get_if<std::string>(&condition.value)) conditions[condition.field] = *text;
        return std::optional<engine::FieldValue>(
            engine::FieldObject{{"collection", query.collection}, {"conditions", std::move(conditions)}});
    });
    const auto twoTexts = [&methods](const char* name, std::function<void(const std::string&, const std::string&)> call) {
        methods.AddWithArguments(name, 2, [call](const engine::FieldArray& args) {
            const std::string* a = TextArgument(args, 0);
            if (const std::string* b = TextArgument(args, 1); a != nullptr && b != nullptr) call(*a, *b);
            return std::optional<engine::FieldValue>{};
        });
    };
    const auto oneText = [&methods](const char* name, std::function<void(const std::string&)> call) {
        methods.AddWithArguments(name, 1, [call](const engine::FieldArray& args) {
            if (const std::string* a = TextArgument(args, 0)) call(*a);
            return std::optional<engine::FieldValue>{};
        });
    };
    twoTexts("SaveFacebookCredentials", [this](const std::string& user, const std::string& id) {
        SaveFacebookCredentials(user, id);
    });
    oneText("DeleteFacebookCredentials", [this](const std::string& id) { DeleteFacebookCredentials(id); });
    twoTexts("SaveAppleCredentials", [this](const std::string& user, const std::string& id) {
        SaveAppleCredentials(user, id);
    });
    oneText("DeleteAppleCredentials", [this](const std::string& id) { DeleteAppleCredentials(id); });
    methods.Add("PrepareRefferalCode", [this] { PrepareRefferalCode(); });
    methods.AddWithArguments("GenerateCode", 1, [this](const engine::FieldArray& args) {
        const auto length = IntArgument(args, 0);
        if (!length || *length < 0 || *length > 64) return std::optional<engine::FieldValue>{};
        return std::optional<engine::FieldValue>(GenerateCode(*length));
    });
    const auto boost = [this, oneText](const char* name, void (FirebaseInterface::*check)(const std::string&, BoostCallback)) {
        oneText(name, [this, name, check](const std::string& documentId) {
            (this->*check)(documentId, engine::ForOwner(*this, [this, name](bool runs) {
                Info(std::string("App: Inspector: ") + name + ": " + (runs ? "runs" : "does not run"));
            }));
        });
    };
    boost("CheckSubscription", &FirebaseInterface::CheckSubscription);
    boost("CheckCoinsSubscription", &FirebaseInterface::CheckCoinsSubscription);
    boost("CheckGemsSubscription", &FirebaseInterface::CheckGemsSubscription);
    methods.AddWithArguments("SetPlayerUsage", 3, [this](const engine::FieldArray& args) {
        const std::string* user = TextArgument(args, 0);
        const std::string* code = TextArgument(args, 1);
        const auto usesRead = IntArgument(args, 2);
        if (user == nullptr || code == nullptr || !usesRead) return std::optional<engine::FieldValue>{};
        SetPlayerUsage(*user, *code, *usesRead, engine::ForOwner(*this, [this](Status done) {
            Info(std::string("App: Inspector: SetPlayerUsage: ") + (done.Ok() ? "recorded" : "not recorded"));
        }));
        return std::optional<engine::FieldValue>{};
    });
    methods.AddWithArguments("SendNotificationToRefferalOwner", 3, [this](const engine::FieldArray& args) {
        const std::string* code = TextArgument(args, 0);
        const std::string* title = TextArgument(args, 1);
        if (const std::string* message = TextArgument(args, 2); code != nullptr && title != nullptr && message != nullptr)
            SendNotificationToRefferalOwner(*code, *title, *message);
        return std::optional<engine::FieldValue>{};
    });
    oneText("CheckTestersRights", [this](const std::string& id) { CheckTestersRights(id); });
}

// The grants for scripts and the debug overlay: a text, then whole numbers. Answers that come later
// are logged, as the inspector cannot return them.
void FirebaseInterface::ListGrantMethods(engine::MethodList& methods) {
    struct Arguments {
        std::string text;
        std::vector<int> numbers = {};
    };
    const auto read = [](const engine::FieldArray& args) -> std::optional<Arguments> {
        const std::string* text = args.empty() ? nullptr : args[0].AsString();
        if (text == nullptr) return std::nullopt;
        Arguments given{.text = *text, .numbers = {}};
        for (std::size_t i = 1; i < args.size(); ++i) {
            const auto number = args[i].AsInteger();
            if (!number || *number < kIntMin || *number > kIntMax) return std::nullopt;
            given.numbers.push_back(static_cast<int>(*number));
        }
        return given;
    };
    const auto add = [&methods, read](const char* name, std::size_t numbers,
                                            std::function<void(const Arguments&)> call) {
        methods.AddWithArguments(name, static_cast<int>(numbers + 1),
                                 [read, numbers, call](const engine::FieldArray& args) {
                                     const auto given = read(args);
                                     if (given && given->numbers.size() == numbers) call(*given);
                                     return std::optional<engine::FieldValue>{};
                                 });
    };
    add("CheckGiftCode", 0, [this](const Arguments& a) {
        CheckGiftCode(a.text, [this](const GiftAnswer& answer) {
            Info("App: Inspector: CheckGiftCode: found " + std::to_string(answer.at("found")) + ", coins " +
                 std::to_string(answer.at("coins")) + ", gems " + std::to_string(answer.at("gems")) +
                 ", premium " + std::to_string(answer.at("premium")));
        });
    });
    add("AddSubscription", 2, [this](const Arguments& a) { AddSubscription(a.text, a.numbers[0], a.numbers[1]); });
    add("AddCoinsGemsSubscription", 4, [this](const Arguments& a) {
        AddCoinsGemsSubscription(a.text, a.numbers[0], a.numbers[1], a.numbers[2], a.numbers[3]);
    });
    add("AddPresent", 3, [this](const Arguments& a) { AddPresent(a.text, a.numbers[0], a.numbers[1], a.numbers[2]); });
    add("checkPresents", 0, [this](const Arguments& a) { checkPresents(a.text); });
    add("SetPlayerRefferedBy", 0, [this](const Arguments& a) {
        SetPlayerRefferedBy(a.text, [this](const RefferalAnswer& answer) {
            Info("App: Inspector: SetPlayerRefferedBy: success \"" + answer.at("success") + "\", description \"" +
                 answer.at("description") + "\"");
        });
    });
    add("AddRefferalBonus", 2, [this](const Arguments& a) { AddRefferalBonus(a.text, a.numbers[0], a.numbers[1]); });
    add("CheckAdminRights", 0, [this](const Arguments& a) { CheckAdminRights(a.text); });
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
    } else if (!RelayIsSetUp()) {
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
                                 const std::string& saveData, const DocumentFields& kept) {
    DocumentFields fields{
        {"android", userId},
        {"user", userName.empty() ? std::string("Adam") : userName},
        {"save", saveData},
        {"date", services_->clock->LocalNow()},
        {"unity", CloudVariables::instance != nullptr ? CloudVariables::instance->unityId : std::string()},
        {"firebaseToken", firebaseToken},
    };
    fields.insert(kept.begin(), kept.end());
    const std::string documentId = DocumentId();
    Info("App: Firebase: Load: Document ID: " + documentId);
    if (!documentId.empty()) {
        SaveUserAt({kUsers, documentId}, fields, true);
        return;
    }
    db_->Query(UsersWhere("android", userId),
               engine::ForOwner(*this, [this, fields](Result<QueryResult> found) {
                   if (!found.Ok()) {
                       Error("App: Firebase: Save user: the look-up of the player's record failed: " +
                             found.Error().reason);
                       if (User::instance != nullptr) User::instance->SaveDataFailed();
                       return;
                   }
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
    WriteUnlessBlocked(path, {{.kind = DocumentWrite::Kind::Merge, .path = path, .fields = fields}},
                       engine::ForOwner(*this, [this, byDocumentId](Status written) {
                           ReportSave(written, byDocumentId);
                       }));
}

// The record is made together with the claim of the player id, in one conditional write: of two
// games of one new player starting at once, one makes the record and the other loads it.
void FirebaseInterface::AddUser(const DocumentFields& fields) {
    ClaimPlayerRecord(fields, WriteCondition::DocumentMissing({kUserIds, PlayerIdOf(fields)}));
}

void FirebaseInterface::ClaimPlayerRecord(const DocumentFields& fields, WriteCondition claimFree) {
    const std::string playerId = PlayerIdOf(fields);
    const DocumentPath record{kUsers, GenerateCode(kRecordIdLength)};
    ConditionalWrite claim{
        .conditions = {std::move(claimFree), WriteCondition::DocumentMissing(record)},
        .writes = {{.kind = DocumentWrite::Kind::Set,
                    .path = {kUserIds, playerId},
                    .fields = {{"document", record.id}, {"date", services_->clock->LocalNow()}}},
                   {.kind = DocumentWrite::Kind::Set, .path = record, .fields = fields}},
    };
    db_->Commit(std::move(claim), engine::ForOwner(*this, [this, fields, playerId](Status written) {
                    if (written.Ok() || written.Error().kind != FailureKind::Conflict) {
                        ReportSave(written, false);
                        return;
                    }
                    OnPlayerRecordClaimed(fields, playerId);
                }));
}

// Another game claimed the player id first. Its record is loaded; a claim whose record is gone (an
// operator removed it) is taken over, so the player is not left without a record for good.
void FirebaseInterface::OnPlayerRecordClaimed(const DocumentFields& fields, const std::string& playerId) {
    db_->Get({kUserIds, playerId}, engine::ForOwner(*this, [this, fields, playerId](Result<DocumentSnapshot> claim) {
                 const std::string* claimed =
                     claim.Ok() && claim.Value().exists ? FieldAs<std::string>(claim.Value().document.fields, "document")
                                                        : nullptr;
                 if (claimed == nullptr) {
                     ReportSave(claim.Ok() ? Status(Fail(FailureKind::Conflict, "the claim changed"))
                                           : Status(claim.Error()),
                                false);
                     return;
                 }
                 db_->Get({kUsers, *claimed},
                          engine::ForOwner(*this, [this, fields, playerId, claimedId = *claimed](
                                                      Result<DocumentSnapshot> record) {
                              if (!record.Ok()) {
                                  ReportSave(Status(record.Error()), false);
                              } else if (record.Value().exists &&
                                         TextOf(record.Value().document, "android") == playerId) {
                                  Info("App: Firebase: Create new user: the player's record was made by another game: " +
                                       claimedId);
                                  if (User::instance != nullptr) User::instance->LoadDataNeeded();
                              } else {
                                  ClaimPlayerRecord(fields,
                                                    WriteCondition::FieldIs({kUserIds, playerId}, "document", claimedId));
                              }
                          }));
             }));
}

// A blocked record is never written, whoever writes: the record is read first, and "blocked" must
// still not be true when the writes apply, so that an operator's block landing in between holds too.
void FirebaseInterface::WriteUnlessBlocked(const DocumentPath& record, std::vector<DocumentWrite> writes,
                                           DocumentDatabase::WriteDone done) {
    db_->Get(record, engine::ForOwner(*this, [this, record, writes = std::move(writes),
                                              done = std::move(done)](Result<DocumentSnapshot> read) mutable {
                 if (!read.Ok()) {
                     done(Status(read.Error()));
                     return;
                 }
                 if (read.Value().exists && IsBlocked(read.Value().document)) {
                     Info("App: Firebase: The record is blocked, nothing is written to it: " + record.id);
                     done(Status(Fail(FailureKind::Refused, "the record is blocked")));
                     return;
                 }
                 ConditionalWrite write{.conditions = {WriteCondition::FieldNotTrue(record, "blocked")},
                                        .writes = std::move(writes)};
                 db_->Commit(std::move(write), engine::ForOwner(*this, [this, record, done = std::move(done)](
                                                                           Status written) mutable {
                                 if (!written.Ok() && written.Error().kind == FailureKind::Conflict) {
                                     Info("App: Firebase: The record is blocked, nothing is written to it: " +
                                          record.id);
                                     written = Status(Fail(FailureKind::Refused, "the record is blocked"));
                                 }
                                 done(written);
                             }));
             }));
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
                   } else if (info[5].empty() && link.mergesUnclaimedRecord && !IsBlocked(records.front())) {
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
    const DocumentPath merged{kUsers, record.id};
    ConditionalWrite removal{.conditions = {WriteCondition::FieldNotTrue(merged, "blocked")},
                             .writes = {{.kind = DocumentWrite::Kind::Delete, .path = merged, .fields = {}}}};
    db_->Commit(std::move(removal), engine::ForOwner(*this, [this](Status deleted) {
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
    WriteUnlessBlocked(target, {{.kind = DocumentWrite::Kind::Merge, .path = target, .fields = std::move(fields)}},
                       std::move(answer));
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
    // The player id's claim goes with it, so that the player can start again with a new record.
    const DocumentPath record{kUsers, documentId};
    WriteUnlessBlocked(record,
                       {{.kind = DocumentWrite::Kind::Merge, .path = record, .fields = emptied},
                        {.kind = DocumentWrite::Kind::Delete, .path = {kUserIds, PlayerId()}, .fields = {}}},
                       std::move(finish));
}

// Scores and rankings ---------------------------------------------------------------------------

namespace {

// About what one entry of a ranking text takes, so its text is sized once instead of grown.
constexpr std::size_t kRankingEntryBytes = 64;
// Each try meets a write of another game of the player's; more than this many means a fault.
constexpr int kScoreWriteAttempts = 8;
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
    const auto* score = FieldAs<std::int32_t>(document.fields, "score");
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
    WriteBetterScore(document, score, index, date, 0);
}

void FirebaseInterface::WriteBetterScore(const Document& document, int score, int index, LocalTime date,
                                         int attempt) {
    const DocumentPath path{ScoresOf(index), document.id};
    const std::optional<std::int32_t> stored = StoredScore(document);
    ConditionalWrite write{
        .conditions = {stored ? WriteCondition::FieldIs(path, "score", *stored) : WriteCondition::DocumentExists(path)},
        .writes = {{.kind = DocumentWrite::Kind::Merge,
                    .path = path,
                    .fields = {{"score", std::int32_t{score}}, {"date", date}}}},
    };
    db_->Commit(std::move(write), engine::ForOwner(*this, [this, path, score, index, date, attempt](Status written) {
                    if (!written.Ok() && written.Error().kind == FailureKind::Conflict &&
                        attempt + 1 < kScoreWriteAttempts) {
                        RereadScore(path, score, index, date, attempt + 1);
                        return;
                    }
                    EndScoreSave(written.Ok(), "App: Firebase: Update high score: Success",
                                 "App: Firebase: Update high score: Failed");
                }));
}

void FirebaseInterface::RereadScore(const DocumentPath& path, int score, int index, LocalTime date, int attempt) {
    db_->Get(path, engine::ForOwner(*this, [this, score, index, date, attempt](Result<DocumentSnapshot> read) {
                 if (!read.Ok() || !read.Value().exists) {
                     EndScoreSave(false, "", "App: Firebase: Update high score: Failed");
                     return;
                 }
                 const std::optional<std::int32_t> stored = StoredScore(read.Value().document);
                 if (stored && *stored >= score) {
                     Info("App: Firebase: Update high score: a higher score is stored already");
                     saveScoreInProgress = false;
                     return;
                 }
                 WriteBetterScore(read.Value().document, score, index, date, attempt);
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
        .order = {{"score", SortDirection::Descending}, {"date", SortDirection::Ascending}},
        .fields = {"user", "score", "date"}};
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
// left out. The records are indexed by id once (the first of an id wins, as a search through them in
// their order would find it). Runs on the worker: only the join and the log.
void FirebaseInterface::JoinRanking(RankingJoin& join, Log& log) {
    const RankingPlayers players(join.users);
    // Released here, buffers included, rather than on the main loop, where a million documents would
    // hold a frame.
    join.users = std::vector<Document>();
    join.ranking.reserve(join.scores.size() * kRankingEntryBytes);
    std::string line(kAccountInfoLog);  // one buffer for every entry's log line
    for (const Document& score : join.scores) {
        ScoreInfo info = ScoreInfoOf(score, log);
        const std::optional<RankingPlayers::Player> player = players.Find(info[0]);
        if (!player) continue;
        line.resize(kAccountInfoLog.size());
        log.Info(line.append(player->logged));
        AppendRankingEntry(join.ranking, player->written, info[1], info[2]);
    }
    join.scores = std::vector<Document>();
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
        callBack(index, std::move(join.ranking));
    }
    // Tens of megabytes for a million players when nobody took them: freed by the worker, not in this
    // frame.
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
    // The player's places are left to the player's own ranking answers: the league's view of
    // another season, empty or unreachable, says nothing about them.
}

FirebaseInterface::ScoreInfo FirebaseInterface::GetScoreInfo(const Document& document) {
    return ScoreInfoOf(document, *services_->log);
}

// Grants and rights -----------------------------------------------------------------------------

namespace {

constexpr const char* kGifts = "gifts";
constexpr const char* kGiftsUses = "giftsUses";
constexpr const char* kPresents = "presents";
// A conditional step that meets a change made meanwhile is read and tried again this many times in
// all. A redeemer conflicts only when someone else took a use since its read, so with fewer uses
// than this nobody gives up while a use is left.
constexpr int kGrantAttempts = 8;

std::optional<std::int32_t> IntField(const DocumentFields& fields, const std::string& field) {
    const auto* number = FieldAs<std::int32_t>(fields, field);
    return number != nullptr ? std::optional<std::int32_t>(*number) : std::nullopt;
}

// Calendar months, the day held at the month's last one (31 January and one month: 28 February).
LocalTime AddCalendarMonths(LocalTime time, int count) {
    using namespace std::chrono;
    const local_days day = floor<days>(time);
    const year_month_day date{day};
    const year_month month = year_month{date.year(), date.month()} + months{count};
    const std::chrono::day last = year_month_day_last{month.year(), month_day_last{month.month()}}.day();
    return local_days{month / std::min(date.day(), last)} + (time - day);
}

// The end-date rule: from the stored end while the boost still runs, else from now; whole seconds,
// as the date text keeps them.
LocalTime BoostEnd(std::optional<LocalTime> runningEnd, LocalTime now, int months, int days) {
    const LocalTime base = runningEnd.value_or(now);
    const LocalTime end = AddCalendarMonths(base, months) + std::chrono::days{days};
    return std::chrono::floor<std::chrono::seconds>(end);
}

// What the grant read must still hold when its write lands: the stored end it extended, or no
// document at all, so that a grant made meanwhile is read again rather than overwritten.
WriteCondition Unchanged(const DocumentSnapshot& read, const DocumentPath& path) {
    if (!read.exists) return WriteCondition::DocumentMissing(path);
    const auto end = read.document.fields.find("endDate");
    if (end != read.document.fields.end()) return WriteCondition::FieldIs(path, "endDate", end->second);
    return WriteCondition::DocumentExists(path);
}

FirebaseInterface::GiftAnswer NoGift() {
    return {{"found", 0}, {"coins", 0}, {"gems", 0}, {"premium", 0}};
}

std::string RefferalTitle(const std::string& name) {
    return name.empty() ? "Your friend did it!" : "Your friend " + name + " did it!";
}

}  // namespace

struct FirebaseInterface::Gift {
    std::int32_t maxUses;
    std::int32_t currentUses;
    std::int32_t coins;
    std::int32_t gems;
    std::int32_t premium;

    // All five fields as integers, or nothing.
    static std::optional<Gift> From(const DocumentFields& fields) {
        const auto maxUses = IntField(fields, "maxUses");
        const auto currentUses = IntField(fields, "currentUses");
        const auto coins = IntField(fields, "coins");
        const auto gems = IntField(fields, "gems");
        const auto premium = IntField(fields, "premium");
        if (!maxUses || !currentUses || !coins || !gems || !premium) return std::nullopt;
        return Gift{*maxUses, *currentUses, *coins, *gems, *premium};
    }
};

// What differs between the three timed boosts; each lives for the run, so continuations may keep a
// reference to it.
struct FirebaseInterface::Boost {
    const char* collection;
    bool CloudVariables::*active;
    LocalTime CloudVariables::*endDate;
    int CloudVariables::*multiplier;  // none for the premium boost
    void (MainMenu::*badge)(bool);
    const char* addLog;
    const char* grantedLog;
    const char* grantFailedLog;
    const char* validLog;
    const char* invalidLog;
};

const FirebaseInterface::Boost& FirebaseInterface::PremiumBoost() {
    static const Boost boost{
        .collection = "subscriptions",
        .active = &CloudVariables::subsriptionActive,
        .endDate = &CloudVariables::subsriptionEndDate,
        .multiplier = nullptr,
        .badge = &MainMenu::ShowHideSubscriptionBadge,
        .addLog = "App: Shop: Subscription: Add",
        .grantedLog = "App: Firebase: Add subscription: Success",
        .grantFailedLog = "App: Firebase: Add subscription: Failed",
        .validLog = "App: Firebase: Subscription: Subscription is valid",
        .invalidLog = "App: Firebase: Subscription: Subscription is invalid",
    };
    return boost;
}

const FirebaseInterface::Boost& FirebaseInterface::CoinsBoost() {
    static const Boost boost{
        .collection = "coinsSubscriptions",
        .active = &CloudVariables::coinsSubsriptionActive,
        .endDate = &CloudVariables::coinsSubsriptionEndDate,
        .multiplier = &CloudVariables::coinsMultiplier,
        .badge = &MainMenu::ShowHideCoinsSubscriptionBadge,
        .addLog = "App: Shop: CoinsGemsSubscription: Add",
        .grantedLog = "App: Firebase: Add coins/gems subscription: Success",
        .grantFailedLog = "App: Firebase: Add coins/gems subscription: Failed",
        .validLog = "App: Firebase: Subscription: Coins Subscription is valid",
        .invalidLog = "App: Firebase: Subscription: Coins Subscription is invalid",
    };
    return boost;
}

const FirebaseInterface::Boost& FirebaseInterface::GemsBoost() {
    static const Boost boost{
        .collection = "gemsSubscriptions",
        .active = &CloudVariables::gemsSubsriptionActive,
        .endDate = &CloudVariables::gemsSubsriptionEndDate,
        .multiplier = &CloudVariables::gemsMultiplier,
        .badge = &MainMenu::ShowHideGemsSubscriptionBadge,
        .addLog = "App: Shop: CoinsGemsSubscription: Add",
        .grantedLog = "App: Firebase: Add coins/gems subscription: Success",
        .grantFailedLog = "App: Firebase: Add coins/gems subscription: Failed",
        .validLog = "App: Firebase: Subscription: Gems Subscription is valid",
        .invalidLog = "App: Firebase: Subscription: Gems Subscription is invalid",
    };
    return boost;
}

// Gift codes

void FirebaseInterface::CheckGiftCode(const std::string& giftCode, GiftCodeCallback callback) {
    Info("App: Firebase: GetGift: CheckGiftCode");
    ReadGift(giftCode, std::move(callback), 0);
}

void FirebaseInterface::ReadGift(const std::string& giftCode, GiftCodeCallback callback, int attempt) {
    db_->Get({kGifts, giftCode}, engine::ForOwner(*this, [this, giftCode, callback, attempt](
                                                             Result<DocumentSnapshot> read) {
                 if (!read.Ok() || !read.Value().exists) {
                     callback(NoGift());
                     return;
                 }
                 const std::optional<Gift> gift = Gift::From(read.Value().document.fields);
                 if (!gift) {
                     Error("App: Firebase: GetGift: CheckGiftCode: Gift document lacks a number field: " + giftCode);
                     callback(NoGift());
                     return;
                 }
                 if (gift->currentUses >= gift->maxUses) {
                     callback(NoGift());
                     return;
                 }
                 RedeemGift(giftCode, *gift, callback, attempt);
             }));
}

void FirebaseInterface::RedeemGift(const std::string& giftCode, const Gift& gift, GiftCodeCallback callback,
                                   int attempt) {
    const std::string player = PlayerId();
    if (player.empty()) {
        callback(NoGift());
        return;
    }
    db_->Get({kGiftsUses, giftCode + "_" + player},
             engine::ForOwner(*this, [this, giftCode, gift, callback, attempt,
                                      player](Result<DocumentSnapshot> used) {
                 if (!used.Ok()) {
                     callback(NoGift());
                     return;
                 }
                 if (used.Value().exists) {
                     Info("App: Firebase: GetGift: CheckGiftCode: User already exist");
                     callback(NoGift());
                     return;
                 }
                 SetPlayerUsage(player, giftCode, gift.currentUses,
                                [this, giftCode, gift, callback, attempt](const Status& taken) {
                                    if (taken.Ok()) {
                                        callback({{"found", 1},
                                                  {"coins", gift.coins},
                                                  {"gems", gift.gems},
                                                  {"premium", gift.premium}});
                                    } else if (taken.Error().kind == FailureKind::Conflict &&
                                               attempt + 1 < kGrantAttempts) {
                                        ReadGift(giftCode, callback, attempt + 1);
                                    } else {
                                        Error("App: Firebase: GetGift: CheckGiftCode: Use not taken: " +
                                              taken.Error().reason);
                                        callback(NoGift());
                                    }
                                });
             }));
}

void FirebaseInterface::SetPlayerUsage(const std::string& user, const std::string& giftCode, int usesRead,
                                       std::function<void(Status)> done) {
    Info("App: Gift: Add player usage");
    const DocumentPath gift{kGifts, giftCode};
    const DocumentPath use{kGiftsUses, giftCode + "_" + user};
    ConditionalWrite redemption{
        .conditions = {WriteCondition::FieldIs(gift, "currentUses", std::int32_t{usesRead}),
                       WriteCondition::DocumentMissing(use)},
        .writes = {{.kind = DocumentWrite::Kind::Merge, .path = gift, .fields = {{"currentUses", std::int32_t{usesRead + 1}}}},
                   {.kind = DocumentWrite::Kind::Set,
                    .path = use,
                    .fields = {{"code", giftCode},
                               {"userId", user},
                               {"date", FormatDateText(services_->clock->LocalNow())}}}},
    };
    db_->Commit(std::move(redemption), engine::ForOwner(*this, [done = std::move(done)](Status taken) {
                    if (taken.Ok() && CloudVariables::instance != nullptr)
                        AddHeld(CloudVariables::instance->giftsCodeCounter, 1);
                    done(taken);
                }));
}

// Timed boosts

void FirebaseInterface::AddSubscription(const std::string& documentId, int months, int days,
                                        GrantCallback granted) {
    Info(PremiumBoost().addLog);
    GrantBoost(PremiumBoost(), documentId, months, days, 0, 0, std::move(granted));
}

void FirebaseInterface::AddCoinsGemsSubscription(const std::string& documentId, int months, int days, int coins,
                                                 int gems, GrantCallback granted) {
    Info(CoinsBoost().addLog);
    if (gems > 0) {
        GrantBoost(GemsBoost(), documentId, months, days, gems, 0, std::move(granted));
    } else {
        GrantBoost(CoinsBoost(), documentId, months, days, coins, 0, std::move(granted));
    }
}

void FirebaseInterface::GrantBoost(const Boost& boost, const std::string& documentId, int months, int days,
                                   int factor, int attempt, GrantCallback granted) {
    const auto answer = [granted](bool written) {
        if (granted) granted(written);
    };
    if (documentId.empty()) {
        // No record of the player's own is loaded: a boost for no one would be everyone's.
        Error(std::string("App: Firebase: Add boost: no document id for ") + boost.collection);
        services_->mainLoop->Post(engine::ForOwner(*this, [answer] { answer(false); }));
        return;
    }
    const DocumentPath path{boost.collection, documentId};
    db_->Get(path, engine::ForOwner(*this, [this, &boost, path, months, days, factor, attempt,
                                            answer](Result<DocumentSnapshot> read) {
                 if (!read.Ok()) {
                     answer(false);
                     return;
                 }
                 const LocalTime now = services_->clock->LocalNow();
                 std::optional<LocalTime> runningEnd;
                 if (read.Value().exists) {
                     const std::string* text = FieldAs<std::string>(read.Value().document.fields, "endDate");
                     const auto stored = text != nullptr ? ParseDateText(*text) : std::nullopt;
                     if (!stored) {
                         Error(std::string("App: Firebase: Add boost: stored end date cannot be read, the boost starts now: ") +
                               boost.collection + "/" + path.id);
                     } else if (*stored >= now) {
                         runningEnd = stored;
                     }
                 }
                 const LocalTime end = BoostEnd(runningEnd, now, months, days);
                 DocumentFields fields{{"startDate", FormatDateText(now)},
                                       {"endDate", FormatDateText(end)},
                                       {"manual", true}};
                 if (boost.multiplier != nullptr) fields["multiplier"] = std::int32_t{factor};
                 ConditionalWrite grant{
                     .conditions = {Unchanged(read.Value(), path)},
                     .writes = {{.kind = DocumentWrite::Kind::Set, .path = path, .fields = std::move(fields)}},
                 };
                 db_->Commit(std::move(grant), engine::ForOwner(*this, [this, &boost, path, months, days, factor,
                                                                         attempt, end,
                                                                         answer](Status written) {
                                 if (written.Ok()) {
                                     BoostGranted(boost, end, factor);
                                     answer(true);
                                 } else if (written.Error().kind == FailureKind::Conflict &&
                                            attempt + 1 < kGrantAttempts) {
                                     GrantBoost(boost, path.id, months, days, factor, attempt + 1, answer);
                                 } else {
                                     BoostGrantFailed(boost);
                                     answer(false);
                                 }
                             }));
             }));
}

void FirebaseInterface::BoostGranted(const Boost& boost, LocalTime end, int factor) {
    Info(boost.grantedLog);
    CloudVariables& progress = *CloudVariables::instance;
    if (boost.multiplier != nullptr) progress.*boost.multiplier = factor;
    progress.*boost.active = true;
    progress.*boost.endDate = end;
    if (MainMenu::instance != nullptr) (MainMenu::instance->*boost.badge)(true);
    if (boost.multiplier == nullptr) AddHeld(progress.vipCounter, 1);
}

void FirebaseInterface::BoostGrantFailed(const Boost& boost) {
    Info(boost.grantFailedLog);
    MainMenu* menu = MainMenu::instance;
    if (menu == nullptr) return;
    if (boost.multiplier == nullptr) {
        menu->ShowHideSubscriptionBadge(false);
    } else {
        menu->ShowHideCoinsSubscriptionBadge(false);
        menu->ShowHideGemsSubscriptionBadge(false);
    }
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
    if (documentId.empty()) {
        services_->mainLoop->Post(engine::ForOwner(*this, [callback] { callback(false); }));
        return;
    }
    const DocumentPath path{boost.collection, documentId};
    db_->Get(path, engine::ForOwner(*this, [this, &boost, path, callback](Result<DocumentSnapshot> read) {
                 if (!read.Ok() || !read.Value().exists) {
                     callback(false);
                     return;
                 }
                 const DocumentFields& fields = read.Value().document.fields;
                 const std::string* text = FieldAs<std::string>(fields, "endDate");
                 const std::optional<LocalTime> end = text != nullptr ? ParseDateText(*text) : std::nullopt;
                 const std::optional<std::int32_t> multiplier =
                     boost.multiplier != nullptr ? IntField(fields, "multiplier") : std::optional<std::int32_t>(0);
                 if (!end || !multiplier) {
                     Error(std::string("App: Firebase: Subscription: Boost document cannot be read, taken as not running: ") +
                           boost.collection + "/" + path.id);
                     callback(false);
                     return;
                 }
                 CloudVariables& progress = *CloudVariables::instance;
                 if (*end > services_->clock->LocalNow()) {
                     Info(boost.validLog);
                     if (boost.multiplier != nullptr) progress.*boost.multiplier = *multiplier;
                     progress.*boost.endDate = *end;
                     progress.*boost.active = true;
                     callback(true);
                 } else {
                     Info(boost.invalidLog);
                     progress.*boost.active = false;
                     callback(false);
                 }
             }));
}

// Presents

struct FirebaseInterface::PresentCollection {
    struct Present {
        std::string id;
        std::int32_t coins = 0;
        std::int32_t gems = 0;
        std::optional<std::int32_t> confirmationNumber = {};
        bool collected = false;  // its "used" mark has been written by this collection
    };
    std::vector<Present> presents;  // in the query's order
    std::size_t unanswered = 0;

    // Amounts that are missing count as none; one that is not a number leaves the present waiting.
    static std::optional<Present> Read(const Document& document) {
        Present present{.id = document.id};
        for (const auto& [field, target] : {std::pair{"coins", &present.coins}, std::pair{"gems", &present.gems}}) {
            if (!document.fields.contains(field)) continue;
            const auto amount = IntField(document.fields, field);
            if (!amount) return std::nullopt;
            *target = *amount;
        }
        if (document.fields.contains("confirmationNumber")) {
            present.confirmationNumber = IntField(document.fields, "confirmationNumber");
            if (!present.confirmationNumber) return std::nullopt;
        }
        return present;
    }
};

void FirebaseInterface::AddPresent(const std::string& user, int coins, int gems, int confirmationNumber) {
    Info("App: League: Present: Add");
    const DocumentFields present{{"coins", std::int32_t{coins}},
                                 {"gems", std::int32_t{gems}},
                                 {"user", user},
                                 {"confirmationNumber", std::int32_t{confirmationNumber}},
                                 {"date", FormatDateText(services_->clock->LocalNow())},
                                 {"used", false}};
    db_->Add(kPresents, present, engine::ForOwner(*this, [this, user](Result<std::string> added) {
                 if (!added.Ok()) return;
                 Info("App: League: Present: Add: Success");
                 StartRoutine(NotifyPlayer(user, "Your Reward Has Landed!",
                                           "Open the game before the universe changes its mind."));
             }));
}

void FirebaseInterface::checkPresents(const std::string& user) {
    Info("App: League: Check presents");
    const DocumentQuery waiting{.collection = kPresents,
                                .conditions = {{"user", user}, {"used", false}},
                                .order = {{"date", SortDirection::Ascending}}};
    db_->Query(waiting, engine::ForOwner(*this, [this](Result<QueryResult> found) {
                   if (!found.Ok()) return;
                   auto collection = std::make_shared<PresentCollection>();
                   for (const Document& document : found.Value().documents) {
                       if (auto present = PresentCollection::Read(document)) {
                           collection->presents.push_back(std::move(*present));
                       } else {
                           Error("App: League: Check presents: Present cannot be read, it keeps waiting: " +
                                 document.id);
                       }
                   }
                   collection->unanswered = collection->presents.size();
                   for (std::size_t i = 0; i < collection->presents.size(); ++i) MarkPresent(collection, i);
               }));
}

// A present counts only once its "used" mark is written, and the mark is written only while it is
// still unused: a present collected elsewhere meanwhile, or whose mark fails, is not credited here.
void FirebaseInterface::MarkPresent(const std::shared_ptr<PresentCollection>& collection, std::size_t index) {
    const DocumentPath path{kPresents, collection->presents[index].id};
    ConditionalWrite mark{.conditions = {WriteCondition::FieldIs(path, "used", false)},
                          .writes = {{.kind = DocumentWrite::Kind::Merge, .path = path, .fields = {{"used", true}}}}};
    db_->Commit(std::move(mark), engine::ForOwner(*this, [this, collection, index](Status marked) {
                    PresentCollection::Present& present = collection->presents[index];
                    present.collected = marked.Ok();
                    if (!marked.Ok())
                        Info("App: League: Check presents: Present not collected: " + present.id + ": " +
                             marked.Error().reason);
                    if (--collection->unanswered == 0) CreditPresents(*collection);
                }));
}

void FirebaseInterface::CreditPresents(const PresentCollection& collection) {
    CloudVariables& progress = *CloudVariables::instance;
    int coins = 0;
    int gems = 0;
    for (const PresentCollection::Present& present : collection.presents) {
        if (!present.collected) continue;
        AddHeld(progress.coins, present.coins);
        AddHeld(coins, present.coins);
        AddHeld(progress.gems, present.gems);
        AddHeld(gems, present.gems);
        if (present.confirmationNumber) {
            progress.confirmationNumber = *present.confirmationNumber;
            progress.updateConfirmationNumber = true;
        }
    }
    Info("App: League: Check presents: Presents calculated: " + std::to_string(coins) + " " + std::to_string(gems));
    if (coins > 0 || gems > 0) {
        if (MainMenu::instance != nullptr) MainMenu::instance->ShowReward(coins, gems, false);
        progress.UpdateCoins();
        progress.UpdateGems();
    }
    if (User::instance != nullptr) User::instance->LoadSaveGameSQL(true);
}

// Referral use

void FirebaseInterface::SetPlayerRefferedBy(const std::string& refferalCode, RefferalCallback callback) {
    Info("App: Refffered By: Add code");
    db_->Get({kRefferalCodes, refferalCode},
             engine::ForOwner(*this, [this, refferalCode, callback](Result<DocumentSnapshot> read) {
                 RefferalAnswer answer{{"success", "Something went wrong"}, {"description", "Please try again"}};
                 const std::string* owner = read.Ok() && read.Value().exists
                                                ? FieldAs<std::string>(read.Value().document.fields, "user")
                                                : nullptr;
                 // The player's own code would pay the bonus twice to the same player.
                 if (!read.Ok() || !read.Value().exists || (owner != nullptr && *owner == PlayerId())) {
                     answer["description"] = "Given code is invalid";
                     callback(answer);
                     return;
                 }
                 const std::string documentId = DocumentId();
                 if (documentId.empty()) {
                     Error("App: Refffered By: no record of the player is loaded");
                     callback(answer);
                     return;
                 }
                 MarkRefferedBy(refferalCode, documentId, callback);
             }));
}

// A player names one inviter for good: a record that already holds a code keeps it, so the bonus
// goes to the friend named first.
void FirebaseInterface::MarkRefferedBy(const std::string& refferalCode, const std::string& documentId,
                                       RefferalCallback callback) {
    const DocumentPath record{kUsers, documentId};
    db_->Get(record, engine::ForOwner(*this, [this, refferalCode, record, callback](Result<DocumentSnapshot> read) {
        RefferalAnswer answer{{"success", "Something went wrong"}, {"description", "Please try again"}};
        if (!read.Ok() || !read.Value().exists) {
            callback(answer);
            return;
        }
        const Document& held = read.Value().document;
        if (IsBlocked(held)) {
            Info("App: Firebase: The record is blocked, nothing is written to it: " + record.id);
            callback(answer);
            return;
        }
        const std::string* stored = FieldAs<std::string>(held.fields, "refferedBy");
        if (stored != nullptr && !stored->empty()) {
            Info("App: Refffered By: Already reffered by " + *stored);
            callback({{"success", "Code already used"},
                      {"description", "You have already entered a friend's referral code."}});
            return;
        }
        // Two devices of one player entering codes at once: only the first write holds.
        ConditionalWrite mark{.writes = {{.kind = DocumentWrite::Kind::Merge,
                                          .path = record,
                                          .fields = {{"refferedBy", refferalCode}}}}};
        mark.conditions.push_back(stored != nullptr
                                      ? WriteCondition::FieldIs(record, "refferedBy", std::string())
                                      : WriteCondition::DocumentExists(record));
        mark.conditions.push_back(WriteCondition::FieldNotTrue(record, "blocked"));
        db_->Commit(std::move(mark), engine::ForOwner(*this, [refferalCode, callback, answer](Status written) mutable {
                        if (written.Ok()) {
                            CloudVariables::instance->refferedBy = refferalCode;
                            answer["success"] = "";
                        }
                        callback(answer);
                    }));
    }));
}

void FirebaseInterface::SendNotificationToRefferalOwner(const std::string& refferalCode, const std::string& title,
                                                        const std::string& message) {
    Info("App: Firebase: Refferal: Send notification to owner");
    db_->Get({kRefferalCodes, refferalCode},
             engine::ForOwner(*this, [this, title, message](Result<DocumentSnapshot> read) {
                 if (!read.Ok()) {
                     Error("App: Firebase: Refferal: Failed to get document: " + read.Error().reason);
                     return;
                 }
                 if (!read.Value().exists) {
                     Info("App: Firebase: Refferal: Document does not exist");
                     return;
                 }
                 const std::string* owner = FieldAs<std::string>(read.Value().document.fields, "user");
                 if (owner == nullptr) {
                     Info("App: Firebase: Refferal: Error user not found");
                     return;
                 }
                 StartRoutine(NotifyPlayer(*owner, title, message));
             }));
}

// The present's id names the code and the referred player, and it is made only while missing, so a
// bonus asked for twice is given once.
void FirebaseInterface::AddRefferalBonus(const std::string& refferalCode, int coins, int gems) {
    db_->Get({kRefferalCodes, refferalCode},
             engine::ForOwner(*this, [this, refferalCode, coins, gems, player = PlayerId(),
                                      title = RefferalTitle(PlayerName())](Result<DocumentSnapshot> read) {
                 if (!read.Ok() || !read.Value().exists) return;
                 const std::string* found = FieldAs<std::string>(read.Value().document.fields, "user");
                 if (found == nullptr) return;
                 const std::string owner = *found;
                 const DocumentPath path{kPresents, refferalCode + "_" + player};
                 ConditionalWrite bonus{
                     .conditions = {WriteCondition::DocumentMissing(path)},
                     .writes = {{.kind = DocumentWrite::Kind::Set,
                                 .path = path,
                                 .fields = {{"coins", std::int32_t{coins}},
                                            {"gems", std::int32_t{gems}},
                                            {"user", owner},
                                            {"date", FormatDateText(services_->clock->LocalNow())},
                                            {"used", false}}}},
                 };
                 db_->Commit(std::move(bonus), engine::ForOwner(*this, [this, owner, title](Status made) {
                                 if (!made.Ok()) {
                                     Info("App: Firebase: Refferal: Bonus not stored: " + made.Error().reason);
                                     return;
                                 }
                                 StartRoutine(NotifyPlayer(owner, title, "Your referral bonus is waiting for you in game!"));
                             }));
             }));
}

// Rights

void FirebaseInterface::CheckAdminRights(const std::string& playerId) {
    if (playerId.empty()) return;
    Info("App: Firebase: Admin rights");
    db_->Get({"admin_android", playerId}, engine::ForOwner(*this, [this, playerId](Result<DocumentSnapshot> read) {
                 const bool admin = read.Ok() && read.Value().exists;
                 Info(admin ? "App: Firebase: Admin rights: Admin" : "App: Firebase: Admin rights: Normal user");
                 if (User::instance != nullptr) User::instance->isAdmin = admin;
                 CheckTestersRights(playerId);
             }));
}

void FirebaseInterface::CheckTestersRights(const std::string& playerId) {
    Info("App: Firebase: Tester rights");
    db_->Get({"tester_android", playerId}, engine::ForOwner(*this, [this](Result<DocumentSnapshot> read) {
                 const bool tester = read.Ok() && read.Value().exists;
                 Info(tester ? "App: Firebase: Tester rights: Tester" : "App: Firebase: Tester rights: Normal user");
                 if (User::instance == nullptr) return;
                 User::instance->isTester = tester;
                 User::instance->isRightsReady = true;
             }));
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

// Season approvals -------------------------------------------------------------------------------

void FirebaseInterface::LoadAgreements() {
    Info("App: Firebase: Agreements: Load agreements");
    updateAgreementsInProgress = true;
    agreementsList = std::vector<std::string>{};
    const int sezon = CloudGameVariables::instance != nullptr ? CloudGameVariables::instance->currentSezon : 0;
    db_->Query({.collection = "agreements" + std::to_string(sezon)},
               engine::ForOwner(*this, [this](Result<QueryResult> found) {
                   if (found.Ok() && agreementsList) {
                       for (const Document& agreement : found.Value().documents)
                           if (agreement.id != "test") agreementsList->push_back(agreement.id);
                   }
                   updateAgreementsInProgress = false;
               }));
}

bool FirebaseInterface::CheckAgreements(const std::string& userId) const {
    return !agreementsList || Extensions::find(*agreementsList, userId);
}

void FirebaseInterface::AcceptAgreements(int index, const std::string& userId) {
    Info("App: League: SaveAgreement: AcceptAgreements: Start");
    const DocumentFields approval{{"date", FormatDateText(services_->clock->LocalNow())}};
    db_->Set({"agreements" + std::to_string(index), userId}, approval,
             engine::ForOwner(*this, [this](Status written) {
                 if (written.Ok()) {
                     Info("App: Firebase: Accept agreements: Success");
                 } else {
                     Error("App: Firebase: Accept agreements: Failed");
                 }
             }));
}

void FirebaseInterface::DeleteAgreements(int index, const std::string& userId) {
    Info("App: League: DeleteAgreements");
    db_->Delete({"agreements" + std::to_string(index), userId}, engine::ForOwner(*this, [this](Status deleted) {
                    if (!deleted.Ok()) Error("App: Firebase: Delete agreements: Failed");
                }));
}

}  // namespace vortello
