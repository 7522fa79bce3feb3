#include "accounts/user.h"

#include "engine/inspector.h"
#include "engine/text.h"
#include "flight/score_counter.h"

namespace vortello {

void User::ListFields(engine::FieldList& fields) {
    fields.Add("internetStatus", internetStatus);
    fields.Add("isCloudDataLoadFailed", isCloudDataLoadFailed);
    fields.Add("updateScore", updateScore);
    fields.Add("updateScoreFailed", updateScoreFailed);
    fields.Add("updateScoreFailedMessage", updateScoreFailedMessage);
    fields.Add("updateScoreInProgress", updateScoreInProgress);
    fields.Add("getHighScore", getHighScore);
    fields.Add("scoreCounterScriptInitialized", scoreCounterScriptInitialized);
    fields.Add("userPosition", userPosition);
    fields.Add("userPositionSezon", userPositionSezon);
    fields.Add("userHighScore", userHighScore);
}

void User::ListMethods(engine::MethodList& methods) {
    methods.AddWithResult("GetUserId", [this] { return engine::FieldValue(GetUserId()); });
    methods.AddWithResult("IsUserAuthenticated",
                          [this] { return engine::FieldValue(IsUserAuthenticated()); });
    methods.AddWithResult("IsInternetAvailable",
                          [this] { return engine::FieldValue(IsInternetAvailable()); });
    methods.Add("GetHighScore", [this] { GetHighScore(); });
}

void User::Awake() {
    if (services_ != nullptr && services_->log != nullptr) services_->log->Info("App: User: Awake!");
    instance = this;
    internetStatus = true;
}

void User::OnDestroy() {
    if (instance == this) instance = nullptr;
}

bool User::IsUserAuthenticated() const {
    const std::string id = GetUserId();
    return !id.empty() && id != "1000";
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

void User::LoadSaveGameSQL(bool) {
    ++saveRequests;
    // Not signed in: neither loading nor saving does anything.
}

}  // namespace vortello
