// The user menu's forms in the whole game on the real store: bug reports by mail, gift codes,
// referral codes and the referral bonus.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "adapters/temporary_folder.h"
#include "cloud_world.h"
#include "engine/input_field.h"
#include "engine/rect_layout.h"
#include "flight/player.h"
#include "flight/score_counter.h"
#include "menus/main_menu.h"
#include "progress/configuration.h"

namespace vortello::testing {
namespace {

// The id the player signs in with, expected as "userid" in the events the forms report.
constexpr const char* kPlayer = "g-forms-1";
constexpr const char* kBugForm = "Menu/userMenu/BugForm";
constexpr const char* kGiftForm = "Menu/userMenu/LeftPanel";
constexpr const char* kRefferalForm = "Menu/userMenu/RefferalForm";

const std::string kLimitMessage =
    "You've reached the limit for sending messages today. Please try again tomorrow. Thank you for your "
    "understanding!";

// The parameters of every event of that name, in order.
std::vector<std::vector<AnalyticsParameter>> ParametersOf(const std::vector<RecordedEvent>& events,
                                                          const std::string& name) {
    // Returns one entry for each event and an empty list for none, so a single comparison checks
    // how many events there were and what they carried.
    std::vector<std::vector<AnalyticsParameter>> found;
    for (const RecordedEvent& event : events)
        if (event.name == name) found.push_back(event.parameters);
    return found;
}

class UserFormsTest : public ::testing::Test {
protected:
    // The profile has to be given before the world is built, so a fixture with another player
    // passes it through here.
    explicit UserFormsTest(LocalGamesProfile player = {.id = kPlayer, .name = "Zoe"})
        : cloud({.player = player}) {}

    // Loads the record and opens the user menu, then drops the logs, events and relay requests of
    // the start so that each test sees only its own. RecordSaves is not reset: the tests that
    // expect 0, 1 or 3 saves count on the start making none.
    void SetUp() override {
        cloud.world.UntilRecordLoaded();
        cloud.world.Press("Menu/UserButton");
        cloud.world.Frame();
        cloud.world.TakeLogs();
        cloud.world.TakeEvents();
        Relay().TakeRequests();
    }

    CloudVariables& Progress() { return *CloudVariables::instance; }
    MainMenu& Menu() { return *MainMenu::instance; }
    RecordingMail& Mail() { return cloud.world.Adapters().Mail(); }
    RecordingWebRequests& Relay() { return cloud.world.Adapters().WebRequests(); }
    // Names the path when the object is missing, since most paths here are put together from a
    // form and a child.
    engine::InputField& Field(const std::string& path) {
        engine::GameObject* object = cloud.world.Object(path);
        EXPECT_NE(object, nullptr) << path;
        return *object->GetComponent<engine::InputField>();
    }
    // Submits the text as a finished entry of the player, and does not just assign the field.
    void Type(const std::string& path, const std::string& text) { Field(path).Submit(text); }

    // The amounts on the reward panel, as the player reads them; "none" while it is closed.
    std::string RewardShown() {
        // Reads what is visible and not the balances, so it checks the panel on its own.
        if (!cloud.world.IsActive("Menu/RewardPanel")) return "none";
        std::string shown;
        // Each currency has a place at the side and one in the centre; the inactive ones are
        // skipped. A gift of both reads "100 coins, 50 gems", a single amount has no comma.
        for (const char* amount : {"CoinsLeft", "CoinsCenter", "GemsRight", "GemsCenter"}) {
            const std::string path = std::string("Menu/RewardPanel/") + amount;
            if (!cloud.world.IsActive(path)) continue;
            // The first letter of the object's name decides the currency, so a renamed amount
            // object would be read as gems.
            const std::string kind = amount[0] == 'C' ? " coins" : " gems";
            shown += (shown.empty() ? "" : ", ") + cloud.world.Object(path + "/Text")->GetComponent<engine::Text>()->text + kind;
        }
        return shown;
    }
    // A save closes the user menu; the player opens it again from the bar.
    void OpenUserMenu() {
        if (!cloud.world.IsActive("Menu/userMenu")) cloud.world.Press("Menu/UserButton");
    }
    // Takes a report from opening the menu to the answer. The menu is opened again each time
    // because the try before was saved.
    void SendBug(const std::string& address, const std::string& description) {
        OpenUserMenu();
        Type(std::string(kBugForm) + "/EmailInputField", address);
        Type(std::string(kBugForm) + "/InputField", description);
        cloud.world.Press(std::string(kBugForm) + "/SendButton");
        cloud.Settle();
    }
    // Enters a code and waits for its answer and its save, so that several codes can follow one
    // another in a test.
    void EnterGift(const std::string& code) {
        OpenUserMenu();
        Type(std::string(kGiftForm) + "/GiftCodeInput", code);
        cloud.world.Press(std::string(kGiftForm) + "/SendButton");
        cloud.Settle();
        // The save of the try, and the reload that follows it, land before the player's next entry.
        cloud.world.FramesUntil([] {
            const User& user = *User::instance;
            // Nothing being saved or loaded, and no failed load waiting. The wait ends at 30
            // frames at the latest and its result is not checked, so it never fails a test by
            // itself.
            return !user.isCloudDataLoadSaveInProgress && !user.isGameDataLoadInProgress && !user.isCloudDataLoadFailed;
        }, 30);
    }
    // Stops once the cloud has answered; unlike EnterGift, it does not wait for a reload of the
    // record.
    void EnterRefferal(const std::string& code) {
        OpenUserMenu();
        Type(std::string(kRefferalForm) + "/InputField", code);
        cloud.world.Press(std::string(kRefferalForm) + "/SendButton");
        cloud.Settle();
    }
    // Writes past the game, straight to the store, as data that was there before the player acted.
    void Put(const DocumentPath& path, const DocumentFields& fields) {
        auto written = cloud.Await<Status>(
            [&](DocumentDatabase& db, auto done) { db.Set(path, fields, std::move(done)); });
        ASSERT_TRUE(written.Ok());
    }
    // A failed read also gives false, so this suits checks that a document is there better than
    // checks that it is not.
    bool Exists(const DocumentPath& path) {
        auto read = cloud.Await<Result<DocumentSnapshot>>(
            [&](DocumentDatabase& db, auto done) { db.Get(path, std::move(done)); });
        return read.Ok() && read.Value().exists;
    }
    // Ten uses with none taken, so no test runs into the limit of a code. The amounts are 32-bit
    // here and come back as 64-bit in the events.
    void PutGift(const std::string& code, int coins, int gems, int premium) {
        Put({"gifts", code}, {{"maxUses", std::int32_t{10}},
                              {"currentUses", std::int32_t{0}},
                              {"coins", std::int32_t{coins}},
                              {"gems", std::int32_t{gems}},
                              {"premium", std::int32_t{premium}}});
    }

    CloudWorld cloud;
};

// Bug reports ---------------------------------------------------------------------------------------

TEST_F(UserFormsTest, TheThirdReportOfTheDayIsSentAndTheFourthNeverTouchesTheNetwork) {
    ASSERT_EQ(Progress().emailBugTries, Configuration::MAX_DAILY_EMAIL_BUG_TRIES);
    // Two reports go first, so the third is the last one allowed and the one looked at closely.
    for (int i = 1; i <= 2; ++i) SendBug("zoe@example.com", "The craft stalls at wall " + std::to_string(i));
    // The save log as the third report finds it (its own save comes after).
    const std::string saveLog = User::instance->GetLog();
    SendBug("zoe@example.com", "The craft stalls at wall 3");

    ASSERT_EQ(Mail().Sent().size(), 3u);
    const MailMessage& last = Mail().Sent().back();
    const DeploymentSettings& settings = Configuration::Deployment();
    EXPECT_EQ(last.from, settings.MAIL_SENDER);
    EXPECT_EQ(last.to, settings.MAIL_RECIPIENT);
    EXPECT_EQ(last.subject, "Vortello: Bug report");
    // The whole body is compared: the three account ids, the address, the description and the save
    // log, in this order and with these blank lines.
    EXPECT_EQ(last.body, "Android ID: " + Progress().androidId + "\niOS ID: " + Progress().iosId +
                             "\nFacebook ID: " + Progress().facebookId +
                             "\nE-mail: zoe@example.com\n\nThe craft stalls at wall 3\n\n" + saveLog);
    EXPECT_FALSE(saveLog.empty()) << "the save log goes with the report";
    EXPECT_EQ(Mail().LastServer().host, settings.MAIL_SERVER);
    EXPECT_EQ(Mail().LastServer().port, 587);
    EXPECT_EQ(Progress().emailBugTries, 0);
    EXPECT_EQ(Menu().messageTextFull, "Your bug is reported,\nplease wait for answer.");
    // Both fields are emptied after a successful send; a failed one keeps them, as a later test
    // checks.
    EXPECT_EQ(Field(std::string(kBugForm) + "/EmailInputField").text, "");
    EXPECT_EQ(Field(std::string(kBugForm) + "/InputField").text, "");
    // The expected log is Polish for "The message was sent successfully!" and has to appear once
    // for each report.
    EXPECT_EQ(CountLines(cloud.world.Logs(), "Wiadomość została wysłana pomyślnie!"), 3);
    const auto sends = ParametersOf(cloud.world.Events(), "bug_send");
    ASSERT_EQ(sends.size(), 3u);
    // The event carries the tries left after the send, so the third one reports 0.
    EXPECT_EQ(sends.back(),
              (std::vector<AnalyticsParameter>{{"userid", kPlayer}, {"tries", std::int64_t{0}}}));
    EXPECT_EQ(cloud.world.RecordSaves(), 3) << "each report's try is saved";

    SendBug("zoe@example.com", "Once more");
    // Attempts are counted whether or not a send succeeds, so staying at 3 means the mail service
    // was not even tried.
    EXPECT_EQ(Mail().Attempts(), 3) << "the fourth report never reaches the mail service";
    EXPECT_EQ(Menu().messageTextFull, kLimitMessage);
    // With the tries used up, both fields are locked, so no further text can be typed in.
    EXPECT_FALSE(Field(std::string(kBugForm) + "/EmailInputField").interactable);
    EXPECT_FALSE(Field(std::string(kBugForm) + "/InputField").interactable);
    EXPECT_EQ(
        ParametersOf(cloud.world.Events(), "bug_send_blocked"),
        (std::vector<std::vector<AnalyticsParameter>>{{{"userid", kPlayer}, {"tries", std::int64_t{0}}}}));
}

TEST_F(UserFormsTest, AnInvalidAddressOrAnEmptyDescriptionCostsATryAndSendsNothing) {
    struct Case {
        const char* address;
        const char* description;
        const char* reason;
        const char* message;
    };
    // Each case has one fault only: a good address without a description, and a description with
    // an address that carries a display name.
    const Case cases[] = {
        {"zoe@example.com", "", "Empty description",
         "To help us provide a prompt and accurate response, please describe your issue in as much detail as "
         "possible."},
        {"Zoe <zoe@example.com>", "The craft stalls", "Invalid e-mail", "Your e-mial address is incorrect"},
    };
    int tries = Progress().emailBugTries;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        // The events of the case before are dropped, so exactly one event is expected each time.
        cloud.world.TakeEvents();
        SendBug(c.address, c.description);
        // The expected count goes down with each case, so a refused report costs exactly one try,
        // the same as a sent one.
        EXPECT_EQ(Progress().emailBugTries, --tries);
        EXPECT_EQ(Menu().messageTextFull, c.message);
        EXPECT_EQ(
            ParametersOf(cloud.world.Events(), "bug_send_invalid"),
            (std::vector<std::vector<AnalyticsParameter>>{{{"userid", kPlayer}, {"reason", c.reason}}}));
    }
    EXPECT_EQ(Mail().Attempts(), 0);
}

TEST_F(UserFormsTest, AFailedSendIsReportedAndKeepsTheTexts) {
    // The mail service is reached but reports "no connection", which has to turn up in the log and
    // in the event.
    Mail().SetOnline(false);
    SendBug("zoe@example.com", "The craft stalls");
    EXPECT_EQ(Menu().messageTextFull, "Send bug is not possible,\nplease check your internet connection");
    // The log is Polish for "Error while sending the message", followed by the reason given by the
    // mail service.
    EXPECT_TRUE(cloud.world.Logged("Błąd podczas wysyłania wiadomości: no connection"));
    const auto errors = ParametersOf(cloud.world.Events(), "bug_send_error");
    ASSERT_EQ(errors.size(), 1u);
    ASSERT_EQ(errors[0].size(), 3u);
    EXPECT_EQ(errors[0][1], (AnalyticsParameter{"reason", "no connection"}));
    EXPECT_EQ(errors[0][2].name, "description");
    // The event's description starts as the mail's body does, so the report itself travels with
    // the error.
    EXPECT_TRUE(std::get<std::string>(errors[0][2].value).starts_with("Android ID: "));
    // The texts stay, so the player can send again without typing everything anew.
    EXPECT_EQ(Field(std::string(kBugForm) + "/EmailInputField").text, "zoe@example.com");
    EXPECT_EQ(Field(std::string(kBugForm) + "/InputField").text, "The craft stalls");
}

// The address has to be the whole text: a display name, angle brackets or a space at either end
// make it invalid. A domain without a dot is accepted, and so is a space inside a quoted name. The
// check is static, so no world is needed.
TEST(IsValidEmailTest, OnlyABareAddressIsValid) {
    for (const char* valid :
         {"zoe@example.com", "a.b-c+d@mail.example.org", "x@localhost", "\"z o\"@example.com"})
        EXPECT_TRUE(User::IsValidEmail(valid)) << valid;
    for (const char* invalid :
         {"", "   ", "Zoe <zoe@example.com>", "<zoe@example.com>", " zoe@example.com", "zoe@example.com ",
          "zoe", "zoe@", "@example.com", "zo..e@example.com", "zoe@@example.com", "zoe@exa mple.com"})
        EXPECT_FALSE(User::IsValidEmail(invalid)) << invalid;
}

// Gift codes ----------------------------------------------------------------------------------------

TEST_F(UserFormsTest, CodesAreRefusedBeforeTheyAreSentForEachReasonOnItsOwn) {
    struct Case {
        std::string code;
        std::vector<std::string> reasons;
    };
    // 24 characters pass and 25 are too long. Keywords are found in any case and in the middle of
    // a code, as in "abselectcd". One code can have several reasons, listed in the order they are
    // reported, and an empty code counts as having characters that are not allowed.
    const std::vector<Case> cases = {
        {"Ab12Cd34Ef", {}},
        {std::string(24, 'x'), {}},
        {"Ab12 Cd34Ef", {"Spaces", "Not allowed characters"}},
        {std::string(25, 'x'), {"Too long"}},
        {"abselectcd", {"SELECT"}},
        {"UpDaTe1", {"UPDATE"}},
        {"A*1", {"*", "Not allowed characters"}},
        {"zażółć", {"Not allowed characters"}},
        {"", {"Not allowed characters"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        cloud.world.TakeEvents();
        // CheckInjection returns true for a code that must be refused, not for a good one.
        EXPECT_EQ(User::instance->CheckInjection(c.code), !c.reasons.empty());
        std::vector<std::string> reasons;
        // Each reason is an event of its own with the player and the reason, so the list shows
        // both which checks struck and in what order.
        for (const auto& parameters : ParametersOf(cloud.world.Events(), "gift_invalid_injection")) {
            ASSERT_EQ(parameters.size(), 2u);
            EXPECT_EQ(parameters[0], (AnalyticsParameter{"userid", kPlayer}));
            reasons.push_back(std::get<std::string>(parameters[1].value));
        }
        EXPECT_EQ(reasons, c.reasons);
    }
    EXPECT_TRUE(cloud.world.Logged("App: User: GetGift: Injection: Not allowed characters"));
}

TEST_F(UserFormsTest, AGiftOfCoinsAndGemsIsCreditedShownAndSaved) {
    // Three documented amounts, of which premium is 0: the event must still report all three.
    PutGift("SPRING26", 100, 50, 0);
    const int coins = Progress().coins;
    const int gems = Progress().gems;
    EnterGift("SPRING26");
    EXPECT_EQ(Progress().coins, coins + 100);
    EXPECT_EQ(Progress().gems, gems + 50);
    EXPECT_EQ(RewardShown(), "100 coins, 50 gems");
    EXPECT_EQ(ParametersOf(cloud.world.Events(), "gift_granted"),
              (std::vector<std::vector<AnalyticsParameter>>{{{"userid", kPlayer},
                                                             {"coins", std::int64_t{100}},
                                                             {"gems", std::int64_t{50}},
                                                             {"premium", std::int64_t{0}}}}));
    // Coins and gems are credited together, with one save for both.
    EXPECT_EQ(cloud.world.RecordSaves(), 1);
    EXPECT_EQ(Field(std::string(kGiftForm) + "/GiftCodeInput").text, "");
    EXPECT_TRUE(cloud.world.Logged("App: User: GetGift: Coins"));
    EXPECT_TRUE(cloud.world.Logged("App: User: GetGift: Gems"));
}

TEST_F(UserFormsTest, AGiftOfPremiumDaysOnlyStartsTheBoostAndShowsItsPanelWithoutASave) {
    PutGift("VIPWEEK", 0, 0, 7);
    EnterGift("VIPWEEK");
    EXPECT_TRUE(cloud.world.Logged("App: User: GetGift: Premium"));
    // The premium days are kept in a document of their own under the player's document id and not
    // in the record, which fits the missing save below.
    EXPECT_TRUE(Exists({"subscriptions", Progress().documentId}));
    EXPECT_TRUE(User::instance->rewardPanelPremium->ActiveSelf());
    // Premium has its own panel; the one for coins and gems must stay closed.
    EXPECT_EQ(RewardShown(), "none");
    EXPECT_EQ(cloud.world.RecordSaves(), 0);
    // A code that gives something costs no try, even when it changes neither balance.
    EXPECT_EQ(Progress().giftTries, Configuration::MAX_DAILY_INVALID_GIFT_TRIES);
}

TEST_F(UserFormsTest, ACodeThatGivesNothingIsInvalidAndTheFifthBlocksTheForm) {
    // The document exists and has uses left, but all its amounts are 0, so it is treated like an
    // unknown code.
    PutGift("EMPTY000", 0, 0, 0);
    EnterGift("EMPTY000");
    EXPECT_EQ(Menu().messageTextFull, "Gift code is invalid.");
    EXPECT_EQ(Progress().giftTries, Configuration::MAX_DAILY_INVALID_GIFT_TRIES - 1);
    EXPECT_TRUE(ParametersOf(cloud.world.Events(), "gift_granted").empty());

    // These make four tries with the one above. "with space" is refused before it is sent and
    // still costs a try. One of the five is left, so nothing is blocked yet.
    for (const char* code : {"NOSUCH01", "NOSUCH02", "with space"}) EnterGift(code);
    EXPECT_TRUE(ParametersOf(cloud.world.Events(), "gift_invalid_blocked").empty());
    OpenUserMenu();
    EXPECT_TRUE(cloud.world.IsActive(std::string(kGiftForm) + "/SendButton"));

    // Drops the events of the four tries before, so the lists below hold only what the fifth one
    // reports.
    cloud.world.TakeEvents();
    EnterGift("NOSUCH03");
    EXPECT_EQ(Progress().giftTries, 0);
    const auto events = cloud.world.Events();
    EXPECT_EQ(
        ParametersOf(events, "gift_invalid"),
        (std::vector<std::vector<AnalyticsParameter>>{{{"userid", kPlayer}, {"tries", std::int64_t{0}}}}));
    // The try that reaches 0 reports twice: once as invalid and once as blocking the form.
    EXPECT_EQ(
        ParametersOf(events, "gift_invalid_blocked"),
        (std::vector<std::vector<AnalyticsParameter>>{{{"userid", kPlayer}, {"tries", std::int64_t{0}}}}));
    OpenUserMenu();
    // The send button gives way to the notice to try again, so the form itself stays on screen.
    EXPECT_FALSE(cloud.world.IsActive(std::string(kGiftForm) + "/SendButton"));
    EXPECT_TRUE(cloud.world.IsActive(std::string(kGiftForm) + "/TryAgain"));
}

TEST_F(UserFormsTest, TheFormsAreReadiedForTheTriesTheLoadedProgressHas) {
    // The usual state first: with tries left, both forms are open. This is what the second half is
    // compared with.
    EXPECT_TRUE(cloud.world.IsActive(std::string(kGiftForm) + "/SendButton"));
    EXPECT_FALSE(cloud.world.IsActive(std::string(kGiftForm) + "/TryAgain"));
    EXPECT_TRUE(Field(std::string(kBugForm) + "/InputField").interactable);

    // A day's tries already used up when the progress arrives.
    Progress().giftTries = 0;
    Progress().emailBugTries = 0;
    // Clearing the two flags makes the next frame ready the forms again, as it would for progress
    // that has just arrived. The tries must be set before that frame.
    cloud.world.Write("RequestFlags.giftsReady", false);
    cloud.world.Write("RequestFlags.bugsReady", false);
    cloud.world.Frame();
    OpenUserMenu();
    EXPECT_FALSE(cloud.world.IsActive(std::string(kGiftForm) + "/SendButton"));
    EXPECT_TRUE(cloud.world.IsActive(std::string(kGiftForm) + "/TryAgain"));
    EXPECT_FALSE(Field(std::string(kBugForm) + "/EmailInputField").interactable);
    EXPECT_FALSE(Field(std::string(kBugForm) + "/InputField").interactable);
    EXPECT_TRUE(cloud.world.Logged("App: User logged in: Enable gifts"));
    EXPECT_TRUE(cloud.world.Logged("App: User logged in: Enable/Disable bugs"));
}

TEST_F(UserFormsTest, APressWhileACodeIsCheckedSpendsNothing) {
    PutGift("SPRING26", 100, 0, 0);
    const int coins = Progress().coins;
    Type(std::string(kGiftForm) + "/GiftCodeInput", "SPRING26");
    cloud.world.Press(std::string(kGiftForm) + "/SendButton");
    // Nothing has settled since the first press, so its answer is still to come when the second
    // one is made.
    Type(std::string(kGiftForm) + "/GiftCodeInput", "SPRING26");
    cloud.world.Press(std::string(kGiftForm) + "/SendButton");
    cloud.Settle();
    // Credited once. The code allows ten uses, so it is not the code's own limit that stops a
    // second credit.
    EXPECT_EQ(Progress().coins, coins + 100);
    // The second press is not counted as an invalid code either.
    EXPECT_EQ(Progress().giftTries, Configuration::MAX_DAILY_INVALID_GIFT_TRIES);
}

// Referral codes ------------------------------------------------------------------------------------

class NamelessUserFormsTest : public UserFormsTest {
protected:
    // Same player id with an empty name, so the notice to the friend has no name to use.
    NamelessUserFormsTest() : UserFormsTest({.id = kPlayer, .name = ""}) {}
};

TEST_F(NamelessUserFormsTest, AnAcceptedCodeNotifiesTheOwnerAsAFriendWithoutAName) {
    // A referral code is a document named after the code that holds the id of its owner, to whom
    // the notice goes.
    Put({"refferalCodes", "FRIEND42"}, {{"user", std::string("g-friend")}});
    EnterRefferal("FRIEND42");
    EXPECT_EQ(Menu().messageTitle, "Success!");
    EXPECT_EQ(Menu().messageText, "Now prove your skills – pass 500 walls and the reward is yours!");
    EXPECT_TRUE(cloud.world.Logged("App: User: Refferal: Add refferal"));
    const auto notices = Relay().TakeRequests();
    // SetUp emptied the relay, so this one notice comes from the code just entered.
    ASSERT_EQ(notices.size(), 1u);
    // Without a name the title falls back to "Your friend".
    EXPECT_EQ(notices[0].fields,
              (WebForm{{"recipientId", "g-friend"},
                       {"title", "Your friend did it!"},
                       {"message",
                        "They used your referral code. Once they pass 500 walls, reward will be yours!"}}));
    EXPECT_EQ(Progress().refferedBy, "FRIEND42");
    // Using a code closes the form with the same value as declining it, so the form cannot be
    // offered again.
    EXPECT_EQ(Progress().refferalClosed, 1);
    EXPECT_FALSE(cloud.world.IsActive(kRefferalForm));
    EXPECT_EQ(Field(std::string(kRefferalForm) + "/InputField").text, "");
    EXPECT_EQ(cloud.world.RecordSaves(), 1);
}

TEST_F(UserFormsTest, ARefusedCodeShowsWhyAndCostsNothing) {
    // A well-formed code that nobody owns is refused only by the cloud, whose answer fills the
    // title and the text separately.
    EnterRefferal("NOSUCH00");
    EXPECT_EQ(Menu().messageTitle, "Something went wrong");
    EXPECT_EQ(Menu().messageText, "Given code is invalid");
    EXPECT_EQ(Progress().refferalClosed, 0);

    // Refused before anything is asked: bad characters, and the player's own code.
    for (const std::string& code : {std::string("select1"), Progress().refferalCode}) {
        SCOPED_TRACE(code);
        // Closes the message of the round before, so the one checked below belongs to this code.
        Menu().HideMessage();
        EnterRefferal(code);
        EXPECT_EQ(Menu().messageTextFull, "Refferal code is invalid.");
    }
    EXPECT_TRUE(Relay().TakeRequests().empty());
    EXPECT_EQ(Progress().refferedBy, "");
    // Refused referral codes are not charged to the tries of the gift form.
    EXPECT_EQ(Progress().giftTries, Configuration::MAX_DAILY_INVALID_GIFT_TRIES);
}

TEST_F(UserFormsTest, DecliningClosesTheFormForGood) {
    cloud.world.Press(std::string(kRefferalForm) + "/DoNotUseButton");
    cloud.Settle();
    EXPECT_EQ(Progress().refferalClosed, 1);
    EXPECT_FALSE(cloud.world.IsActive(kRefferalForm));
    EXPECT_EQ(cloud.world.RecordSaves(), 1);
}

// The forms on screen share the row evenly: one that goes leaves no hole between the others.
TEST_F(UserFormsTest, TheFormsLeftCloseUpWhenOneGoes) {
    // Gives the horizontal positions of the visible forms, always asked in the order gift, bug,
    // referral; a hidden form adds no entry, so the length tells how many are shown.
    const auto centres = [this] {
        std::vector<float> xs;
        for (const char* form : {kGiftForm, kBugForm, kRefferalForm})
            if (cloud.world.IsActive(form))
                xs.push_back(cloud.world.Object(form)->GetComponent<engine::RectLayout>()->anchoredPosition.x);
        return xs;
    };
    // Neighbours are 620 apart and the row is centred on 0: three forms stand at -620, 0 and 620,
    // two at -310 and 310, one at 0.
    EXPECT_EQ(centres(), (std::vector<float>{-620.0f, 0.0f, 620.0f}));
    cloud.world.Press(std::string(kRefferalForm) + "/DoNotUseButton");
    cloud.Settle();
    // Declining is saved, and a save closes the menu. The forms have to be on screen again before
    // they are measured, with a frame for the row to be arranged.
    OpenUserMenu();
    cloud.world.Frame();
    ASSERT_FALSE(cloud.world.IsActive(kRefferalForm));
    EXPECT_EQ(centres(), (std::vector<float>{-310.0f, 310.0f}));
    // With the gift form not offered either, the report stands alone in the middle.
    cloud.world.Object(kGiftForm)->SetActive(false);
    cloud.world.Frame();
    EXPECT_EQ(centres(), (std::vector<float>{0.0f}));
}

TEST_F(UserFormsTest, ASecondCodeIsRefusedAndTheFirstFriendKeepsTheBonus) {
    Put({"refferalCodes", "FRIEND42"}, {{"user", std::string("g-friend")}});
    Put({"refferalCodes", "OTHER77"}, {{"user", std::string("g-other")}});
    EnterRefferal("FRIEND42");
    ASSERT_EQ(Menu().messageTitle, "Success!");

    // Another device of the player, whose progress has not heard of the first code yet.
    Progress().refferedBy = "";
    std::optional<FirebaseInterface::RefferalAnswer> answer;
    // Asks the cloud directly, because after the first code the form is closed on this device. The
    // answer is kept in an optional, so that no answer at all can be told from an empty one.
    cloud.Firebase().SetPlayerRefferedBy("OTHER77", [&answer](const auto& given) { answer = given; });
    cloud.Settle();
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(answer->at("success"), "Code already used");
    EXPECT_EQ(answer->at("description"), "You have already entered a friend's referral code.");
    // The store decides, not the device's progress: the first code stays in the player's document
    // although the local copy was cleared.
    EXPECT_EQ(CloudWorld::Text(cloud.StoredUser(Progress().documentId), "refferedBy"), "FRIEND42");
}

// A form's save reloads the record; the player stays on the user screen to read the answer.
TEST_F(UserFormsTest, EachFormLeavesThePlayerOnTheUserScreenThroughItsSave) {
    PutGift("STAYS", 40, 0, 0);
    // The four actions run one after another in the same world, and each of them ends in a save;
    // even the invalid report and the unknown code save the try they cost.
    const std::vector<std::pair<const char*, std::function<void()>>> actions = {
        {"an invalid report", [this] { SendBug("not-an-address", "It froze"); }},
        {"an unknown gift code", [this] { EnterGift("NOSUCHCODE"); }},
        {"a gift code", [this] { EnterGift("STAYS"); }},
        {"declining a friend's code", [this] { cloud.world.Press(std::string(kRefferalForm) + "/DoNotUseButton"); }},
    };
    for (const auto& [what, act] : actions) {
        // The count is taken before the action, because the save may already have landed when the
        // action returns.
        const int saves = cloud.world.RecordSaves();
        act();
        ASSERT_TRUE(cloud.world.FramesUntil([&] { return cloud.world.RecordSaves() > saves; })) << what;
        // Keeps running after the save, because the reload that follows it is what could take the
        // player away from the screen.
        cloud.world.Frames(60);
        EXPECT_TRUE(cloud.world.IsActive("Menu/userMenu")) << what;
        EXPECT_TRUE(Menu().saveOptionsEnabled) << what;
    }
}

TEST_F(UserFormsTest, TheFiveHundredthWallPaysTheBonusAndAPresentForTheOwner) {
    Put({"refferalCodes", "FRIEND42"}, {{"user", std::string("g-friend")}});
    Progress().refferedBy = "FRIEND42";
    // One wall short of the condition, so the next UpdateScore is the one that reaches it.
    Progress().wallsOverall = Configuration::refferalCondition - 1;
    const int coins = Progress().coins;
    const int gems = Progress().gems;
    // A wall pays its own coins only in flight.
    const int perWall = Player::instance != nullptr && ScoreCounter::instance->isCoinsLoaded
                            ? Player::instance->GetMoneyMultiplier()
                            : 0;
    // Counts one wall, without a flight having to be flown to it.
    ScoreCounter::instance->UpdateScore();
    cloud.Settle();
    // The bonus comes on top of whatever the wall itself pays, which is 0 outside a flight.
    EXPECT_EQ(Progress().coins, coins + perWall + Configuration::refferalCoins);
    EXPECT_EQ(Progress().gems, gems + Configuration::refferalGems);
    EXPECT_EQ(ParametersOf(cloud.world.Events(), "refferal_bonus_received"),
              (std::vector<std::vector<AnalyticsParameter>>{{{"userid", kPlayer}}}));
    EXPECT_EQ(RewardShown(), "3000 coins, 1000 gems");
    // The owner gets no coins here; a present is left in the store under the owner's id instead.
    auto presents = cloud.Await<Result<QueryResult>>([](DocumentDatabase& db, auto done) {
        db.Query({.collection = "presents", .conditions = {{"user", std::string("g-friend")}}},
                 std::move(done));
    });
    ASSERT_TRUE(presents.Ok());
    EXPECT_EQ(presents.Value().documents.size(), 1u);

    // The next wall pays nothing more.
    ScoreCounter::instance->UpdateScore();
    cloud.Settle();
    // Two walls but only one bonus: between the first and the second wall the coins grow by
    // perWall alone.
    EXPECT_EQ(Progress().coins, coins + 2 * perWall + Configuration::refferalCoins);
    EXPECT_EQ(ParametersOf(cloud.world.Events(), "refferal_bonus_received").size(), 1u);
}

// Once declined or used, the form stays away at every later start, where the record says so.
TEST(RefferalFormTest, ADeclinedOrUsedFormIsNotOfferedAgainAtTheNextStart) {
    struct Case {
        const char* name;
        const char* button;
    };
    // Both ways of closing the form run through the same steps and differ only in the button
    // pressed at the end; the code typed in matters only to the second.
    for (const Case& c : {Case{"declined", "DoNotUseButton"}, Case{"used", "SendButton"}}) {
        SCOPED_TRACE(c.name);
        TemporaryFolder folder("vortello-refferal-form");
        // Both worlds use this one setup, so the second start has the same player and the same
        // stored record.
        const TestWorld::Setup setup{.player = {.id = kPlayer, .name = "Zoe"},
                                     .cloudFile = folder.Path() / "cloud.db"};
        {
            CloudWorld cloud(setup);
            cloud.world.UntilRecordLoaded();
            // The code has to exist before it is sent, or the "used" case would be refused and
            // leave the form open.
            auto written = cloud.Await<Status>([](DocumentDatabase& db, auto done) {
                db.Set({"refferalCodes", "FRIEND42"}, {{"user", std::string("g-friend")}}, std::move(done));
            });
            ASSERT_TRUE(written.Ok());
            cloud.world.Press("Menu/UserButton");
            // The form must be offered at first, or its absence after the restart would prove
            // nothing.
            ASSERT_TRUE(cloud.world.IsActive(kRefferalForm));
            cloud.world.Object(std::string(kRefferalForm) + "/InputField")
                ->GetComponent<engine::InputField>()
                ->Submit("FRIEND42");
            cloud.world.Press(std::string(kRefferalForm) + "/" + c.button);
            cloud.Settle();
            ASSERT_EQ(CloudVariables::instance->refferalClosed, 1);
        }
        // The first world has ended with its scope, so all that this one knows of the choice comes
        // from the file.
        CloudWorld again(setup);
        again.world.UntilRecordLoaded();
        again.Settle();
        EXPECT_EQ(CloudVariables::instance->refferalClosed, 1);
        again.world.Press("Menu/UserButton");
        // The user menu is checked as open, so the form is missing because it is closed and not
        // because its menu is.
        EXPECT_TRUE(again.world.IsActive("Menu/userMenu"));
        EXPECT_FALSE(again.world.IsActive(kRefferalForm));
    }
}

}  // namespace
}  // namespace vortello::testing
