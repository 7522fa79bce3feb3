#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "accounts/save_trip.h"
#include "cloud/high_scores.h"
#include "cloud/scores.h"
#include "documents/document.h"
#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/handle.h"
#include "engine/input_field.h"
#include "engine/routine.h"
#include "engine/shared_instance.h"
#include "platform/services.h"
#include "progress/progress_saves.h"

namespace vortello {

class HighScores;

// Who is playing, and the player's progress kept in step with the cloud: the games-service sign-in,
// the loads of the game-variables record and of the player's own record, the saves, the
// connectivity probe, and the player's scores and places in the rankings. The records' trips to and
// from the store are its `SaveTrip`'s, which the layers below ask as `ProgressSaves`; the local log
// of the saves is `SaveLog`.
//
// Nothing here waits: each cloud request is started here and answered on the main loop in a later
// frame; the answers only set fields and flags, which the dispatcher (RequestFlags) reads on its next
// pass to start the next step.
class User : public engine::ComponentOf<User>, public engine::SharedInstance<User>, public ProgressSaves {
public:
    static constexpr std::chrono::milliseconds kProbeTimeout{5000};
    // Where a stored save that could not be read is kept when a new save goes over it.
    static constexpr const char* kUnreadableSaveField = "saveUnreadable";

    // The session is also its port's instance; `User::instance` names the session's own.
    using engine::SharedInstance<User>::instance;

    explicit User(Services* services) : services_(services), trip_(services) {}

    std::string_view TypeName() const override { return "User"; }
    void DeclareFields(engine::FieldTable& fields) override;
    void ListMethods(engine::MethodList& methods) override;
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // Identity and rights.
    std::string GetUserId() const;
    // The local user's display name; an administrator without one is "TestUser".
    std::string GetUserName() const;
    bool IsUserAuthenticated() const;
    bool IsAppOwner() const { return isAdmin; }

    // Sign-in.
    void InGameUserLogin();
    void GooglePlayGamesManualLogIn();
    // Completes an Apple sign-in: where Apple sign-in exists, the games service stands for the
    // platform's game centre, so this is its interactive sign-in.
    void LoginToGameCenter() { GooglePlayGamesManualLogIn(); }
    void InGameLoginSuccess();
    void InGameLoginFailed(bool inGameAccountFail);

    // Records.
    void LoadGameData();
    // false: load the player's own record; true: save the progress (read, keep outside grants, write).
    void LoadSaveGameSQL(bool saving);
    void SaveProgress() override { LoadSaveGameSQL(true); }
    void SaveLoadedProgress() override;
    void WriteProgress() override { trip_.WriteProgress(*this); }
    void LoadProgress() override { LoadSaveGameSQL(false); }
    std::string PlayerId() const override { return GetUserId(); }
    // The league owner's look-up of another player's record.
    void LoadGame(const std::string& userId, LoadCallBack callBack, engine::GameObject* loadingIndicator,
                  engine::GameObject* panel, HighScores* scores, int index, bool inverse);
    void SaveGameSQLTask(const std::string& userId, const std::string& saveData);
    bool LoadDataMainCallback(const std::string& userId, const std::string& saveData);
    // Results of a write of the player's record.
    void SaveDataSuccess();
    void SaveDataFailed();
    void LoadDataNeeded();
    void LoadDataFailed();
    // The new player's record could not be started (no referral code could be claimed).
    void NewRecordFailed();

    // The local log of the saves written (SaveLog).
    void CreateLog(const std::string& save);
    std::string GetLog() const;

    // Connectivity: false at once without any network; otherwise starts a probe and answers what the
    // last one found (true before the first).
    bool IsInternetAvailable();

    // Scores and places.
    void GetHighScore();
    void GetHighScoreCallback(int index, const std::string& data);
    void GetHighScoreSezonCallback(int index, const std::string& data);
    void InitializeHighScoreCallback(int index, const std::string& data);
    enum class RankingAnswer { AllTime, Season, Initial };
    // The game's own callBack for a ranking read of the player's place, answering as the callback of
    // `ranking` above does, a frame later: the text is searched for the player's entry and freed on
    // the worker, since a million players' would hold the frame.
    ScoresCallBack OwnEntryReader(RankingAnswer ranking);
    void SaveHighScore(const std::string& userId, int score);
    // A new object with a ranking loader, kept in scoresObj; the one it replaces goes.
    HighScores& NewScoresLoader();

    // The user menu's forms. Each finds its fields among the children of the pressed button's parent,
    // so that one operation serves any copy of its form.
    void SendBug(engine::GameObject* button);
    // A bare address only: a display name, angle brackets or blanks around it make it invalid.
    static bool IsValidEmail(const std::string& text);
    void GetGift(engine::GameObject* button);
    // True when the code must be refused before it is sent; each failed test is logged and reported.
    bool CheckInjection(const std::string& code);
    void InvalidCodeCallback(engine::GameObject* form);
    void GetRefferedBy(engine::GameObject* button);
    void DoNotUseRefferal();
    // A referred player passed enough walls: the player's bonus, then the present for the code's owner.
    void GiveRefferalBonus();

    std::string token;
    bool isCloudDataLoaded = false;
    bool isCloudDataLoadFailed = true;
    bool isCloudDataLoadSaveInProgress = false;
    bool isGameDataLoadInProgress = false;
    bool isMessageShown = false;
    bool isLoginInProgress = true;
    bool isAdmin = false;
    bool isTester = false;
    bool isRightsReady = false;
    bool internetStatus = true;

    engine::Handle<HighScores> scoresObj;
    std::int64_t userHighScore = 0;
    std::int64_t userHighScoreSezon = 0;
    std::int64_t userPosition = 0;
    std::int64_t userPositionSezon = 0;
    bool updateScore = false;
    bool updateScoreFailed = false;
    std::string updateScoreFailedMessage;
    bool updateScoreInProgress = false;
    bool getHighScore = false;
    bool scoreCounterScriptInitialized = false;

    // One per program: the "No internet" message or the blocked notice is on screen.
    static bool isInternetMessageShown;

    // Set by the designer.
    engine::GameObject* userMenu = nullptr;
    engine::GameObject* facebookLogInObj = nullptr;
    engine::GameObject* facebookLogOutObj = nullptr;
    engine::GameObject* facebookLogInObjUserMenu = nullptr;
    engine::GameObject* facebookLogOutObjUserMenu = nullptr;
    engine::GameObject* appleLogInObj = nullptr;
    engine::GameObject* appleLogOutObj = nullptr;
    engine::GameObject* appleLogInObjUserMenu = nullptr;
    engine::GameObject* appleLogOutObjUserMenu = nullptr;
    engine::GameObject* appleLinkGameCenterObj = nullptr;
    engine::GameObject* googlePlayGamesLogInObj = nullptr;
    engine::GameObject* loadingObject = nullptr;
    engine::GameObject* bugSendButton = nullptr;
    engine::GameObject* rewardPanelPremium = nullptr;

    // The fields the forms used last, so that the mail's answer can clear them.
    engine::Handle<engine::InputField> emailInputField;
    engine::Handle<engine::InputField> bugInputField;
    engine::Handle<engine::InputField> giftInputFields;

private:
    friend class SaveTrip;

    void Blocked();
    void LoadDataSuccess();
    void ClearLoadFlags();

    void OnSignInAnswer(SignInStatus status, bool silent);
    engine::Routine ConnectivityProbe();
    void Answer(RankingAnswer ranking, const std::optional<HighScores::UserEntry>& found);
    void OnRankingAnswer(RankingAnswer ranking, const std::optional<HighScores::UserEntry>& found);
    void OnInitialAnswer(const std::optional<HighScores::UserEntry>& found);
    std::optional<HighScores::UserEntry> SearchOwnEntry(const std::string& data) const;
    std::optional<std::pair<std::int64_t, std::int64_t>> OwnRankingRow(const std::optional<HighScores::UserEntry>& found);
    std::string ScoreRecord(int score) const;

    void SetShown(engine::GameObject* object, bool shown) const;

    void ListFormMethods(engine::MethodList& methods);
    void ListSessionMethods(engine::MethodList& methods);
    void MailBugReport(const std::string& address, const std::string& description);
    void OnBugMailAnswer(const std::string& body, const Status& sent);
    void OnGiftAnswer(engine::Handle<engine::GameObject> form, const std::map<std::string, int>& answer);
    void OnRefferalAnswer(const std::string& code, const std::map<std::string, std::string>& answer);
    void LogEvent(const std::string& name, std::vector<AnalyticsParameter> parameters) const;
    void Info(std::string_view line) const;
    void Error(std::string_view line) const;

    Services* services_ = nullptr;
    bool probeRunning_ = false;
    SaveTrip trip_;
    // A gift code's or a referral code's answer is awaited: another press would only spend a try.
    bool giftCheckRunning_ = false;
    bool refferalCheckRunning_ = false;
};

}  // namespace vortello
