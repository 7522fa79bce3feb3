#include "accounts/user.h"

#include "engine/inspector.h"
#include "engine/text.h"
#include "flight/request_flags.h"
#include "flight/score_counter.h"
#include "progress/cloud_variables.h"

namespace vortello {

void User::ListFields(engine::FieldList& fields) {
    fields.Add("internetStatus", internetStatus);
    fields.Add("isCloudDataLoadFailed", isCloudDataLoadFailed);
    fields.Add("isCloudDataLoaded", isCloudDataLoaded);
    fields.Add("isCloudDataLoadSaveInProgress", isCloudDataLoadSaveInProgress);
    fields.Add("isGameDataLoadInProgress", isGameDataLoadInProgress);
    fields.Add("isMessageShown", isMessageShown);
    fields.Add("isLoginInProgress", isLoginInProgress);
    fields.Add("isAdmin", isAdmin);
    fields.Add("isTester", isTester);
    fields.Add("isRightsReady", isRightsReady);
    fields.Add("updateScore", updateScore);
    fields.Add("updateScoreFailed", updateScoreFailed);
    fields.Add("updateScoreFailedMessage", updateScoreFailedMessage);
    fields.Add("updateScoreInProgress", updateScoreInProgress);
    fields.Add("getHighScore", getHighScore);
    fields.Add("scoreCounterScriptInitialized", scoreCounterScriptInitialized);
    fields.Add("userPosition", userPosition);
    fields.Add("userPositionSezon", userPositionSezon);
    fields.Add("userHighScore", userHighScore);
    fields.Add("localUserId", localUserId);
    fields.Add("localUserAuthenticated", localUserAuthenticated);
    fields.Add("localUserName", localUserName);
}

void User::ListMethods(engine::MethodList& methods) {
    methods.AddWithResult("GetUserId", [this] { return engine::FieldValue(GetUserId()); });
    methods.AddWithResult("IsUserAuthenticated",
                          [this] { return engine::FieldValue(IsUserAuthenticated()); });
    methods.AddWithResult("IsInternetAvailable",
                          [this] { return engine::FieldValue(IsInternetAvailable()); });
    methods.Add("GetHighScore", [this] { GetHighScore(); });
    methods.Add("LoadGameData", [this] { LoadGameData(); });
    methods.Add("InGameUserLogin", [this] { InGameUserLogin(); });
}

void User::Awake() {
    if (services_ != nullptr && services_->log != nullptr) services_->log->Info("App: User: Awake!");
    ClaimInstance(this);
    internetStatus = true;
}

void User::OnDestroy() {
    ReleaseInstance(this);
}

bool User::IsUserAuthenticated() const {
    const std::string id = GetUserId();
    return localUserAuthenticated && !id.empty() && id != "1000";
}

std::string User::GetUserName() const {
    return isAdmin && localUserName.empty() ? "TestUser" : localUserName;
}

void User::SaveDataSuccess() {
    if (CloudVariables::instance != nullptr) CloudVariables::instance->ShowShopObjects();
    Info("App: Save data: Save to SQL success");
}

// After a write of a record that was merged or newly made: the menus must show what is stored now.
void User::LoadDataNeeded() {
    Info("App: Save data: Merge requested - load data is needed - Start");
    if (RequestFlags::instance != nullptr) RequestFlags::instance->disableSaveOptions = true;
    Info("App: Save data: Merge requested - load data is needed - Middle");
    isCloudDataLoaded = false;
    isCloudDataLoadFailed = true;
    isCloudDataLoadSaveInProgress = false;
    isGameDataLoadInProgress = false;
    Info("App: Save data: Merge requested - load data is needed - End");
}

void User::Info(std::string_view line) const {
    if (services_ != nullptr && services_->log != nullptr) services_->log->Info(line);
}

void User::SaveHighScore(const std::string&, int) {}

void User::GetHighScore() {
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
    if (services_ != nullptr && services_->log != nullptr)
        services_->log->Info("App: Get Score: User not logged-in");
}

void User::LoadSaveGameSQL(bool saving) {
    if (saving) {
        ++saveRequests;
        return;
    }
    ++loadRequests;
    if (!IsUserAuthenticated()) return;
    // No cloud answers yet, so the load stays in progress.
    isCloudDataLoadSaveInProgress = true;
    isGameDataLoadInProgress = true;
}

void User::LoadGameData() {
    ++gameDataRequests;
    // No cloud answers yet, so the load stays in progress.
    isCloudDataLoadSaveInProgress = true;
    isGameDataLoadInProgress = true;
}

void User::InGameUserLogin() {
    if (services_ != nullptr && services_->log != nullptr) services_->log->Info("App: Login start");
    ++loginRequests;
    // No games service answers yet, so the sign-in stays in progress.
    isLoginInProgress = true;
}

}  // namespace vortello
