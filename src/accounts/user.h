#pragma once

#include <string>
#include <string_view>

#include "engine/component.h"
#include "platform/services.h"

namespace vortello {

// The player's session. Minimal for now: nobody signs in yet, so the player counts as not signed
// in, saves are skipped and the score exchange fails at once with the sign-in text.
class User : public engine::ComponentOf<User> {
public:
    explicit User(Services* services) : services_(services) {}

    std::string_view TypeName() const override { return "User"; }
    void ListFields(engine::FieldList& fields) override;
    void ListMethods(engine::MethodList& methods) override;
    void Awake() override;
    void OnDestroy() override;

    static inline User* instance = nullptr;

    std::string GetUserId() const { return ""; }
    bool IsUserAuthenticated() const;
    // No reachability or probe yet: the last probe's answer, true until one says otherwise.
    bool IsInternetAvailable() const { return internetStatus; }
    void SaveHighScore(const std::string& userId, int score);
    void GetHighScore();
    void LoadSaveGameSQL(bool saving);

    bool internetStatus = true;
    bool isCloudDataLoadFailed = true;
    bool updateScore = false;
    bool updateScoreFailed = false;
    std::string updateScoreFailedMessage;
    bool updateScoreInProgress = false;
    bool getHighScore = false;
    bool scoreCounterScriptInitialized = false;
    int userPosition = 0;
    int userPositionSezon = 0;
    float userHighScore = 0.0f;

    // Save requests seen, so that callers can be checked until the real save path exists.
    int saveRequests = 0;

private:
    Services* services_ = nullptr;
};

}  // namespace vortello
