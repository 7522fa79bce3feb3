#pragma once

#include <string>
#include <string_view>

#include "engine/component.h"
#include "engine/shared_instance.h"
#include "platform/services.h"

namespace vortello {

// The player's session. Minimal for now: no games service is connected, so nobody signs in unless
// localUserId and localUserAuthenticated are set by hand; saves are skipped, loads and sign-ins are
// only requested, and without sign-in the score exchange fails at once with the sign-in text.
class User : public engine::ComponentOf<User>, public engine::SharedInstance<User> {
public:
    explicit User(Services* services) : services_(services) {}

    std::string_view TypeName() const override { return "User"; }
    void ListFields(engine::FieldList& fields) override;
    void ListMethods(engine::MethodList& methods) override;
    void Awake() override;
    void OnDestroy() override;


    std::string GetUserId() const { return localUserId; }
    // The local user's display name; an administrator without one is "TestUser".
    std::string GetUserName() const;
    bool IsUserAuthenticated() const;
    // No reachability or probe yet: the last probe's answer, true until one says otherwise.
    bool IsInternetAvailable() const { return internetStatus; }
    void SaveHighScore(const std::string& userId, int score);
    void GetHighScore();
    void LoadSaveGameSQL(bool saving);
    void LoadGameData();
    void InGameUserLogin();
    // Results of a write of the player's record.
    void SaveDataSuccess();
    void SaveDataFailed() {}
    void LoadDataNeeded();

    bool internetStatus = true;
    bool isCloudDataLoadFailed = true;
    bool isCloudDataLoaded = false;
    bool isCloudDataLoadSaveInProgress = false;
    bool isGameDataLoadInProgress = false;
    bool isMessageShown = false;
    bool isLoginInProgress = false;
    bool isAdmin = false;
    bool isTester = false;
    bool isRightsReady = false;
    bool updateScore = false;
    bool updateScoreFailed = false;
    std::string updateScoreFailedMessage;
    bool updateScoreInProgress = false;
    bool getHighScore = false;
    bool scoreCounterScriptInitialized = false;
    int userPosition = 0;
    int userPositionSezon = 0;
    float userHighScore = 0.0f;

    // Stand-in for the games service's local user until that service exists.
    std::string localUserId;
    std::string localUserName;
    bool localUserAuthenticated = false;

    // Requests seen, so that callers can be checked until the real cloud and sign-in paths exist.
    int saveRequests = 0;
    int loadRequests = 0;
    int gameDataRequests = 0;
    int loginRequests = 0;

private:
    void Info(std::string_view line) const;

    Services* services_ = nullptr;
};

}  // namespace vortello
