// The league owner's panel on a ranking row, on the real store: the player's stored amounts, presents
// with a fresh confirmation number, refused amounts, and the season approval written and withdrawn.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input_field.h"
#include "league_world.h"
#include "menus/main_menu.h"

namespace vortello::testing {
namespace {

// Works on a league of four players in season 1 with the owner's right granted. SetUp gives place
// 2 a readable save and leaves the others as Populate made them. Tests then tap a row, type into
// its panel and press its buttons, and read the result from the stored "presents" and "agreements"
// collections and from the recorded relay requests. Cloud work is settled before anything is read
// back.
class OwnerPanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        league.MakeOwner();
        league.Populate(1, 4, 1);
        GiveRecord(2, 500, 20, 40, 3, 111111);
        league.Open();
        // Drops the requests made while setting up, so a test counts only its own notices.
        Relay().TakeRequests();
    }

    // Place `place`'s player gets a record of its own with these amounts.
    void GiveRecord(int place, int coins, int coinsReceived, int gems, int gemsReceived, int confirmation) {
        // A record apart from the signed-in player's, used only to produce the save text. The
        // numbers are plain members until ConvertClassToString packs them.
        CloudVariables record(&league.cloud.world.Service(), CloudVariables::TemporaryRecord{});
        record.coins = coins;
        record.coinsReceived = coinsReceived;
        record.gems = gems;
        record.gemsReceived = gemsReceived;
        record.confirmationNumber = confirmation;
        // The save belongs to the user document, which is found by the player's id in its
        // "android" field.
        auto players = league.cloud.UsersWhere("android", league.Id(place));
        ASSERT_EQ(players.size(), 1u);
        // Only "save" is replaced; the other fields go back as they were read.
        players[0].fields["save"] = record.ConvertClassToString();
        league.cloud.PutUser(players[0].id, players[0].fields);
    }

    engine::GameObject& Row(int line) { return *league.RowObjects().at(static_cast<std::size_t>(line)); }
    engine::GameObject& Panel(int line) { return *Row(line).FindChild("SelectPanel"); }
    std::string Shown(int line, const std::string& path) {
        engine::GameObject* child = Panel(line).FindChild(path);
        // Editable and fixed values sit in different components. The path must lead to a child
        // that has one of the two.
        if (auto* field = child->GetComponent<engine::InputField>()) return field->text;
        return child->GetComponent<engine::Text>()->text;
    }
    void Type(int line, const std::string& path, const std::string& text) {
        // Sets the text without any typing events, so the panel sees it only when a button is
        // pressed.
        Panel(line).FindChild(path)->GetComponent<engine::InputField>()->text = text;
    }
    void Press(engine::GameObject& control) {
        league.cloud.world.Scene().Pointer().QueuePress(control);
        // A queued press takes effect in the next frame.
        league.cloud.world.Frame();
    }
    // Taps the row and waits for the player's record in its panel.
    void OpenPanel(int line) {
        Press(Row(line));
        // The record arrives some frames after the tap, and "Loading" hides when it is there.
        // Thirty frames is the limit before the helper reports a failure.
        EXPECT_TRUE(league.cloud.world.FramesUntil(
            [&] { return !Panel(line).FindChild("Loading")->ActiveSelf(); }, 30));
    }
    void SaveData(int line) {
        Press(*Panel(line).FindChild("SaveButton"));
        league.cloud.Settle();
    }
    // The collection's documents but the seeded "test" one.
    std::vector<Document> Stored(const std::string& collection) {
        auto found = league.cloud.Await<Result<QueryResult>>(
            [&](DocumentDatabase& db, auto done) { db.Query({.collection = collection}, std::move(done)); });
        // A query that fails gives an empty list, the same as a collection without documents.
        std::vector<Document> documents = found.Ok() ? found.Value().documents : std::vector<Document>{};
        std::erase_if(documents, [](const Document& document) { return document.id == "test"; });
        return documents;
    }
    RecordingWebRequests& Relay() { return league.cloud.world.Adapters().WebRequests(); }
    float BottomOffset() {
        return league.TheLeague().leagueParentObject->GetComponent<engine::RectLayout>()->OffsetMin().y;
    }

    // Built anew for each test, so presents and approvals never carry over.
    LeagueWorld league;
};

TEST_F(OwnerPanelTest, TappingARowShowsThePlayersStoredAmountsAndClosesOnTheNextTap) {
    // Measured before the tap: an open panel moves the list's lower edge by 800, and closing must
    // bring it back exactly.
    const float closed = BottomOffset();
    OpenPanel(1);

    EXPECT_TRUE(Panel(1).ActiveSelf());
    EXPECT_EQ(Shown(1, "NameInput"), "P2");
    EXPECT_EQ(Shown(1, "IdInput"), "p2");
    EXPECT_EQ(Shown(1, "DateText"), "20.05.2026 12:00:00");
    // Only the date is compared, since the time of the save depends on how long the set-up ran.
    EXPECT_EQ(Shown(1, "LastSaveDateText").substr(0, 10), "01.06.2026");
    EXPECT_EQ(Shown(1, "CoinObject/CoinInput"), "500");
    EXPECT_EQ(Shown(1, "CoinObject/Text"), "20");
    EXPECT_EQ(Shown(1, "GemObject/GemInput"), "40");
    EXPECT_EQ(Shown(1, "GemObject/Text"), "3");
    EXPECT_EQ(Shown(1, "ConfirmationNumber"), "111111");
    // The two buttons exclude each other: approve while the season is not approved, withdraw once
    // it is.
    EXPECT_TRUE(Panel(1).FindChild("AgreementButton")->ActiveSelf());
    EXPECT_FALSE(Panel(1).FindChild("DeleteAgreementButton")->ActiveSelf());
    EXPECT_EQ(BottomOffset(), closed - 800.0f);
    const std::vector<std::string> events = league.cloud.world.EventNames();
    EXPECT_NE(std::find(events.begin(), events.end(), "league_admin"), events.end());

    Press(Row(1));
    EXPECT_FALSE(Panel(1).ActiveSelf());
    EXPECT_EQ(BottomOffset(), closed);
}

TEST_F(OwnerPanelTest, SavingUnchangedAmountsStillSendsAPresentOfNothingWithANewNumber) {
    OpenPanel(1);
    SaveData(1);

    const std::vector<Document> presents = Stored("presents");
    ASSERT_EQ(presents.size(), 1u);
    const DocumentFields& present = presents[0].fields;
    EXPECT_EQ(present.at("user"), DocumentValue(std::string("p2")));
    // A present holds the typed amount minus the stored one, here 500 - 500. The integer type
    // counts too, because a DocumentValue of another type would not be equal.
    EXPECT_EQ(present.at("coins"), DocumentValue(std::int32_t{0}));
    EXPECT_EQ(present.at("gems"), DocumentValue(std::int32_t{0}));
    const auto number = std::get<std::int32_t>(present.at("confirmationNumber"));
    // The number comes from 123456 up to, but not including, 999999. The old 111111 lies below
    // that range, so the new number can never repeat it.
    EXPECT_GE(number, 123456);
    EXPECT_LT(number, 999999);
    EXPECT_NE(number, 111111);
    EXPECT_EQ(Shown(1, "ConfirmationNumber"), std::to_string(number));
    const auto notices = Relay().TakeRequests();
    // The player is notified even when both amounts are zero.
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].fields,
              (WebForm{{"recipientId", "p2"},
                       {"title", "Your Reward Has Landed!"},
                       {"message", "Open the game before the universe changes its mind."}}));
}

TEST_F(OwnerPanelTest, TypedAmountsSendTheirDifferenceAndALowerOneIsNegative) {
    OpenPanel(1);
    // 450 - 500 gives -50 coins and 65 - 40 gives 25 gems; the spaces around 65 are dropped before
    // it is read.
    Type(1, "CoinObject/CoinInput", "450");
    Type(1, "GemObject/GemInput", " 65 ");
    SaveData(1);

    std::vector<Document> presents = Stored("presents");
    ASSERT_EQ(presents.size(), 1u);
    EXPECT_EQ(presents[0].fields.at("coins"), DocumentValue(std::int32_t{-50}));
    EXPECT_EQ(presents[0].fields.at("gems"), DocumentValue(std::int32_t{25}));
    // The row now holds the typed amounts: the same amounts again send nothing more.
    SaveData(1);
    presents = Stored("presents");
    // The second save still stores a present, but one of zeros, because the differences are now
    // taken from 450 and 65.
    ASSERT_EQ(presents.size(), 2u);
    for (const Document& present : presents) {
        // The order of the query's documents is not relied on: the first present is recognised by
        // its -50 and the other must be empty.
        if (present.fields.at("coins") == DocumentValue(std::int32_t{-50})) continue;
        EXPECT_EQ(present.fields.at("coins"), DocumentValue(std::int32_t{0}));
        EXPECT_EQ(present.fields.at("gems"), DocumentValue(std::int32_t{0}));
    }
}

TEST_F(OwnerPanelTest, AnAmountThatIsNoWholeNumberIsRefusedAndNothingIsSent) {
    OpenPanel(1);
    // Trailing letters, nothing at all, a fraction, two signs, and a number beyond the 32-bit
    // limit of 2147483647. The gem field stays valid, so the refusal comes from the coins alone.
    for (const char* typed : {"12x", "", "1.5", "+-3", "99999999999"}) {
        Type(1, "CoinObject/CoinInput", typed);
        SaveData(1);
        EXPECT_EQ(MainMenu::instance->messageText, "Coins and gems must be whole numbers") << typed;
        // A refused save must not leave the panel waiting.
        EXPECT_FALSE(Panel(1).FindChild("Loading")->ActiveSelf()) << typed;
    }
    EXPECT_TRUE(Stored("presents").empty());
    EXPECT_TRUE(Relay().TakeRequests().empty());
    // No present went out, so the old confirmation number stays.
    EXPECT_EQ(Shown(1, "ConfirmationNumber"), "111111");
}

TEST_F(OwnerPanelTest, ApprovingAndWithdrawingWriteTheShownSeasonsAgreement) {
    OpenPanel(1);
    Press(*Panel(1).FindChild("AgreementButton"));
    league.cloud.Settle();
    // The collection name ends in the number of the season shown, and the document id is the
    // player's id, which allows one approval for each player and season.
    std::vector<Document> approvals = Stored("agreements1");
    ASSERT_EQ(approvals.size(), 1u);
    EXPECT_EQ(approvals[0].id, "p2");
    const auto* date = std::get_if<std::string>(&approvals[0].fields.at("date"));
    // get_if gives null when the field is no string, so this must hold before the date is read.
    ASSERT_NE(date, nullptr);
    EXPECT_EQ(date->substr(0, 10), "01.06.2026");
    // The buttons change over at once, without the season being loaded again.
    EXPECT_FALSE(Panel(1).FindChild("AgreementButton")->ActiveSelf());
    EXPECT_TRUE(Panel(1).FindChild("DeleteAgreementButton")->ActiveSelf());
    EXPECT_TRUE(league.cloud.world.Logged("App: Firebase: Accept agreements: Success"));

    // The next load of the season shows the approval.
    league.TheLeague().RefreshSezon();
    league.UntilShown();
    league.cloud.world.Frame();
    EXPECT_FALSE(league.Rows()[1].notApproved);

    // The panel is opened again after the reload, to show that its buttons follow the stored
    // approval and not what was pressed before.
    OpenPanel(1);
    EXPECT_TRUE(Panel(1).FindChild("DeleteAgreementButton")->ActiveSelf());
    Press(*Panel(1).FindChild("DeleteAgreementButton"));
    league.cloud.Settle();
    EXPECT_TRUE(Stored("agreements1").empty());
    EXPECT_TRUE(Panel(1).FindChild("AgreementButton")->ActiveSelf());

    // The owner may change their mind again without reloading.
    Press(*Panel(1).FindChild("AgreementButton"));
    league.cloud.Settle();
    EXPECT_EQ(Stored("agreements1").size(), 1u);
}

TEST_F(OwnerPanelTest, ARecordThatCannotBeReadIsSaidAndNothingIsSent) {
    Press(Row(2));  // place 3's record is no save of this game
    // A fixed number of frames, since the outcome here is a message and not a filled panel.
    league.cloud.world.Frames(10);
    EXPECT_FALSE(Panel(2).FindChild("Loading")->ActiveSelf());
    EXPECT_EQ(MainMenu::instance->messageTitle, "Record not readable");
    EXPECT_TRUE(league.cloud.world.Logged("App: League: ShowDetails: the player's record cannot be read"));
    // The fields are filled with valid values so that only the unread record can be the reason for
    // the refusal.
    Type(2, "IdInput", league.Id(3));
    Type(2, "CoinObject/CoinInput", "100");
    Type(2, "GemObject/GemInput", "0");
    SaveData(2);
    EXPECT_EQ(MainMenu::instance->messageText, "The player's record is not loaded yet");
    EXPECT_TRUE(Stored("presents").empty());
}

TEST_F(OwnerPanelTest, ApprovingWhileTheWorldRankingIsShownWritesAgreementsZero) {
    league.Populate(0, 3, 1);
    // Place 2 needs a readable save again in this ranking, or its panel would not load.
    GiveRecord(2, 10, 0, 0, 0, 0);
    // "All" selects the world ranking, which counts as season 0, so the approval goes to
    // "agreements0".
    league.ChangeSezon("All");
    league.cloud.world.Frame();
    OpenPanel(1);
    Press(*Panel(1).FindChild("AgreementButton"));
    league.cloud.Settle();

    const std::vector<Document> approvals = Stored("agreements0");
    ASSERT_EQ(approvals.size(), 1u);
    EXPECT_EQ(approvals[0].id, "p2");
    EXPECT_TRUE(Stored("agreements1").empty());
}

TEST_F(OwnerPanelTest, SecureNumbersStayInTheirRangeAndAnEmptyRangeGivesItsStart) {
    for (int i = 0; i < 200; ++i) {
        // Two hundred draws check the bounds, not the distribution. The upper bound is excluded,
        // which is why the range from 5 to 6 can only give 5.
        const int number = league.TheLeague().GetSecureRandomInt(123456, 999999);
        ASSERT_GE(number, 123456);
        ASSERT_LT(number, 999999);
    }
    EXPECT_EQ(league.TheLeague().GetSecureRandomInt(5, 6), 5);
    // An empty range does not throw: it logs the message and returns its lower bound.
    EXPECT_EQ(league.TheLeague().GetSecureRandomInt(7, 7), 7);
    EXPECT_TRUE(league.cloud.world.Logged("App: League: minValue must be less than maxValue"));
}

// Built without the owner fixture, because MakeOwner is what grants the right.
TEST(OwnerPanelRightsTest, APlayerWithoutTheRightGetsNoPanelAndCannotSend) {
    LeagueWorld league;
    league.Populate(1, 3, 1);
    league.Open();
    engine::GameObject& row = *league.RowObjects().at(1);
    league.cloud.world.Scene().Pointer().QueuePress(row);
    league.cloud.world.Frames(5);

    EXPECT_FALSE(row.FindChild("SelectPanel")->ActiveSelf());
    const std::vector<std::string> events = league.cloud.world.EventNames();
    EXPECT_EQ(std::find(events.begin(), events.end(), "league_admin"), events.end());
    // Even a panel's controls reached some other way send nothing.
    row.FindChild("SelectPanel/IdInput")->GetComponent<engine::InputField>()->text = "p2";
    // The handlers are called directly, past the panel that never opened, so they have to check
    // the right themselves.
    league.TheLeague().SaveData(*row.FindChild("SelectPanel/SaveButton"));
    league.TheLeague().SaveAgreement(*row.FindChild("SelectPanel/AgreementButton"));
    league.cloud.Settle();
    auto presents = league.cloud.Await<Result<QueryResult>>(
        [](DocumentDatabase& db, auto done) { db.Query({.collection = "presents"}, std::move(done)); });
    // The query must have succeeded, or an empty list would prove nothing.
    ASSERT_TRUE(presents.Ok());
    EXPECT_TRUE(presents.Value().documents.empty());
    // The approval stopped before its first log line, not somewhere in the middle.
    EXPECT_FALSE(league.cloud.world.Logged("AcceptAgreements: Start"));
}

}  // namespace
}  // namespace vortello::testing
