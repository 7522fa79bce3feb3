/*
 * Holds the player's session: signing in with the games service, loading and saving progress,
 * connectivity and the player's ranking scores. Loads and saves go to trip_, which reports back
 * through methods such as LoadDataSuccess and LoadDataFailed; these set the flags and the menus.
 * Ranking texts are searched for the player's own row, and the result is left in fields with a
 * raised flag such as updateScore. isCloudDataLoadFailed starts true and LoadDataSuccess clears
 * it; SaveLoadedProgress does nothing while it is set. Awake must run before other code uses the
 * shared instances.
 */
#include "accounts/user.h"

#include <memory>
#include <utility>

#include "accounts/save_log.h"
#include "cloud/firebase_interface.h"
#include "cloud/high_scores.h"
#include "engine/continuation.h"
#include "engine/field_table.h"
#include "engine/input_field.h"
#include "engine/inspector.h"
#include "engine/scene.h"
#include "engine/text.h"
#include "flight/game_manager.h"
#include "flight/request_flags.h"
#include "flight/score_counter.h"
#include "platform/date_text.h"
#include "progress/checked_math.h"
#include "progress/cloud_game_variables.h"
#include "progress/cloud_variables.h"
#include "progress/configuration.h"
#include "progress/menu_controls.h"
#include "progress/notices.h"
#include "progress/save_string.h"

namespace vortello {

// Static, so the once-only notices are shared by whoever sets it: SaveTrip also raises it by class
// name to hold back the "No internet" notice.
bool User::isInternetMessageShown = false;

void User::DeclareFields(engine::FieldTable& fields) {
    fields.Add("isCloudDataLoaded", isCloudDataLoaded);
    fields.Add("isCloudDataLoadFailed", isCloudDataLoadFailed);
    fields.Add("isCloudDataLoadSaveInProgress", isCloudDataLoadSaveInProgress);
    fields.Add("isGameDataLoadInProgress", isGameDataLoadInProgress);
    fields.Add("isMessageShown", isMessageShown);
    fields.Add("isLoginInProgress", isLoginInProgress);
    fields.Add("isAdmin", isAdmin);
    fields.Add("isTester", isTester);
    fields.Add("isRightsReady", isRightsReady);
    fields.Add("internetStatus", internetStatus);
    fields.Add("isInternetMessageShown", isInternetMessageShown);
    fields.Add("userHighScore", userHighScore);
    fields.Add("userHighScoreSezon", userHighScoreSezon);
    fields.Add("userPosition", userPosition);
    fields.Add("userPositionSezon", userPositionSezon);
    fields.Add("updateScore", updateScore);
    fields.Add("updateScoreFailed", updateScoreFailed);
    fields.Add("updateScoreFailedMessage", updateScoreFailedMessage);
    fields.Add("updateScoreInProgress", updateScoreInProgress);
    fields.Add("getHighScore", getHighScore);
    fields.Add("scoreCounterScriptInitialized", scoreCounterScriptInitialized);
    // scoresObj refers to a component, while the table is given the object holding it, so the
    // reference is worked out at each read; no loader gives a null reference.
    fields.AddReadOnly("scoresObj", [this] {
        return engine::FieldValue(engine::MakeReference(scoresObj ? &scoresObj->Object() : nullptr));
    });
    fields.Add("userMenu", userMenu);
    fields.Add("googlePlayGamesLogInObj", googlePlayGamesLogInObj);
    fields.Add("appleLinkGameCenterObj", appleLinkGameCenterObj);
    fields.Add("facebookLogInObjUserMenu", facebookLogInObjUserMenu);
    fields.Add("facebookLogOutObjUserMenu", facebookLogOutObjUserMenu);
    fields.Add("loadingObject", loadingObject);
    fields.Add("appleLogInObj", appleLogInObj);
    fields.Add("appleLogInObjUserMenu", appleLogInObjUserMenu);
    fields.Add("appleLogOutObjUserMenu", appleLogOutObjUserMenu);
    fields.Add("facebookLogInObj", facebookLogInObj);
    fields.Add("facebookLogOutObj", facebookLogOutObj);
    fields.Add("appleLogOutObj", appleLogOutObj);
    fields.Add("bugSendButton", bugSendButton);
    fields.Add("rewardPanelPremium", rewardPanelPremium);
    // The games service's access code: shown on request only, never written to a log line.
    fields.Add("token", token);
    // The reader keeps a reference to the member handle, not a copy, so a later read sees its
    // current target. Only members may be passed; a temporary would be gone by the time of the
    // read.
    const auto inputField = [](const engine::Handle<engine::InputField>& field) {
        return [&field] { return engine::FieldValue(engine::MakeReference(field ? &field->Object() : nullptr)); };
    };
    fields.AddReadOnly("emailInputField", inputField(emailInputField));
    fields.AddReadOnly("bugInputField", inputField(bugInputField));
    fields.AddReadOnly("giftInputFields", inputField(giftInputFields));
}

void User::ListMethods(engine::MethodList& methods) {
    methods.AddWithResult("GetUserId", [this] { return engine::FieldValue(GetUserId()); });
    methods.AddWithResult("GetUserName", [this] { return engine::FieldValue(GetUserName()); });
    methods.AddWithResult("IsUserAuthenticated",
                          [this] { return engine::FieldValue(IsUserAuthenticated()); });
    methods.AddWithResult("IsInternetAvailable",
                          [this] { return engine::FieldValue(IsInternetAvailable()); });
    methods.AddWithResult("GetLog", [this] { return engine::FieldValue(GetLog()); });
    methods.Add("GetHighScore", [this] { GetHighScore(); });
    methods.Add("LoadGameData", [this] { LoadGameData(); });
    methods.Add("InGameUserLogin", [this] { InGameUserLogin(); });
    methods.Add("GooglePlayGamesManualLogIn", [this] { GooglePlayGamesManualLogIn(); });
    methods.AddWithArguments("LoadSaveGameSQL", 1, [this](const engine::FieldArray& args) {
        if (const auto saving = args[0].AsBool()) LoadSaveGameSQL(*saving);
        return std::optional<engine::FieldValue>{};
    });
    ListFormMethods(methods);
    ListSessionMethods(methods);
}

void User::ListSessionMethods(engine::MethodList& methods) {
    using engine::IntArgument;
    using engine::TextArgument;
    methods.AddWithResult("IsAppOwner", [this] { return engine::FieldValue(IsAppOwner()); });
    methods.Add("LoginToGameCenter", [this] { LoginToGameCenter(); });
    methods.Add("InGameLoginSuccess", [this] { InGameLoginSuccess(); });
    methods.AddWithArguments("InGameLoginFailed", 0, [this](const engine::FieldArray& args) {
        InGameLoginFailed(engine::BoolArgument(args, 0).value_or(false));
        return std::optional<engine::FieldValue>{};
    });
    methods.Add("SaveDataSuccess", [this] { SaveDataSuccess(); });
    methods.Add("SaveDataFailed", [this] { SaveDataFailed(); });
    methods.Add("LoadDataNeeded", [this] { LoadDataNeeded(); });
    methods.Add("LoadDataFailed", [this] { LoadDataFailed(); });
    methods.AddWithArguments("CreateLog", 1, [this](const engine::FieldArray& args) {
        if (const std::string* save = TextArgument(args, 0)) CreateLog(*save);
        return std::optional<engine::FieldValue>{};
    });
    methods.AddWithArguments("SaveHighScore", 2, [this](const engine::FieldArray& args) {
        const std::string* id = TextArgument(args, 0);
        // Runs only when both arguments convert; a bad id or score is ignored without a message.
        if (const auto score = IntArgument(args, 1); id != nullptr && score) SaveHighScore(*id, *score);
        return std::optional<engine::FieldValue>{};
    });
    methods.AddWithArguments("SaveGameSQLTask", 2, [this](const engine::FieldArray& args) {
        const std::string* id = TextArgument(args, 0);
        if (const std::string* save = TextArgument(args, 1); id != nullptr && save != nullptr)
            SaveGameSQLTask(*id, *save);
        return std::optional<engine::FieldValue>{};
    });
    // Another player's record, looked up as the owner panel does; what was read is logged by size.
    methods.AddWithArguments("LoadGame", 1, [this](const engine::FieldArray& args) {
        const std::string* id = TextArgument(args, 0);
        if (id == nullptr) return std::optional<engine::FieldValue>{};
        LoadGame(*id,
                 [this](const std::string& userId, const std::string& saveData, engine::GameObject*, HighScores*, int) {
                     Info("App: Inspector: LoadGame: " + userId + ": " + std::to_string(saveData.size()) +
                          " characters");
                     // False keeps HandRecordOn from calling LoadDataSuccess, so a foreign record
                     // does not mark the player's own as loaded.
                     return false;
                 },
                 nullptr, nullptr, nullptr, 0, engine::BoolArgument(args, 1).value_or(true));
        return std::optional<engine::FieldValue>{};
    });
    // Registers one ranking callback. The inner lambda copies the member pointer, as the
    // parameters of this helper are gone when the method is called later.
    const auto ranking = [this, &methods](const char* name, void (User::*callback)(int, const std::string&)) {
        methods.AddWithArguments(name, 2, [this, callback](const engine::FieldArray& args) {
            const auto index = IntArgument(args, 0);
            if (const std::string* data = TextArgument(args, 1); index && data != nullptr) (this->*callback)(*index, *data);
            return std::optional<engine::FieldValue>{};
        });
    };
    ranking("GetHighScoreCallback", &User::GetHighScoreCallback);
    ranking("GetHighScoreSezonCallback", &User::GetHighScoreSezonCallback);
    ranking("InitializeHighScoreCallback", &User::InitializeHighScoreCallback);
}

void User::Awake() {
    Info("App: User: Awake!");
    // One object serves under two shared types: code that needs only saves reaches it as
    // ProgressSaves. OnDestroy has to release both.
    engine::SharedInstance<User>::ClaimInstance(this);
    engine::SharedInstance<ProgressSaves>::ClaimInstance(this);
    // The sign-in and link objects stay hidden until an answer decides which to show; objects not
    // set are passed over by SetShown.
    for (engine::GameObject* object :
         {facebookLogInObj, facebookLogOutObj, appleLogInObj, googlePlayGamesLogInObj, userMenu,
          facebookLogInObjUserMenu, facebookLogOutObjUserMenu, appleLogInObjUserMenu, appleLogOutObjUserMenu})
        SetShown(object, false);
    // The device counts as online until the first probe has answered.
    internetStatus = true;
}

void User::Start() {
    Info("App: User: Start!");
    FirebaseInterface* backend = FirebaseInterface::instance;
    const bool initialized = backend != nullptr && backend->isInitialized;
    const bool gameDataLoaded =
        CloudGameVariables::instance != nullptr && CloudGameVariables::instance->isGameDataLoaded;
    if (initialized && !gameDataLoaded && !isCloudDataLoadSaveInProgress && !isGameDataLoadInProgress)
        LoadGameData();

    updateScoreFailedMessage = "";
    userHighScore = userHighScoreSezon = userPosition = userPositionSezon = 0;
    updateScore = updateScoreInProgress = updateScoreFailed = getHighScore = isCloudDataLoaded = false;
    // No record has been read yet, which counts as failed so that SaveLoadedProgress cannot write
    // progress that was never loaded over the stored record.
    isCloudDataLoadFailed = true;
    isCloudDataLoadSaveInProgress = isGameDataLoadInProgress = scoreCounterScriptInitialized =
        isMessageShown = false;
    isLoginInProgress = true;
    isAdmin = isTester = isRightsReady = false;
    isInternetMessageShown = false;

    Info("App: Initialize login platoform");
    if (!services_->gamesService->IsPresent())
        Error("App: Login platform: the games service is not present on this device");

    if (initialized && !IsUserAuthenticated()) {
        Info("App: Login start before");
        InGameUserLogin();
    } else {
        // Reached when the player is signed in already or the backend is not initialized; no
        // sign-in attempt was made, and the flag set above has to be dropped again.
        Info("App: Login failed");
        isLoginInProgress = false;
    }
}

void User::OnDestroy() {
    engine::SharedInstance<User>::ReleaseInstance(this);
    engine::SharedInstance<ProgressSaves>::ReleaseInstance(this);
}

// Identity ---------------------------------------------------------------------------------------

std::string User::GetUserId() const {
    // Gives the id the service holds whether or not the player is signed in; IsUserAuthenticated
    // decides if it may be used for a record.
    const GamesService& games = *services_->gamesService;
    return games.IsPresent() ? games.LocalUser().id : "";
}

std::string User::GetUserName() const {
    const GamesService& games = *services_->gamesService;
    const std::string name = games.IsPresent() ? games.LocalUser().name : "";
    // Only an admin without a name gets the replacement; another nameless player keeps an empty
    // name.
    return isAdmin && name.empty() ? "TestUser" : name;
}

bool User::IsUserAuthenticated() const {
    const GamesService& games = *services_->gamesService;
    if (!games.IsPresent()) return false;
    const GamesPlayer& player = games.LocalUser();
    // The service's own flag is not enough: a player with an empty id or the id "1000" counts as
    // signed out, so Save and LoadOwn do nothing for such an id.
    return player.authenticated && player.id != "1000" && !player.id.empty();
}

// Sign-in ----------------------------------------------------------------------------------------

void User::InGameUserLogin() {
    Info("App: Login start");
    isLoginInProgress = true;
    if (!services_->gamesService->IsPresent()) {
        // Reported through the normal answer path, so that the failure is handled and
        // isLoginInProgress is cleared as after a real refusal.
        OnSignInAnswer(SignInStatus::InternalError, true);
        return;
    }
    services_->gamesService->Authenticate(
        false, engine::ForOwner(*this, [this](SignInStatus status) { OnSignInAnswer(status, true); }));
}

// Differs from InGameUserLogin in the flag given to Authenticate and in answering with silent off,
// which makes OnSignInAnswer finish without asking for a server code; token keeps its former
// value.
void User::GooglePlayGamesManualLogIn() {
    isLoginInProgress = true;
    if (!services_->gamesService->IsPresent()) {
        OnSignInAnswer(SignInStatus::InternalError, false);
        return;
    }
    services_->gamesService->Authenticate(
        true, engine::ForOwner(*this, [this](SignInStatus status) { OnSignInAnswer(status, false); }));
}

// Ends a sign-in in one of three ways: failure, manual success at once, or silent success after a
// further request for the server code. isLoginInProgress stays true through that request and is
// cleared in its callback.
void User::OnSignInAnswer(SignInStatus status, bool silent) {
    if (status != SignInStatus::Success) {
        if (silent) Info("App: Login: Login Failed: " + std::string(SignInStatusName(status)));
        InGameLoginFailed(false);
        isLoginInProgress = false;
        return;
    }
    if (!silent) {
        InGameLoginSuccess();
        isLoginInProgress = false;
        return;
    }
    Info("App: Login: Logged in successfully");
    services_->gamesService->RequestServerSideAccess(true,
                                                     engine::ForOwner(*this, [this](const std::string& code) {
                                                         Info("App: Login: Authorization code received");
                                                         token = code;
                                                         InGameLoginSuccess();
                                                         isLoginInProgress = false;
                                                     }));
}

void User::InGameLoginSuccess() {
    Info("App: Login success");
    // Lets a later failed sign-in show its notice again.
    isMessageShown = false;
    // Signing in does not load a record. Until one has been loaded, SaveLoadedProgress must not
    // save, even if an earlier load had succeeded.
    isCloudDataLoadFailed = true;
    SetShown(googlePlayGamesLogInObj, false);
    SetShown(appleLinkGameCenterObj, false);
    if (Notices::instance != nullptr) Notices::instance->HideMessage();
    GetHighScore();
}

void User::InGameLoginFailed(bool) {
    // Further failures change nothing until the flag is reset, as InGameLoginSuccess does, so
    // repeated attempts show one notice.
    if (isMessageShown) return;
    SetShown(googlePlayGamesLogInObj, true);
    SetShown(appleLinkGameCenterObj, false);
    if (MenuControls::instance != nullptr) MenuControls::instance->DisableEnableLoginOptions(false);
    if (Notices::instance != nullptr) Notices::instance->ShowMessage("Login failed", "Your progress will not be saved.");
    isMessageShown = true;
}

// Loading a record -------------------------------------------------------------------------------

void User::LoadGameData() {
    isCloudDataLoadSaveInProgress = true;
    isGameDataLoadInProgress = true;
    // Captures nothing and looks the instance up when the answer comes, because CloudGameVariables
    // may not exist then; without it the record is dropped and false is returned.
    LoadCallBack gameData = [](const std::string& userId, const std::string& saveData,
                               engine::GameObject* panel, HighScores*, int index) {
        CloudGameVariables* variables = CloudGameVariables::instance;
        return variables != nullptr && variables->LoadGameDataCallback(userId, saveData, panel, index);
    };
    trip_.Load(*this,
               {.userId = Configuration::Deployment().GAME_SAVE_NAME,
                .callBack = std::move(gameData),
                .nothingFound =
                    [] {
                        if (CloudGameVariables::instance != nullptr)
                            CloudGameVariables::instance->NoRecordFound();
                    }},
               false);
}

void User::LoadGame(const std::string& userId, LoadCallBack callBack, engine::GameObject* loadingIndicator,
                    engine::GameObject* panel, HighScores* scores, int index, bool inverse) {
    // The sign-in is checked here, so Load gets false and does not check again. The raw pointers
    // turn into handles inside the request, which waits for the database.
    if (!IsUserAuthenticated()) return;
    trip_.Load(*this,
               {.userId = userId,
                .callBack = std::move(callBack),
                .loadingIndicator = loadingIndicator,
                .panel = panel,
                .scores = scores,
                .index = index,
                .inverse = inverse},
               false);
}

// A blocked record is never applied nor saved over; every reload ends here again.
void User::Blocked() {
    LoadDataFailed();
    if (MenuControls::instance != nullptr) MenuControls::instance->ShowBlockedPanel();
    isInternetMessageShown = true;
}

void User::ClearLoadFlags() {
    isCloudDataLoadSaveInProgress = false;
    isGameDataLoadInProgress = false;
}

bool User::LoadDataMainCallback(const std::string& userId, const std::string& saveData) {
    // Answers true even when the save could not be read, since ApplyOwnRecord treats that case as
    // playing on.
    return trip_.ApplyOwnRecord(*this, userId, saveData);
}

void User::LoadDataSuccess() {
    if (MenuControls::instance != nullptr) MenuControls::instance->DisableEnableSaveOptions(true);
    // Rearms the notice in LoadDataFailed, so the next loss of connection is announced again.
    isInternetMessageShown = false;
    CloudVariables& progress = *CloudVariables::instance;
    progress.ShowShopObjects();
    progress.UpdateCoins();
    progress.UpdateGems();
    isCloudDataLoaded = true;
    isCloudDataLoadFailed = false;
    const bool linked = !progress.facebookId.empty();
    SetShown(facebookLogInObjUserMenu, !linked);
    SetShown(facebookLogOutObjUserMenu, linked);
    if (FirebaseInterface::instance != nullptr)
        FirebaseInterface::instance->checkPresents(progress.androidId);
    // Called for its side effect: it may start a probe, and the answer is not used here.
    IsInternetAvailable();
    SetShown(loadingObject, false);
    Info("App: Save data: Read success");
}

void User::LoadDataFailed() {
    // Only the notice and the menu switch are held to once; the flags below are set on every
    // failure.
    if (!isInternetMessageShown) {
        if (MenuControls::instance != nullptr) MenuControls::instance->DisableEnableSaveOptions(false);
        if (Notices::instance != nullptr)
            Notices::instance->ShowMessage("No internet", "Check your internet connection to play!");
        isInternetMessageShown = true;
    }
    SetShown(loadingObject, false);
    isCloudDataLoaded = false;
    isCloudDataLoadFailed = true;
    Info("App: Save data: Read failed");
}

// Saving -----------------------------------------------------------------------------------------

void User::LoadSaveGameSQL(bool saving) {
    if (saving) {
        trip_.Save(*this);
    } else {
        trip_.LoadOwn(*this);
    }
}

void User::SaveLoadedProgress() {
    // Guards the stored record: progress that did not come from a successful load is not written
    // over it. LoadSaveGameSQL(true) called directly has no such guard.
    if (!isCloudDataLoadFailed) LoadSaveGameSQL(true);
}

void User::SaveGameSQLTask(const std::string& userId, const std::string& saveData) {
    trip_.Write(*this, userId, saveData);
}

void User::SaveDataSuccess() {
    // Ends a creation under way and drops the unreadable save, which the write has stored by now.
    trip_.OnWritten();
    if (CloudVariables::instance != nullptr) CloudVariables::instance->ShowShopObjects();
    Info("App: Save data: Save to SQL success");
}

// The progress stays in memory and goes out with the next save.
void User::SaveDataFailed() {
    trip_.OnWriteFailed();
}

void User::NewRecordFailed() {
    // Clears the load flags too, since OnSaveLookUp leaves them set while it waits for the new
    // record.
    trip_.OnWriteFailed();
    ClearLoadFlags();
}

// After a write of a record that was merged or newly made: the menus must show what is stored now.
void User::LoadDataNeeded() {
    Info("App: Save data: Merge requested - load data is needed - Start");
    if (RequestFlags::instance != nullptr) RequestFlags::instance->disableSaveOptions = true;
    Info("App: Save data: Merge requested - load data is needed - Middle");
    // Marks the record as not loaded, so SaveLoadedProgress stays quiet until the stored record
    // has been read again, and frees the in-progress flags for that load.
    isCloudDataLoaded = false;
    isCloudDataLoadFailed = true;
    ClearLoadFlags();
    Info("App: Save data: Merge requested - load data is needed - End");
}

// Save log ---------------------------------------------------------------------------------------

void User::CreateLog(const std::string& save) {
    SaveLog(*services_->settings, *services_->log).Add(save);
}

std::string User::GetLog() const {
    return SaveLog(*services_->settings, *services_->log).Text();
}

// Connectivity -----------------------------------------------------------------------------------

bool User::IsInternetAvailable() {
    // Answers at once from what is known and does not wait: an unreachable network says no, and
    // otherwise the last probe's result is given while a new one runs. After a change one call can
    // therefore still return the old status.
    if (services_->webRequests->Reachability() == NetworkReachability::NotReachable) return false;
    // Without a probe address the network's reachability alone decides.
    if (Configuration::Deployment().CONNECTIVITY_PROBE_ADDRESS.empty()) return true;
    // One probe at a time: its answer serves every call made meanwhile.
    if (!probeRunning_) {
        probeRunning_ = true;
        StartRoutine(ConnectivityProbe());
    }
    return internetStatus;
}

engine::Routine User::ConnectivityProbe() {
    // Shared with the callback, so the answer has a place to go even if this routine is gone
    // before it arrives.
    auto answer = std::make_shared<std::optional<Result<int>>>();
    services_->webRequests->Head(
        Configuration::Deployment().CONNECTIVITY_PROBE_ADDRESS, kProbeTimeout,
        engine::ForOwner(*this, [answer](Result<int> status) { answer->emplace(std::move(status)); }));
    while (!answer->has_value()) co_await engine::NextFrame();
    probeRunning_ = false;
    // An Ok answer means online whatever the status number in it; the number is not examined.
    internetStatus = (*answer)->Ok();
    if (!internetStatus && RequestFlags::instance != nullptr)
        RequestFlags::instance->internetConnectionProblem = true;
}

// Scores -----------------------------------------------------------------------------------------

void User::GetHighScore() {
    // Asks for the scores indirectly: for a signed-in player it only raises getHighScore,
    // otherwise it leaves the failure text and flag. The label is touched only once the score
    // counter is known to be set up.
    ScoreCounter* counter = ScoreCounter::instance;
    if (scoreCounterScriptInitialized && counter != nullptr && counter->positionMenu != nullptr) {
        counter->positionMenu->colourPreset = counter->normal;
        counter->positionMenu->fontSize = 60;
        counter->positionMenu->text = "Connecting...";
    }
    if (IsUserAuthenticated() && !GetUserId().empty()) {
        getHighScore = true;
        return;
    }
    updateScoreFailedMessage = "Log-in\nto save score";
    updateScoreFailed = true;
    userPosition = 0;
    userPositionSezon = 0;
    Info("App: Get Score: User not logged-in");
}

HighScores& User::NewScoresLoader() {
    // One loader at a time: the old object goes first, and with it the table OwnRankingRow would
    // read.
    if (HighScores* previous = scoresObj.Get()) World().Destroy(previous->Object());
    engine::GameObject& holder = World().CreateObject("ScoresObj");
    HighScores& loader = holder.AddComponent<HighScores>(services_);
    scoresObj = &loader;
    return loader;
}

// The player's entry in a ranking text, looked for here; nothing is looked for without a player or a
// table to show it in.
std::optional<HighScores::UserEntry> User::SearchOwnEntry(const std::string& data) const {
    const std::string id = GetUserId();
    if (id.empty() || scoresObj.Get() == nullptr) return std::nullopt;
    return HighScores::FindUserScore(id, data, *services_->log);
}

// Builds a callback that does SearchOwnEntry's work in the background and then passes the result
// to Answer. The id is read before the job starts, so the worker touches neither the session nor
// the table, just its own copies and the log.
ScoresCallBack User::OwnEntryReader(RankingAnswer ranking) {
    return engine::ForOwner(*this, [this, ranking](int, std::string data) {
        const std::string id = scoresObj.Get() != nullptr ? GetUserId() : std::string();
        // Filled by the worker and read by the continuation after it, so both hold it.
        auto found = std::make_shared<std::optional<HighScores::UserEntry>>();
        Log& log = *services_->log;
        services_->backgroundWork->Run(
            [found, id, data = std::move(data), &log]() mutable {
                // An empty id skips the search but still reaches Answer, which clears
                // updateScoreInProgress.
                if (!id.empty()) *found = HighScores::FindUserScore(id, data, log);
                // Swapping with an empty string gives the memory of the ranking text back here;
                // clear() may keep it allocated.
                std::string().swap(data);
            },
            engine::ForOwner(*this, [this, ranking, found] { Answer(ranking, *found); }));
    });
}

void User::Answer(RankingAnswer ranking, const std::optional<HighScores::UserEntry>& found) {
    if (ranking == RankingAnswer::Initial) {
        OnInitialAnswer(found);
    } else {
        OnRankingAnswer(ranking, found);
    }
}

// The player's row of a ranking: place and best score.
std::optional<std::pair<std::int64_t, std::int64_t>> User::OwnRankingRow(
    const std::optional<HighScores::UserEntry>& found) {
    // The order matters: UseUserScore has to accept the entry before the first row of the table is
    // read. A missing table, a refused entry and an empty row all give no value.
    HighScores* table = scoresObj.Get();
    if (table == nullptr || !table->UseUserScore(found)) return std::nullopt;
    const auto& row = table->scoresTable.front();
    if (!row) return std::nullopt;
    // Place first, score second; the readers below unpack it by that order.
    return std::pair<std::int64_t, std::int64_t>{row->position, row->score};
}

void User::GetHighScoreCallback(int, const std::string& data) {
    OnRankingAnswer(RankingAnswer::AllTime, SearchOwnEntry(data));
}

void User::GetHighScoreSezonCallback(int, const std::string& data) {
    OnRankingAnswer(RankingAnswer::Season, SearchOwnEntry(data));
}

void User::OnRankingAnswer(RankingAnswer ranking, const std::optional<HighScores::UserEntry>& found) {
    if (GetUserId().empty()) {
        updateScoreFailedMessage = "Log-in\nto save score";
        updateScoreFailed = true;
        userPosition = 0;
        // Every way out of this method clears the flag; one left set would look like a request
        // still running.
        updateScoreInProgress = false;
        return;
    }
    if (const auto row = OwnRankingRow(found)) {
        Info("App: Get High Score: User score is found");
        // A row of place 12 and score 5400 arrives as {12, 5400}, so the score is taken from
        // second and the place from first.
        if (ranking == RankingAnswer::AllTime) {
            userHighScore = row->second;
            userPosition = row->first;
        } else {
            userHighScoreSezon = row->second;
            userPositionSezon = row->first;
        }
        updateScore = true;
        if (GameManager::instance != nullptr) GameManager::instance->updateScore = true;
        Info("App: Get High Score: User score is found: End");
        updateScoreInProgress = false;
        return;
    }
    Info("App: Get High Score: User score is not found");
    updateScoreFailedMessage = "No saved scores yet";
    // Not being in the ranking is reported as a failed update with its own text. The place falls
    // to 0, while the best score already held is kept.
    updateScoreFailed = true;
    (ranking == RankingAnswer::AllTime ? userPosition : userPositionSezon) = 0;
    updateScoreInProgress = false;
}

void User::InitializeHighScoreCallback(int, const std::string& data) {
    OnInitialAnswer(SearchOwnEntry(data));
}

void User::OnInitialAnswer(const std::optional<HighScores::UserEntry>& found) {
    if (!GetUserId().empty()) {
        const auto row = OwnRankingRow(found);
        if (row) {
            Info("App: Initialize High Score: User score is found");
            userHighScore = row->second;
            userPosition = row->first;
        } else {
            Info("App: Initialize High Score: User score is not found");
        }
        // A player without a row gets 0, not the value left in userHighScore from before; the 0
        // also replaces the score in the local settings.
        const std::int64_t best = row ? userHighScore : 0;
        if (ScoreCounter* counter = ScoreCounter::instance) {
            if (counter->highScore != nullptr)
                counter->highScore->text = "World score: " + std::to_string(best);
            counter->highScoureCount = static_cast<float>(best);
        }
        services_->settings->SetFloat(ScoreCounter::kHighScoreKey, static_cast<float>(best));
        if (row) Info("App: Initialize High Score: User score is found: End");
    }
    updateScoreInProgress = false;
}

void User::SaveHighScore(const std::string&, int score) {
    CreateLog("OnlineScore|" + CloudVariables::instance->EncryptString(Configuration::SaveEncryptionKey(),
                                                                       ScoreRecord(score)));
    FirebaseInterface& backend = *FirebaseInterface::instance;
    // Read once, so that both entries carry the same time.
    const LocalTime now = services_->clock->LocalNow();
    backend.SaveHighScore(score, 0, now);
    Info("App: User: Save high score: First save");
    const int season =
        CloudGameVariables::instance != nullptr ? CloudGameVariables::instance->currentSezon : 0;
    // With season 3, a score of 1200 goes out twice, as (1200, 0) and (1200, 3); with season 0 or
    // no CloudGameVariables only the first is sent.
    if (season > 0) {
        backend.SaveHighScore(score, season, now);
        Info("App: User: Save high score: Second save");
    }
}

// player id | score | season start | season end | 0
std::string User::ScoreRecord(int score) const {
    const CloudGameVariables* variables = CloudGameVariables::instance;
    const int season = variables != nullptr ? variables->currentSezon : 0;
    const auto dateOf = [season](const std::vector<LocalTime>& dates) {
        // The season number is the index itself, so a season past the list leaves the date empty:
        // player p7 with score 1200 in season 2, with two dates in each list, gives p7|1200|||0.
        return season >= 0 && static_cast<std::size_t>(season) < dates.size() ? FormatDateText(dates[season])
                                                                              : std::string();
    };
    const std::string start = variables != nullptr ? dateOf(variables->startDates) : "";
    const std::string end = variables != nullptr ? dateOf(variables->endDates) : "";
    return GetUserId() + "|" + std::to_string(score) + "|" + start + "|" + end + "|0";
}

// Helpers ----------------------------------------------------------------------------------------

void User::SetShown(engine::GameObject* object, bool shown) const {
    // Lets callers pass objects that were not set; those are skipped.
    if (object != nullptr) object->SetActive(shown);
}

void User::Info(std::string_view line) const {
    services_->log->Info(line);
}

void User::Error(std::string_view line) const {
    services_->log->Error(line);
}

}  // namespace vortello
