// The league screen over rankings on the real store: the places a player sees, the own row and the
// last place, the owner's whole table, final results, prizes, approvals, names and the countdown.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "cloud/league_counter.h"
#include "engine/scroll_view.h"
#include "game/state_inspector.h"
#include "league_world.h"
#include "menus/main_menu.h"

namespace vortello::testing {
namespace {

// Stands in the place label of the line that marks skipped places, so it turns up among the "#n"
// texts that Places() returns.
constexpr const char* kSpacer = ". . .";

// gtest builds a new fixture for each test, so every test starts from its own store, seasons and
// signed-in player. The world is a member and therefore ready before a derived fixture's SetUp
// uses it.
class LeagueTest : public ::testing::Test {
protected:
    LeagueWorld league;
};

// With the own place among the first 33, the table has 34 slots: places 1 to 33 and an empty one
// for the own row. The list shows 35 lines: 33 places, the marker and the last place.
TEST_F(LeagueTest, APlayerInPlace12Of100SeesTheFirst33PlacesThenTheLastAfterASpacer) {
    league.Populate(1, 100, 12);
    league.Open();

    // The spacer and the last place are lines of the list but not slots of the table, which is why
    // the two expectations differ in length.
    EXPECT_EQ(league.Places(), Joined({PlaceRange(1, 33), {kSpacer, "#100"}}));
    EXPECT_EQ(league.TablePositions(), [] {
        std::vector<int> positions;
        for (int place = 1; place <= 33; ++place) positions.push_back(place);
        positions.push_back(0);  // no own row below: the player is among the first places
        return positions;
    }());
    const std::vector<ShownRow> rows = league.Rows();
    // Rows count from 0, so place 12 is rows[11].
    EXPECT_EQ(rows[11].name, "Zoe");
    EXPECT_EQ(rows.back().name, "P100");
    // Populate gives place n the score 10000 - n, so place 100 has 9900.
    EXPECT_EQ(rows.back().points, "Score: 9900");
    EXPECT_EQ(league.TheLeague().numberOfPlayers, 100);
    const std::vector<std::string> events = league.cloud.world.EventNames();
    EXPECT_NE(std::find(events.begin(), events.end(), "league_show"), events.end());
}

// A place past the first 33 gets its neighbours: the 34 slots hold places 1 to 31, then 38, 39 and
// 40, the own place coming last.
TEST_F(LeagueTest, APlayerInPlace40Of100SeesPlaces1To31Then38And39AndTheOwnRow) {
    league.Populate(1, 100, 40);
    league.Open();

    std::vector<int> table;
    for (int place = 1; place <= 31; ++place) table.push_back(place);
    // The two places just ahead of the own one come with it: 40 - 2 = 38, then 39, then 40 in the
    // final slot.
    table.insert(table.end(), {38, 39, 40});
    EXPECT_EQ(league.TablePositions(), table);
    // Slot 30 gives its line to the gap marker; the last place follows after another.
    EXPECT_EQ(league.Places(), Joined({PlaceRange(1, 30), {kSpacer, "#38", "#39", "#40", kSpacer, "#100"}}));
    // Slots 0 to 29 show #1 to #30, slot 30 the marker, slots 31 to 33 #38 to #40, so the own row
    // is at index 33 of the lines as well.
    EXPECT_EQ(league.Rows()[33].name, "Zoe");
    // No approvals were written for this season, so the own row takes the background for a player
    // who is not approved.
    EXPECT_EQ(league.Rows()[33].background, league.TheLeague().ownLeagueAgreementsNotFulfilled);
}

TEST_F(LeagueTest, TheOwnerSeesEveryPlaceWithoutSpacerOrLastRow) {
    // The rights have to be in place before the screen opens, because the table loaded on opening
    // depends on them.
    league.MakeOwner();
    league.Populate(1, 100, 55);
    league.Open();

    EXPECT_EQ(league.Places(), PlaceRange(1, 100));
    EXPECT_EQ(league.Rows()[54].name, "Zoe");
}

// The owner's table of a million places takes a good part of a second to fill: its rows are made on
// the worker, and the frame that shows them only takes them.
TEST_F(LeagueTest, TheOwnersRowsAreMadeOffTheMainLoop) {
    league.MakeOwner();
    // Populate has to come first: the odd score written next borrows the record of place 3 from
    // documents[3], which is filled there.
    league.Populate(1, 20, 5);
    // A score that is no number sorts first, and fills no row.
    league.Write({[this](DocumentDatabase& db, std::function<void()> done) {
        db.Add("scores1",
               {{"user", league.documents[3]}, {"score", std::string("lots")}, {"date", MakeLocalTime(2026, 5, 20)}},
               [done](Result<std::string>) { done(); });
    }});
    league.Open();

    const std::string unfilled = "App: League: ranking slot 0 is not filled: its score is no 32-bit whole number";
    // Checked before the count per thread: if the line had never been logged, a count of zero
    // would prove nothing.
    EXPECT_TRUE(league.cloud.world.Logged(unfilled));
    // Zero here means that no copy of the line is counted for the main loop's thread, so the slot
    // was worked on elsewhere.
    EXPECT_EQ(league.cloud.world.Adapters().CapturedLog().LinesByCreatingThread(unfilled), 0);
    // The unusable score still counts as an entry: 20 players and 1 more make 21.
    EXPECT_EQ(league.TheLeague().numberOfPlayers, 21);
    // The unfilled slot 0 pushes the rest down by one, so place 5 stands at index 5 and not 4.
    EXPECT_EQ(league.Rows()[5].name, "Zoe");
}

// The owner's table has a row for every player; only a screenful of them are objects, filled again
// for the places the scroll brings in.
class OwnersLongTableTest : public LeagueTest {
protected:
    // Far more than the 20 row objects allowed below, so most places can be shown only by filling
    // objects again.
    static constexpr int kPlayers = 120;

    void SetUp() override {
        league.MakeOwner();
        league.Populate(1, kPlayers, 55);
        // The approvals mix the cases a reused row must switch between: 1, 2 and 4 are approved
        // with prizes, 3 is not approved in between, and 60 is approved without a prize. The own
        // place 55 stays unapproved.
        league.Approve(1, {league.Id(1), league.Id(2), league.Id(4), league.Id(60)});
        league.Open();
    }
    // The scroll view sits on the parent of the object that holds the rows, so the lookup goes one
    // level up.
    engine::ScrollView& View() {
        return *league.TheLeague().leagueParentObject->Parent()->GetComponent<engine::ScrollView>();
    }
    // The height of the template row, from which the slots are measured downwards, 200 units each.
    float Top() { return league.TheLeague().leagueObject->GetComponent<engine::RectLayout>()->anchoredPosition.y; }
    // Each row object on screen shows, in its slot's place, all of its slot's look and nothing of
    // what it showed before; the places run on without a gap. Returns them.
    std::vector<std::string> CheckRowObjects() {
        // Compares the objects with LookOf, the same source that Rows() reads for this table, so a
        // stale label, sprite or switch left on a reused object shows up as a difference.
        std::vector<std::string> places;
        const League& shown = league.TheLeague();
        const engine::GameObject& original = *shown.leagueObject;
        const auto text = [](engine::GameObject& row, const char* name) {
            return row.FindChild(name)->GetComponent<engine::Text>();
        };
        for (engine::GameObject* row : league.RowObjects()) {
            const std::string place = text(*row, "PlaceText")->text;
            // The place text gives the slot back: "#55" without its first character is 55, less
            // one is slot 54.
            const int slot = std::stoi(place.substr(1)) - 1;
            const League::RowLook look = shown.LookOf(slot);
            places.push_back(place);
            EXPECT_EQ(place, look.place);
            // Slot 54 must lie 200 * 54 = 10800 units under the template's height, whichever
            // object happens to show it.
            EXPECT_EQ(row->GetComponent<engine::RectLayout>()->anchoredPosition.y, Top() - 200.0f * slot) << place;
            EXPECT_EQ(text(*row, "NameText")->text, look.name) << place;
            EXPECT_EQ(text(*row, "PointsText")->text, look.points) << place;
            // An empty colour in the look stands for the template's own preset, so a row that had
            // a special colour before must have been set back to it.
            const std::string colour = look.colour.empty()
                                           ? original.FindChild("NameText")->GetComponent<engine::Text>()->colourPreset
                                           : look.colour;
            EXPECT_EQ(text(*row, "NameText")->colourPreset, colour) << place;
            EXPECT_EQ(row->GetComponent<engine::Image>()->sprite, league.Shown(look).background) << place;
            EXPECT_EQ(row->FindChild("Info")->ActiveSelf(), look.notApproved) << place;
            // All three labels are checked, since a row that showed gems for one place may show
            // coins or nothing for the next, and the old label must be off then.
            for (const char* prize : {"PriceEuroText", "PriceGemText", "PriceCoinText"}) {
                EXPECT_EQ(row->FindChild(prize)->ActiveSelf(), look.prizeLabel == prize) << place << " " << prize;
                if (look.prizeLabel == prize) {
                    EXPECT_EQ(text(*row, prize)->text, look.prize) << place;
                }
            }
        }
        // Starts at the second entry, so an empty list passes without a comparison; callers that
        // need rows have to check for them themselves.
        for (std::size_t i = 1; i < places.size(); ++i)
            EXPECT_EQ(std::stoi(places[i].substr(1)), std::stoi(places[i - 1].substr(1)) + 1) << places[i];
        return places;
    }
    std::size_t RowObjectCount() {
        // Hidden objects count too, unlike in RowObjects(), so spare rows kept out of sight cannot
        // slip past the limit. The template and the object of the empty list are left out.
        std::size_t count = 0;
        for (engine::GameObject* row : league.TheLeague().leagueParentObject->Children())
            if (row != league.TheLeague().leagueObject && row != league.TheLeague().emptyObject) ++count;
        return count;
    }
};

TEST_F(OwnersLongTableTest, OnlyTheRowsOnScreenAreMadeAndTheScrollFillsThemAgain) {
    EXPECT_TRUE(league.TheLeague().RowsFollowScrolling());
    // Places() goes through the table here, so all 120 places are expected although few of them
    // have an object.
    EXPECT_EQ(league.Places(), PlaceRange(1, kPlayers));
    EXPECT_EQ(league.Rows()[54].name, "Zoe");
    EXPECT_EQ(league.Rows()[59].prize, "");  // approved, but past the prized places
    EXPECT_FALSE(league.Rows()[59].notApproved);
    std::vector<std::string> places = CheckRowObjects();
    ASSERT_FALSE(places.empty());
    EXPECT_EQ(places.front(), "#1");
    const std::size_t made = RowObjectCount();
    EXPECT_LE(made, 20u);

    // Down to the owner's own row, then to the end, and back to the top: the same objects throughout.
    View().ScrollVerticallyBy(200.0f * 53);
    places = CheckRowObjects();
    EXPECT_NE(std::find(places.begin(), places.end(), "#55"), places.end());
    // The whole list is about 120 * 200 = 24000 units long, so a million units runs into its end,
    // and the same distance back into its top.
    View().ScrollVerticallyBy(1e6f);
    EXPECT_EQ(CheckRowObjects().back(), "#" + std::to_string(kPlayers));
    View().ScrollVerticallyBy(-1e6f);
    EXPECT_EQ(CheckRowObjects().front(), "#1");
    EXPECT_LE(RowObjectCount(), 20u);
    // Counted once more after a frame, so that rows made or dropped during the frame are covered
    // as well.
    league.cloud.world.Frame();
    EXPECT_LE(RowObjectCount(), 20u);

    // A drag and the spring back past the end move the rows too.
    View().BeginDrag();
    // A positive y moves towards later places, the opposite of a pull past the top: 30 rows of 200
    // units bring slot 30, place "#31", into view.
    View().DragBy({0.0f, 200.0f * 30});
    View().EndDrag();
    league.cloud.world.Frames(30);
    places = CheckRowObjects();
    EXPECT_NE(std::find(places.begin(), places.end(), "#31"), places.end());

    // The inspector reads every row, on screen or not.
    game::StateInspector inspector{league.cloud.world.Scene()};
    // The read gives either a value or an error text, so the error is printed if the value is
    // absent.
    const auto read = inspector.Read("League.rows");
    ASSERT_TRUE(read.value.has_value()) << read.error;
    const auto* rows = std::get_if<engine::FieldArray>(&read.value->value);
    ASSERT_NE(rows, nullptr);
    ASSERT_EQ(rows->size(), static_cast<std::size_t>(kPlayers));
    // Place 1 is approved: score 10000 - 1 = 9999, the first prize, and no mark.
    EXPECT_EQ(rows->at(0), engine::FieldValue(engine::FieldObject{{"place", "#1"},
                                                                  {"name", "P1"},
                                                                  {"points", "Score: 9999"},
                                                                  {"prize", "1000 gems"},
                                                                  {"notApproved", false}}));
    // Slot 54 is the own place 55, which was left out of the approvals. std::get throws if the
    // entry is not an object.
    EXPECT_EQ(std::get<engine::FieldObject>(rows->at(54).value).at("notApproved"), engine::FieldValue(true));
}

// An open panel belongs to a place, but its object is handed to another place by scrolling, so the
// panel has to close and the list has to shrink back.
TEST_F(OwnersLongTableTest, APanelOpenOnARowTheScrollMovesOnClosesAndGivesItsRoomBack) {
    auto& layout = *league.TheLeague().leagueParentObject->GetComponent<engine::RectLayout>();
    // Taken before the press, as the reference for both the open and the closed size.
    const float closed = layout.OffsetMin().y;
    // Index 1 is place 2. The reference stays usable after the scroll because the object is filled
    // again and not replaced.
    engine::GameObject& row = *league.RowObjects().at(1);
    // A queued press takes effect in the next frame, hence the frame before the checks.
    league.cloud.world.Scene().Pointer().QueuePress(row);
    league.cloud.world.Frame();
    ASSERT_TRUE(row.FindChild("SelectPanel")->ActiveSelf());
    // The open panel lowers the bottom edge by 800 units, the height of four rows.
    EXPECT_EQ(layout.OffsetMin().y, closed - 800.0f);

    // 60 rows are far more than a screenful, so slot 1 leaves the view and its object is needed
    // for another place.
    View().ScrollVerticallyBy(200.0f * 60);
    league.cloud.world.Frames(10);
    EXPECT_FALSE(row.FindChild("SelectPanel")->ActiveSelf());
    EXPECT_EQ(layout.OffsetMin().y, closed);
    CheckRowObjects();
    // Its record, asked for place 2, shows in no other player's panel.
    EXPECT_EQ(row.FindChild("SelectPanel/IdInput")->GetComponent<engine::InputField>()->text, "");
}

// The "final" entry turns the season into a final result: of ten players just the approved 2, 6
// and 9 remain, and they are numbered 1, 2 and 3.
TEST_F(LeagueTest, AFinalResultListsOnlyApprovedPlayersPlacedAgainFromOne) {
    league.Populate(1, 10, 6);
    // Approvals go by player id. The own player in place 6 has the id kPlayer, so Id(6) would
    // approve nobody in this ranking.
    league.Approve(1, {league.Id(2), LeagueWorld::kPlayer, league.Id(9), "final"});
    league.Open();

    const std::vector<ShownRow> rows = league.Rows();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(league.Places(), PlaceRange(1, 3));
    EXPECT_EQ(rows[0].name, "P2");
    EXPECT_EQ(rows[1].name, "Zoe");
    EXPECT_EQ(rows[2].name, "P9");
    for (const ShownRow& row : rows) EXPECT_FALSE(row.notApproved) << row.place;
}

TEST_F(LeagueTest, PrizesGoToTheFirstTenApprovedPlacesByTheAmountsSign) {
    // Two players more than there are prizes, so the last two rows show what an approved place
    // past the end of the prize table gets.
    league.Populate(1, 12);
    std::vector<std::string> everyone;
    for (int place = 1; place <= 12; ++place) everyone.push_back(league.Id(place));
    league.Approve(1, everyone);
    league.Open();

    const std::vector<ShownRow> rows = league.Rows();
    ASSERT_EQ(rows.size(), 12u);
    const std::vector<std::string> prizes = {"1000 gems",  "750 gems",   "500 gems",   "10000 coins",
                                             "9000 coins", "8000 coins", "6000 coins", "4000 coins",
                                             "2000 coins", "1000 coins", "",           ""};
    for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i].prize, prizes[i]) << rows[i].place;

    // Money prizes take the places their table reaches.
    CloudGameVariables::instance->currency = {"EUR"};
    CloudGameVariables::instance->currencyConversion = {{300.0f, 150.5f, 50.0f}};
    // The shown rows were made with the old prizes, so the season is loaded again. The extra frame
    // lets the replaced rows go before the lines are counted.
    league.TheLeague().RefreshSezon();
    league.UntilShown();
    league.cloud.world.Frame();
    const std::vector<ShownRow> money = league.Rows();
    ASSERT_EQ(money.size(), 12u);
    EXPECT_EQ(money[0].prize, "300 EUR");
    EXPECT_EQ(money[1].prize, "150.5 EUR");
    EXPECT_EQ(money[2].prize, "50 EUR");
    EXPECT_EQ(money[3].prize, "10000 coins");
}

TEST_F(LeagueTest, ANotApprovedPlayerGetsTheMarkInsteadOfAPrize) {
    league.Populate(1, 3, 3);
    // Place 1 is approved, place 2 is another player without approval and place 3 the own player
    // without approval, so each combination looked at below has one row.
    league.Approve(1, {league.Id(1)});
    league.Open();

    const std::vector<ShownRow> rows = league.Rows();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_FALSE(rows[0].notApproved);
    EXPECT_EQ(rows[0].prize, "1000 gems");
    EXPECT_TRUE(rows[1].notApproved);
    EXPECT_EQ(rows[1].prize, "");
    // The background depends on whose row it is: the same missing approval gives different sprites
    // for another player and for the own one.
    EXPECT_EQ(rows[1].background, league.TheLeague().normalUserAgreementsNotFulfilled);
    EXPECT_TRUE(rows[2].notApproved);
    EXPECT_EQ(rows[2].background, league.TheLeague().ownLeagueAgreementsNotFulfilled);

    // The mark explains itself in a bubble beside the row: another player's in the small one, the
    // player's own in the two-line one.
    league.cloud.world.Scene().Pointer().QueuePress(*league.RowObjects()[1]->FindChild("Info"));
    league.cloud.world.Frame();
    EXPECT_TRUE(league.cloud.world.IsActive("Menu/BubblePanel"));
    EXPECT_EQ(league.cloud.world.Object("Menu/BubblePanel/Text")->GetComponent<engine::Text>()->text,
              std::string(Configuration::agreementsNotFulfilledAnother));
    league.cloud.world.Scene().Pointer().QueuePress(*league.RowObjects()[2]->FindChild("Info"));
    league.cloud.world.Frame();
    EXPECT_TRUE(league.cloud.world.IsActive("Menu/BubblePanelLeagueInfo"));
    const auto line = [&](const char* name) {
        return league.cloud.world.Object(std::string("Menu/BubblePanelLeagueInfo/Panel/") + name)
            ->GetComponent<engine::Text>()
            ->text;
    };
    EXPECT_EQ(line("Text"), std::string(Configuration::agreementsNotFulfilled));
    EXPECT_EQ(line("Text2"), std::string(Configuration::agreementsNotFulfilledGreen));
    // The explanation must appear in the bubble alone, without a message of the main menu.
    EXPECT_EQ(MainMenu::instance->messageTextFull, "");
}

TEST_F(LeagueTest, TheWorldRankingMarksNobodyAndShowsNoPrizes) {
    // Season 0 is the ranking "All". The screen opens on season 1, which has no scores here, so
    // the season must be changed before there are rows to see.
    league.Populate(0, 5, 2);
    league.Open();
    league.ChangeSezon("All");

    const std::vector<ShownRow> rows = league.Rows();
    ASSERT_EQ(rows.size(), 5u);
    for (const ShownRow& row : rows) {
        EXPECT_FALSE(row.notApproved) << row.place;
        EXPECT_EQ(row.prize, "") << row.place;
    }
    // No approvals apply here, so the own row has its plain background and not the one for missing
    // approval.
    EXPECT_EQ(rows[1].background, league.TheLeague().ownLeague);
    EXPECT_EQ(rows[0].background, "Graphics/League/RowPanel");
    EXPECT_EQ(league.TheLeague().titleObject->GetComponent<engine::Text>()->text, "All");
    // The dates stay empty for this ranking although season 0 has a start and an end, both 1
    // January.
    EXPECT_EQ(league.TheLeague().titleDateObject->GetComponent<engine::Text>()->text, "");
}

TEST_F(LeagueTest, TheTitleCarriesTheSeasonsDatesAndTheLeaderIsNamed) {
    league.Populate(1, 2);
    league.Open();

    EXPECT_EQ(league.TheLeague().titleObject->GetComponent<engine::Text>()->text, "Spring");
    EXPECT_EQ(league.TheLeague().titleDateObject->GetComponent<engine::Text>()->text,
              "01.05.2026 - 30.06.2026");
    EXPECT_EQ(league.TheLeague().playerText->text, "P1");
    std::vector<std::string> picker;
    for (engine::GameObject* row : league.TheLeague().sezonParentObject->Children()) {
        // Inactive children are no choices of the picker and would add entries of their own.
        if (!row->ActiveSelf()) continue;
        picker.push_back(row->FindChild("SezonText")->GetComponent<engine::Text>()->text + " " +
                         row->FindChild("DatesText")->GetComponent<engine::Text>()->text);
    }
    // Sorted so that the test does not depend on the order of the children. "All " ends in a space
    // because its dates label is empty.
    std::sort(picker.begin(), picker.end());
    EXPECT_EQ(picker, (std::vector<std::string>{"All ", "Spring 01.05.2026 - 30.06.2026",
                                                "Summer 01.07.2026 - 31.08.2026"}));
}

TEST_F(LeagueTest, NamesOfEightOrMoreCharactersAreShortenedToEight) {
    struct Case {
        const char* name;
        const char* shown;
    };
    // Eight characters are already shortened: "Jonathan" becomes its first five letters, two dots
    // and its last letter, again eight. "Jessica" with seven stays whole, and an empty name stays
    // empty.
    for (const Case& c : {Case{"Jonathan", "Jonat..n"}, Case{"Christopher", "Chris..r"},
                          Case{"Jessica", "Jessica"}, Case{"", ""}}) {
        EXPECT_EQ(League::ShortenName(c.name, League::kNameLength), c.shown) << c.name;
    }
    league.Populate(1, 1);
    // Changes the name in the stored record before the screen opens, so the ranking reads the long
    // name. The other fields are written back as they were found.
    auto renamed = league.cloud.UsersWhere("android", league.Id(1));
    ASSERT_EQ(renamed.size(), 1u);
    renamed[0].fields["user"] = std::string("Jonathan");
    league.cloud.PutUser(renamed[0].id, renamed[0].fields);
    league.Open();
    EXPECT_EQ(league.Rows().at(0).name, "Jonat..n");
}

TEST_F(LeagueTest, ASeasonWithoutScoresLeavesOnlyTheNoScoresLine) {
    league.Populate(1, 100, 50);
    league.Open();
    // Makes sure that the last-place row exists first; otherwise its absence later would say
    // nothing.
    ASSERT_EQ(league.Places().back(), "#100");

    league.ChangeSezon("Summer");
    league.cloud.world.Frame();  // the old rows go at the end of a frame
    EXPECT_EQ(league.Places(), std::vector<std::string>{"No saved scores yet"});
    EXPECT_EQ(league.TheLeague().numberOfPlayers, 0);
    // The reference to the last-place row must be cleared along with the rows, as this season has
    // no last place.
    EXPECT_FALSE(league.TheLeague().lastLeagueObject);
    EXPECT_EQ(league.TheLeague().selectedSezon, 2);
}

// Both choices are made without a frame between them, so two loads are under way together. The
// late answer for the 50 places of "Spring" must not replace the 5 of "All".
TEST_F(LeagueTest, OnlyTheLastSeasonChosenIsShownWhenTheEarlierOneAnswersLater) {
    league.Populate(1, 50, 3);
    league.Populate(0, 5);
    league.Open();
    engine::GameObject* all = nullptr;
    engine::GameObject* spring = nullptr;
    for (engine::GameObject* row : league.TheLeague().sezonParentObject->Children()) {
        const std::string& name = row->FindChild("SezonText")->GetComponent<engine::Text>()->text;
        if (row->ActiveSelf() && name == "All") all = row;
        if (row->ActiveSelf() && name == "Spring") spring = row;
    }
    ASSERT_TRUE(all != nullptr && spring != nullptr);

    // Called on the league itself, since the helper of the world waits for the rows after each
    // choice and would let the first load finish.
    league.TheLeague().ChangeSezon(*spring);
    league.TheLeague().ChangeSezon(*all);
    league.UntilShown();
    // The loading sign is gone already; these frames give the answer of the earlier choice time to
    // arrive and do its harm, if it could.
    league.cloud.world.Frames(30);
    EXPECT_EQ(league.Places(), PlaceRange(1, 5));
}

TEST_F(LeagueTest, AFailedApprovalsReadStillShowsTheRankingWithEveryRowNotApproved) {
    league.Populate(1, 4, 1);
    league.Approve(1, {league.Id(2), "final"});
    // Set after the approvals are written, so that the read on opening meets the fault and not the
    // writes.
    league.cloud.Faults().FailNext(1, FailureKind::Offline, "agreements1");
    league.Open();

    // Not taken as final either: everyone is listed.
    const std::vector<ShownRow> rows = league.Rows();
    ASSERT_EQ(rows.size(), 4u);
    for (const ShownRow& row : rows) {
        // This includes player 2, who is approved in the store: without the read, nobody counts as
        // approved.
        EXPECT_TRUE(row.notApproved) << row.place;
        EXPECT_EQ(row.prize, "") << row.place;
    }
}

TEST_F(LeagueTest, RefreshingReloadsTheShownSeasonWithNewScores) {
    league.Populate(1, 3);
    league.Open();
    ASSERT_EQ(league.Places().size(), 3u);
    league.Populate(1, 2);  // two more entries, "P1" and "P2" again

    league.TheLeague().RefreshSezon();
    league.UntilShown();
    league.cloud.world.Frame();
    // Entries are not merged by player: the three old and two new ones make five places, though P1
    // and P2 appear twice.
    EXPECT_EQ(league.Places(), PlaceRange(1, 5));
    const std::vector<std::string> events = league.cloud.world.EventNames();
    EXPECT_NE(std::find(events.begin(), events.end(), "league_change_sezon"), events.end());
}

TEST_F(LeagueTest, TheDailyReminderReadsTheRunningSeasonsApprovalsButTheTestOne) {
    FirebaseInterface& firebase = league.cloud.Firebase();
    // An unset list means that nothing has been read yet, which differs from a list read and found
    // empty.
    firebase.agreementsList.reset();
    EXPECT_TRUE(firebase.CheckAgreements("anyone")) << "nothing known yet: nobody is reminded";
    league.Approve(1, {league.Id(7)});
    // Season 2 is not the running one, so this approval must not reach the list, and the player it
    // names is still to be reminded.
    league.Approve(2, {LeagueWorld::kPlayer});

    firebase.LoadAgreements();
    // The flag is up as soon as the load starts and comes down when the answer has been handled.
    EXPECT_TRUE(firebase.updateAgreementsInProgress);
    league.cloud.Settle();
    EXPECT_FALSE(firebase.updateAgreementsInProgress);
    EXPECT_EQ(firebase.agreementsList, std::vector<std::string>{league.Id(7)});
    EXPECT_TRUE(firebase.CheckAgreements(league.Id(7)));
    EXPECT_FALSE(firebase.CheckAgreements(LeagueWorld::kPlayer));

    // A failed read knows no approvals, and the flag still clears.
    league.cloud.Faults().FailNext(1, FailureKind::Offline, "agreements1");
    firebase.LoadAgreements();
    league.cloud.Settle();
    EXPECT_FALSE(firebase.updateAgreementsInProgress);
    // The list is set but empty. An unset one would not compare equal to an empty vector, so this
    // also shows that the failure replaced the earlier list.
    EXPECT_EQ(firebase.agreementsList, std::vector<std::string>{});
}

// The countdown -------------------------------------------------------------------------------------

TEST(LeagueCounterTest, TheCountdownTurnsWarningUnderThreeDaysAndErrorUnderOne) {
    using namespace std::chrono;
    struct Case {
        milliseconds left;
        const char* text;
        const char* gradient;
    };
    // Neither the text nor the gradient needs a scene, so the counter is built without an object.
    const LeagueCounter counter(nullptr);
    // The exact limits belong to the calmer side: 3 days to the second is still normal, 1 day to
    // the second is a warning and not yet an error. Below one day the text has no day part.
    for (const Case& c :
         {Case{hours{23}, "23:00:00", "errorGradient"},
          Case{days{2} + hours{23}, "2d 23:00:00", "warningGradient"},
          Case{days{3}, "3d 00:00:00", "normalGradient"}, Case{days{1}, "1d 00:00:00", "warningGradient"},
          Case{days{2} + hours{5} + minutes{3} + seconds{9}, "2d 05:03:09", "warningGradient"}}) {
        EXPECT_EQ(LeagueCounter::FormatTimeSpan(c.left), c.text);
        EXPECT_EQ(counter.GradientFor(c.left), c.gradient) << c.text;
    }
}

TEST_F(LeagueTest, TheCountdownFollowsTheSeasonsEndOnceASecondAndEndsEmpty) {
    using namespace std::chrono;
    league.Open();
    LeagueCounter* counter = LeagueCounter::instance;
    ASSERT_NE(counter, nullptr);
    // Half a second more than shown: frames take their time from it.
    CloudGameVariables::instance->leagueCountdownTarget =
        league.cloud.world.DeviceTime() + hours{22} + minutes{59} + seconds{59} + milliseconds{500};
    league.cloud.world.Frame();
    // The remaining fraction is cut off and not rounded: 22:59:59.5 less one short frame still
    // reads 22:59:59.
    EXPECT_EQ(counter->timerText->text, "22:59:59");
    EXPECT_EQ(counter->timerText->colourPreset, "errorGradient");
    league.cloud.world.Seconds(1.0);
    // One second later about 22:59:58.5 remains, less the frame, so the text has moved by exactly
    // one.
    EXPECT_EQ(counter->timerText->text, "22:59:58");

    CloudGameVariables::instance->leagueCountdownTarget = league.cloud.world.DeviceTime() + seconds{2};
    // 3.5 seconds run past the target 2 seconds away, with time left for an update after it.
    league.cloud.world.Seconds(3.5);
    EXPECT_EQ(counter->timerText->text, "");
}

}  // namespace
}  // namespace vortello::testing
