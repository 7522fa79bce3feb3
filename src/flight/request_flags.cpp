/*
 * Polls the other components once per update and does the work their flags ask for, as soon as the
 * data it needs has arrived. Update calls one helper per component in a fixed order and does
 * nothing until CloudVariables exists. Two kinds of flag drive it: requests raised on other
 * components, which are lowered here when served, and this object's own latches, which Start
 * clears and which keep one-time set-up from running twice. A helper whose conditions are not met
 * leaves its flag as it is, so the next update tries again.
 */
#include "flight/request_flags.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "accounts/user.h"
#include "ads/ad_manager.h"
#include "ads/google_ads.h"
#include "ads/unity_ads.h"
#include "cloud/firebase_interface.h"
#include "cloud/high_scores.h"
#include "engine/continuation.h"
#include "engine/field_table.h"
#include "engine/game_object.h"
#include "engine/input_field.h"
#include "engine/inspector.h"
#include "engine/slider.h"
#include "engine/text.h"
#include "flight/game_manager.h"
#include "flight/player.h"
#include "flight/score_counter.h"
#include "flight/wall_manager.h"
#include "menus/browser.h"
#include "menus/main_menu.h"
#include "platform/date_text.h"
#include "progress/cloud_game_variables.h"
#include "progress/cloud_variables.h"
#include "progress/configuration.h"
#include "progress/missions.h"
#include "progress/shop_ui.h"
#include "progress/streak_missions.h"

namespace vortello {

namespace {

bool BackendInitialized() {
    return FirebaseInterface::instance != nullptr && FirebaseInterface::instance->isInitialized;
}

// Also proves that CloudGameVariables::instance exists. ReadAgreementsOnce, ShowTitleOnce and
// EnableWebPages dereference it unchecked and rely on MainMenuAction having asked this first.
bool GameDataLoaded() {
    return CloudGameVariables::instance != nullptr && CloudGameVariables::instance->isGameDataLoaded;
}

// The fallback 0 is the number FetchRankings also passes for the all-time ranking.
int CurrentSeason() {
    return CloudGameVariables::instance != nullptr ? CloudGameVariables::instance->currentSezon : 0;
}

// A snapshot as long as the catalogue: entries the record lacks stay TO_CATCH, extra ones are dropped.
std::vector<RewardStatus> StatusSnapshot(const std::vector<RewardStatus>& statuses, std::size_t length) {
    std::vector<RewardStatus> snapshot(length, RewardStatus::TO_CATCH);
    // The smaller length bounds the copy on both sides. With a catalogue of 5, a record of 3 fills
    // three entries and leaves two at TO_CATCH, and a record of 7 gives its first five.
    std::copy_n(statuses.begin(), std::min(length, statuses.size()), snapshot.begin());
    return snapshot;
}

void SetShown(engine::GameObject* object, bool shown) {
    if (object != nullptr) object->SetActive(shown);
}

}  // namespace

void RequestFlags::DeclareFields(engine::FieldTable& fields) {
    fields.Add("disableSaveOptions", disableSaveOptions);
    fields.Add("internetConnectionProblem", internetConnectionProblem);
    // Kept as date text. Text that is missing or does not parse is refused, and lastCheck keeps
    // its value.
    fields.AddCustom(
        "lastCheck", [this] { return engine::FieldValue(FormatDateText(lastCheck)); },
        [this](const engine::FieldValue& value) {
            const std::string* text = value.AsString();
            const auto parsed = text != nullptr ? ParseDateText(*text) : std::nullopt;
            if (parsed) lastCheck = *parsed;
            return parsed.has_value();
        });
    fields.Add("agreementsLoaded", agreementsLoaded);
    fields.Add("titleLoaded", titleLoaded);
    fields.Add("menuShownSeconds", menuShownSeconds);
    fields.Add("shopLoaded", shopLoaded);
    fields.Add("adLoaded", adLoaded);
    fields.Add("giftsReady", giftsReady);
    fields.Add("bugsReady", bugsReady);
    fields.Add("webPagesReady", webPagesReady);
    fields.Add("adminReady", adminReady);
    fields.Add("testAdsReady", testAdsReady);
    fields.Add("subscriptionReady", subscriptionReady);
    fields.Add("coinsSubscriptionReady", coinsSubscriptionReady);
    fields.Add("gemsSubscriptionReady", gemsSubscriptionReady);
    fields.Add("missionsLoaded", missionsLoaded);
    fields.Add("confirmationNumberObj", confirmationNumberObj);
}


void RequestFlags::Info(std::string_view line) const {
    if (services_ != nullptr && services_->log != nullptr) services_->log->Info(line);
}

// Without a clock every call returns the same default time, so intervals measured with it are zero
// and the connectivity recheck does not come due.
LocalTime RequestFlags::Now() const {
    return services_ != nullptr && services_->clock != nullptr ? services_->clock->LocalNow() : LocalTime{};
}

void RequestFlags::Awake() {
    Info("App: RequestFlags: Awake!");
    ClaimInstance(this);
}

void RequestFlags::Start() {
    Info("App: RequestFlags: Start!");
    disableSaveOptions = false;
    internetConnectionProblem = false;
    agreementsLoaded = false;
    titleLoaded = false;
    shopLoaded = false;
    adLoaded = false;
    giftsReady = false;
    bugsReady = false;
    webPagesReady = false;
    adminReady = false;
    testAdsReady = false;
    subscriptionReady = false;
    coinsSubscriptionReady = false;
    gemsSubscriptionReady = false;
    missionsLoaded = false;
    // Counts as a check just made, so the first recheck waits the full interval.
    lastCheck = Now();
}

void RequestFlags::OnDestroy() {
    ReleaseInstance(this);
}

void RequestFlags::Update() {
    // The helpers dereference CloudVariables::instance unchecked because of this return, so new
    // calls belong below it. Each helper likewise relies on the test of its own component made
    // here.
    if (CloudVariables::instance == nullptr) return;
    if (GameManager::instance != nullptr) GameManagerAction();
    if (WallManager::instance != nullptr) WallsAction();
    if (MainMenu::instance != nullptr) MainMenuAction();
    if (Missions::instance != nullptr && StreakMissions::instance != nullptr) MissionsAction();
    if (ScoreCounter::instance != nullptr) ScoreAction();
    if (User::instance != nullptr)
        UserAction();
    else
        Info("App: RequestFlags: User instance: ");
    if (AdManager::instance != nullptr)
        AdvertisementAction();
    else
        Info("App: RequestFlags: AdManager instance: ");
    if (ShopUI::instance != nullptr)
        ShopAction();
    else
        Info("App: RequestFlags: ShopUI instance: ");
}

void RequestFlags::ShopAction() {
    if (!GameDataLoaded() || shopLoaded) return;
    // Latched before the call, so the shop is initialized once whatever happens inside Initialize.
    shopLoaded = true;
    ShopUI::instance->Initialize();
}

// Serves two separate requests, a new game first and then a score to send.
void RequestFlags::GameManagerAction() {
    GameManager& game = *GameManager::instance;
    if (game.startGame) {
        Info("===> APP: GAME MANAGER: UPDATE ACTION: Start game");
        if (game.tapToStart != nullptr) game.tapToStart->SetActive(true);
        game.PutPlayerAtRest();
        // Lowered before StartGame, so a start requested from inside that call is kept for the
        // next update instead of being wiped.
        game.startGame = false;
        game.StartGame(false, false);
        // The player reset has started the craft again.
        game.PutPlayerAtRest();
        if (Player::instance != nullptr) Player::instance->SetIdle();
    }
    // The score goes out only once the user side has reported, either normally or after a failure.
    // Until then both returns leave game.updateScore raised, and the test repeats on the next
    // update. If both user flags are up, only the normal one is consumed.
    if (game.updateScore) {
        User* user = User::instance;
        if (user == nullptr) return;
        if (user->updateScore) {
            Info("===> APP: GAME MANAGER: UPDATE ACTION: Send high score");
            user->updateScore = false;
        } else if (user->updateScoreFailed) {
            Info("===> APP: GAME MANAGER: UPDATE ACTION: Send high score - after fail");
            user->updateScoreFailed = false;
        } else {
            return;
        }
        game.updateScore = false;
        if (ScoreCounter::instance != nullptr) ScoreCounter::instance->SendHighScore();
    }
}

void RequestFlags::WallsAction() {
    WallManager& walls = *WallManager::instance;
    if (!walls.slowDownWall) return;
    // Lowered first, so one request slows the walls once.
    walls.slowDownWall = false;
    walls.SlowDownWallsAfterContinue();
}

// The connectivity and save-option steps and the menu timer run on every pass. Everything after
// the ready test needs a logged-in user with both the game data and the progress loaded.
void RequestFlags::MainMenuAction() {
    MainMenu& menu = *MainMenu::instance;
    // Runs only while a problem is on record, and keeps repeating until a check succeeds. With an
    // interval of 30 seconds, a check at 12:00:00 is followed by one on the first pass after
    // 12:00:30, since the comparison is strict. The flag and the time are both renewed from the
    // result.
    if (internetConnectionProblem && User::instance != nullptr &&
        Now() - lastCheck > std::chrono::seconds{kConnectivityRecheckSeconds}) {
        const bool ok = User::instance->IsInternetAvailable();
        menu.DisableEnableSaveOptions(ok);
        internetConnectionProblem = !ok;
        lastCheck = Now();
    }
    // Comes after the recheck, so when both fall on one pass the request to disable wins over a
    // connection just found.
    if (disableSaveOptions) {
        Info("===> APP: MAIN MENU: UPDATE ACTION: Disable save options");
        disableSaveOptions = false;
        menu.DisableEnableSaveOptions(false);
    }
    // The title panel may itself be hidden, so its parent stands for the menu screen. Time adds up
    // only while that screen is active, and it does so before the ready test, so time spent
    // waiting for the login counts towards the title's delay.
    const engine::GameObject* menuScreen = menu.titleMenu != nullptr ? menu.titleMenu->Parent() : nullptr;
    if (menuScreen != nullptr && menuScreen->ActiveInHierarchy()) menuShownSeconds += World().Clock().deltaTime;
    // The agreements, the title, gift codes, bug reports and web pages all wait for the remote game
    // variables, which never count as loaded until their component exists.
    const CloudVariables& progress = *CloudVariables::instance;
    // The order matters: each pointer is tested before it is used, and passing the whole test is
    // what permits the unchecked dereferences of the backend, the user and the game variables
    // below.
    const bool ready = BackendInitialized() && User::instance != nullptr && User::instance->IsUserAuthenticated() &&
                       GameDataLoaded() && progress.isUserReady;
    if (!ready) return;
    FirebaseInterface& cloud = *FirebaseInterface::instance;
    if (!agreementsLoaded) ReadAgreementsOnce(menu, progress);
    // ReadAgreementsOnce may have just started a load, so the title also waits for that to finish,
    // for a user id, and for the menu to have been on view long enough.
    if (!titleLoaded && agreementsLoaded && !cloud.updateAgreementsInProgress &&
        !User::instance->GetUserId().empty() && menuShownSeconds >= kTitleAfterMenuSeconds)
        ShowTitleOnce(menu);
    if (!giftsReady) PrepareGiftForm(progress);
    if (!bugsReady) PrepareBugForm(progress);
    // Asked on every pass until the menu's badge answer sets the flag.
    if (!subscriptionReady) {
        Info("App: User logged in: Check subsription status");
        // The lambda holds the menu by reference and must not outlive it, which is why ForOwner is
        // given that same menu. The two checks below follow the same pattern.
        cloud.CheckSubscription(progress.documentId, engine::ForOwner(menu, [&menu](bool running) {
                                    menu.ShowHideSubscriptionBadge(running);
                                }));
    }
    if (!coinsSubscriptionReady) {
        Info("App: User logged in: Check subsription status: Coins: Document ID: " + progress.documentId);
        cloud.CheckCoinsSubscription(progress.documentId, engine::ForOwner(menu, [&menu](bool running) {
                                         menu.ShowHideCoinsSubscriptionBadge(running);
                                     }));
    }
    if (!gemsSubscriptionReady) {
        Info("App: User logged in: Check subsription status: Gems: Document ID: " + progress.documentId);
        cloud.CheckGemsSubscription(progress.documentId, engine::ForOwner(menu, [&menu](bool running) {
                                        menu.ShowHideGemsSubscriptionBadge(running);
                                    }));
    }
    if (!webPagesReady) EnableWebPages(menu);
}

namespace {

LocalTime StartOfDay(LocalTime time) {
    // Cuts the time back to midnight: 17:45 becomes 00:00 of the same day. A saved date is below
    // this value only if it lies on an earlier day, which is how the once-a-day tests work.
    return std::chrono::floor<std::chrono::days>(time);
}

}  // namespace

// The season's approvals for the daily reminder, and the ranking type the menu opens on.
void RequestFlags::ReadAgreementsOnce(MainMenu& menu, const CloudVariables& progress) {
    const CloudGameVariables& variables = *CloudGameVariables::instance;
    const LocalTime now = Now();
    if (progress.showTitleDate < StartOfDay(now)) {
        Info("===> APP: MAIN MENU: UPDATE ACTION: Agreements: " + FormatDateText(progress.showTitleDate) + " " +
             FormatDateText(now));
        if (variables.showTitleMessage == 1) FirebaseInterface::instance->LoadAgreements();
    }
    // Without a current season the menu falls back to type 0. FetchRankings asks for the season's
    // ranking only at type 1, so this also keeps that request from being made.
    if (variables.currentSezon == 0) menu.highScoreType = 0;
    // After the correction above, so the slider shows the type really in use.
    if (menu.inGameRankingSlider != nullptr) menu.inGameRankingSlider->SetValue(static_cast<float>(menu.highScoreType));
    // Says that the decision was made, not that agreements have arrived; a load may still be
    // running, and the title step checks for that itself.
    agreementsLoaded = true;
}

// The season's title panel, at most once a day, for a player not yet approved for the season.
void RequestFlags::ShowTitleOnce(MainMenu& menu) {
    const CloudGameVariables& variables = *CloudGameVariables::instance;
    CloudVariables& progress = *CloudVariables::instance;
    // Settings 0 and 1 both mark the title as dealt with for the rest of the menu; any other value
    // leaves isTitleShown as it was.
    if (variables.showTitleMessage == 0) MainMenu::isTitleShown = true;
    if (variables.showTitleMessage == 1) {
        if (!variables.fanPageWebsite.empty() && Browser::instance != nullptr)
            Browser::instance->fanPageURL = variables.fanPageWebsite;
        MainMenu::isTitleShown = true;
        const LocalTime now = Now();
        Info("===> APP: MAIN MENU: UPDATE ACTION: Agreements: Show title: " + FormatDateText(progress.showTitleDate) +
             " " + FormatDateText(now));
        if (variables.currentSezon > 0 && progress.showTitleDate < StartOfDay(now)) {
            Info("===> APP: MAIN MENU: UPDATE ACTION: Agreements: Show title: True");
            User& user = *User::instance;
            // A user whose agreement is found does not see the panel, but the date below is
            // renewed either way, so the question comes up at most once a day.
            if (!FirebaseInterface::instance->CheckAgreements(user.GetUserId()) && menu.titleMenu != nullptr)
                menu.titleMenu->SetActive(true);
            // Midnight of today is no longer below StartOfDay(now), so the test above fails until
            // tomorrow. Saving the progress right after lets the date hold beyond this session.
            progress.showTitleDate = StartOfDay(now);
            user.SaveLoadedProgress();
            Info("App: RequestFlags: Agreements: Checked");
        }
    }
    // Set on every path, including the ones that show nothing, or the whole step would run again
    // on each update.
    titleLoaded = true;
}

void RequestFlags::PrepareGiftForm(const CloudVariables& progress) {
    Info("App: User logged in: Enable gifts");
    engine::GameObject* menu = User::instance->userMenu;
    engine::GameObject* form = menu != nullptr ? menu->FindChild("LeftPanel") : nullptr;
    if (form != nullptr) {
        // With no tries left the form shows TryAgain in place of SendButton; with 1 or more it is
        // the other way round.
        const bool blocked = progress.giftTries <= 0;
        if (engine::GameObject* tryAgain = form->FindChild("TryAgain")) tryAgain->SetActive(blocked);
        if (engine::GameObject* send = form->FindChild("SendButton")) send->SetActive(!blocked);
    }
    // Set even if the form was not found, so a menu that turns up later is not prepared by this
    // step.
    giftsReady = true;
}

void RequestFlags::PrepareBugForm(const CloudVariables& progress) {
    Info("App: User logged in: Enable/Disable bugs");
    engine::GameObject* send = User::instance->bugSendButton;
    if (send != nullptr && send->Parent() != nullptr) {
        // The two text fields are looked up beside the send button, under its parent. They accept
        // input only while emailBugTries is above zero, and a missing field is skipped.
        for (const char* name : {"EmailInputField", "InputField"}) {
            engine::GameObject* field = send->Parent()->FindChild(name);
            auto* entry = field != nullptr ? field->GetComponent<engine::InputField>() : nullptr;
            if (entry != nullptr) entry->interactable = progress.emailBugTries > 0;
        }
    }
    bugsReady = true;
}

void RequestFlags::MissionsAction() {
    CloudVariables& progress = *CloudVariables::instance;
    if (progress.updateMissions) {
        Info("===> APP: MISSIONS: UPDATE ACTION: Missions update");
        // Lowered before the updates, so a request that they raise themselves is served on the
        // next pass.
        progress.updateMissions = false;
        Missions::instance->UpdateMissions();
        StreakMissions::instance->UpdateMissions();
    }
    // Waits for the cloud record, since an earlier snapshot would freeze statuses that are not the
    // player's yet. It is taken once; each list is cut or padded to its own catalogue's length.
    if (!missionsLoaded && User::instance != nullptr && User::instance->isCloudDataLoaded) {
        Missions::instance->missionsStatus =
            StatusSnapshot(progress.rewardsStatus, Configuration::missionsList().size());
        StreakMissions::instance->missionsStatus =
            StatusSnapshot(progress.streakRewardsStatus, Configuration::streakMissionsList().size());
        missionsLoaded = true;
    }
}

// Keeps the coin and gem displays hidden until the cloud amounts are known. The texts are filled
// before the objects are shown, so on the pass that loads them no old amount appears.
void RequestFlags::ScoreAction() {
    ScoreCounter& counter = *ScoreCounter::instance;
    CloudVariables& progress = *CloudVariables::instance;
    User* user = User::instance;
    if (user != nullptr && user->isCloudDataLoaded && !counter.isCoinsLoaded) {
        Info("===> APP: SCORE COUNTER: UPDATE ACTION: Coins loaded");
        if (counter.coins != nullptr) counter.coins->text = std::to_string(progress.coins);
        if (counter.gems != nullptr) counter.gems->text = std::to_string(progress.gems);
        counter.isCoinsLoaded = true;
    }
    // Ends the pass after hiding. On the next one coinsObject is already inactive, so the code
    // goes on to the high-score step.
    if (!counter.isCoinsLoaded && counter.coinsObject != nullptr && counter.coinsObject->ActiveSelf()) {
        Info("===> APP: SCORE COUNTER: UPDATE ACTION: Hide coins");
        SetShown(counter.coinsObject, false);
        SetShown(counter.gemsObject, false);
        return;
    }
    // The coin object's state decides for both; the gem object simply follows it.
    if (counter.isCoinsLoaded && counter.coinsObject != nullptr && !counter.coinsObject->ActiveSelf()) {
        Info("===> APP: SCORE COUNTER: UPDATE ACTION: Show coins");
        SetShown(counter.coinsObject, true);
        SetShown(counter.gemsObject, true);
    }
    // Done once, guarded by isHighScoreLoaded. A local best of 12 against a user value of 9 stays
    // 12, while a user value of 20 raises it to 20.
    if (user != nullptr && user->updateScoreFailed && !counter.isHighScoreLoaded) {
        Info("===> APP: SCORE COUNTER: UPDATE ACTION: User logged in?");
        counter.isHighScoreLoaded = true;
        // A failed exchange knows nothing new of the best: it may raise the local one, never lower it.
        counter.highScoureCount = std::max(counter.highScoureCount, static_cast<float>(user->userHighScore));
    }
}

// Starts loads and the login when nothing of the kind is under way, then handles requests for
// rankings, the confirmation number and admin rights.
void RequestFlags::UserAction() {
    User& user = *User::instance;
    const bool initialized = BackendInitialized();
    // A lambda rather than a stored bool, because LoadGameData below may change these flags, and
    // the progress load has to see their state after it.
    const auto loadRunning = [&user] {
        return user.isCloudDataLoadSaveInProgress || user.isGameDataLoadInProgress;
    };
    if (initialized && !GameDataLoaded() && !loadRunning()) {
        Info("===> APP: USER: UPDATE ACTION: Load game data");
        user.LoadGameData();
    }
    if (initialized && user.IsUserAuthenticated() && user.isCloudDataLoadFailed && !loadRunning()) {
        Info("===> APP: USER: UPDATE ACTION: Load game");
        // Lowered before the new attempt, so that another failure can raise it again and lead to
        // another try.
        user.isCloudDataLoadFailed = false;
        user.LoadProgress();
    }
    // A message on display holds back the automatic login, as does one already running.
    if (initialized && !user.isLoginInProgress && !user.IsUserAuthenticated() && !user.isMessageShown) {
        Info("===> APP: USER: UPDATE ACTION: Login user");
        user.InGameUserLogin();
    }
    if (user.getHighScore && !FirebaseInterface::instance->saveScoreInProgress) FetchRankings(user);
    CloudVariables& progress = *CloudVariables::instance;
    // Without a text object to write to, the request stays raised until there is one. Zero and
    // negative numbers are shown as N/A.
    if (progress.updateConfirmationNumber && confirmationNumberObj != nullptr) {
        Info("===> APP: USER: UPDATE ACTION: Confirmation number");
        progress.updateConfirmationNumber = false;
        if (progress.confirmationNumber <= 0) {
            confirmationNumberObj->text = "N/A";
        } else {
            Info("===> APP: USER: UPDATE ACTION: Confirmation number: Set");
            confirmationNumberObj->text = std::to_string(progress.confirmationNumber);
        }
    }
    if (!adminReady && initialized && !user.isLoginInProgress && user.IsUserAuthenticated()) {
        FirebaseInterface::instance->CheckAdminRights(user.GetUserId());
        // Set once the question has been sent, without waiting for the answer, so the rights are
        // asked for once.
        adminReady = true;
    }
}

// The player's place in the all-time ranking and, when the menu shows the season's, in that one too.
void RequestFlags::FetchRankings(User& user) {
    Info("===> APP: USER: Get high score");
    // Lowered before the requests, so a refresh asked for while they run is not lost.
    user.getHighScore = false;
    HighScores& loader = user.NewScoresLoader();
    // A ranking is looked through off the main loop; "nothing to show" is answered at once, before the
    // failure report that follows it.
    const auto allTime = engine::ForOwner(user, [&user](int index, const std::string& data) {
        user.GetHighScoreCallback(index, data);
    });
    loader.LoadScores(0, user.OwnEntryReader(User::RankingAnswer::AllTime), allTime);
    if (MainMenu::instance != nullptr && MainMenu::instance->highScoreType == 1) {
        // Raised only when the season's ranking is requested too; the all-time request alone
        // leaves it as it was.
        user.updateScoreInProgress = true;
        const auto season = engine::ForOwner(user, [&user](int index, const std::string& data) {
            user.GetHighScoreSezonCallback(index, data);
        });
        loader.LoadScores(CurrentSeason(), user.OwnEntryReader(User::RankingAnswer::Season), season);
    }
    Info("===> APP: USER: UPDATE ACTION: Get high score: Refresh");
}

void RequestFlags::AdvertisementAction() {
    AdManager& ads = *AdManager::instance;
    // The failure report is kept until both the game and a rewarded ad exist to act on. Only the
    // mask's bits change: with a mask of 2, a value of 1 becomes 3 if an ad can be shown, and 3
    // goes back to 1 if not.
    if (ads.adLoadFailedStatus && GameManager::instance != nullptr && ads.rewardedAd != nullptr) {
        GameManager& game = *GameManager::instance;
        ads.adLoadFailedStatus = false;
        if (ads.rewardedAd->CanShowAd())
            game.continueCliced |= Configuration::CONTINUE_AD_MASK;
        else
            game.continueCliced &= ~Configuration::CONTINUE_AD_MASK;
    }
    User* user = User::instance;
    const bool rightsReady = user != nullptr && user->isRightsReady;
    // Stands before the menu ad request below, so the test setting is in place when that first
    // request goes out. It waits for the rights, because isAdmin and isTester decide it.
    if (rightsReady && !testAdsReady) {
        const bool tests = user->isAdmin || user->isTester;
        if (tests && GoogleAds::instance != nullptr) GoogleAds::instance->UseUnits(true);
        if (UnityAds::instance != nullptr) UnityAds::instance->UseTestMode(tests);
        testAdsReady = true;
    }
    if (!rightsReady) return;
    const bool playerReady = user->IsUserAuthenticated() && GameDataLoaded() &&
                             CloudVariables::instance != nullptr && CloudVariables::instance->isUserReady;
    // subscriptionReady has to be up first, so no menu ad is requested before the subscription
    // answer. Nothing in this function sets adLoaded, so the request is repeated on each pass
    // until that flag is raised elsewhere.
    if (!adLoaded && playerReady && subscriptionReady) {
        Info("===> APP: AdManager: Request menu AD");
        ads.RequestRewardBasedVideoMenu();
    }
    if (ads.requestRewardedAd) RewardedLoadResult();
}

namespace {

std::string FlagText(bool flag) {
    return flag ? "True" : "False";
}

}  // namespace

// Closes one rewarded-ad request across both networks. It waits until neither is loading, and a
// success from either one is enough.
void RequestFlags::RewardedLoadResult() {
    AdManager& ads = *AdManager::instance;
    GoogleAds* first = GoogleAds::instance;
    UnityAds* second = UnityAds::instance;
    // A network that is absent counts as neither loading nor successful, so with both absent the
    // request ends at once as a failure.
    const bool firstLoading = first != nullptr && first->loadInProgress;
    const bool secondLoading = second != nullptr && second->loadInProgress;
    Info("===> APP: AdManager: Request rewarded AD final action GoogleAds: " + FlagText(firstLoading) +
         " Unity: " + FlagText(secondLoading));
    // Leaves requestRewardedAd raised, so the next update looks again.
    if (firstLoading || secondLoading) return;
    const bool success =
        (first != nullptr && first->loadSuccess) || (second != nullptr && second->loadSuccess);
    if (success) {
        // The Game object is asked about first, so if both are active the result goes to the
        // game's handler.
        if (ads.CheckActiveObject("Game"))
            ads.HandleRewardBasedVideoLoaded();
        else if (ads.CheckActiveObject("Menu"))
            ads.HandleRewardBasedVideoLoadedMenu();
        else
            Info("App: AdManager: Unknown scene");
        // Both successes are used up here, even in an unknown scene; one left standing would make
        // the next request look successful although its own load had failed.
        if (first != nullptr) first->loadSuccess = false;
        if (second != nullptr) second->loadSuccess = false;
    } else if (ads.CheckActiveObject("Game")) {
        ads.HandleRewardBasedVideoFailedToLoad();
    } else if (ads.CheckActiveObject("Menu")) {
        ads.HandleRewardBasedVideoFailedToLoadMenu();
    } else {
        Info("App: AdManager: Unknown scene");
    }
    // Reached after success, failure and unknown scene alike, so a request is answered once.
    ads.requestRewardedAd = false;
}

// The buttons of the pages the remote variables give an address for (the shop's and the fan page's
// only when those are switched on), and the gift-code frame.
void RequestFlags::EnableWebPages(MainMenu& menu) {
    Info("App: User logged in: Enable web pages");
    const CloudGameVariables& variables = *CloudGameVariables::instance;
    Browser* browser = Browser::instance;
    if (!variables.gameWebsite.empty()) {
        if (browser != nullptr) browser->gamePageURL = variables.gameWebsite;
        SetShown(menu.gameWebPage, true);
    }
    // The address is handed to the browser even while the button is switched off, so the two
    // settings work separately. The fan page below does the same.
    if (!variables.shopWebsite.empty()) {
        if (browser != nullptr) browser->shopPageURL = variables.shopWebsite;
        if (variables.showShopWebsite == 1) SetShown(menu.shopWebPage, true);
    }
    if (!variables.fanPageWebsite.empty()) {
        if (browser != nullptr) browser->fanPageURL = variables.fanPageWebsite;
        if (variables.showFunPageWebsite == 1) SetShown(menu.funPage, true);
    }
    SetShown(menu.giftCodeFrame, true);
    // Set even if every address was empty; an address that arrives later is not picked up by this
    // step.
    webPagesReady = true;
}

}  // namespace vortello
