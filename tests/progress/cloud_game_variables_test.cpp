// The remote game variables applied in the whole game: the running season and its countdown, the
// ranking panel, the shop season, the prize labels, the league prize table, and refused records.
#include "progress/cloud_game_variables.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "progress/configuration.h"
#include "support/game_variables_text.h"
#include "support/test_world.h"

namespace vortello::testing {
namespace {

using C = Configuration;

// Needs a living TestWorld, whose start creates the component behind the pointer.
CloudGameVariables& Vars() {
    return *CloudGameVariables::instance;
}

// Today's date decides which season runs, so the world's clock is set before the record is loaded.
std::unique_ptr<TestWorld> WorldAt(LocalTime today) {
    TestWorld::Setup setup;
    setup.startTime = today;
    // Written by every record that finds no running season, so its change shows.
    setup.settings = {{"HighScoreType", 1}};
    return std::make_unique<TestWorld>(setup);
}

// Empties the log first, so that a later look at it finds only what this load wrote.
bool Load(TestWorld& world, const std::vector<std::string>& fields) {
    world.TakeLogs();
    return Vars().LoadGameDataCallback("VortelloGameVars", GameVariablesRecordText(fields), nullptr, 0);
}

// Replaces fields 0 to 2 of the usual record and keeps the rest. The three lists are matched by
// position: entry n of each belongs to season n.
std::vector<std::string> Seasons(std::string names, std::string starts, std::string ends) {
    return WithField(WithField(WithField(GameVariablesFields(), 0, std::move(names)), 1, std::move(starts)),
                     2, std::move(ends));
}

bool Shown(const engine::Text* label) {
    // Asks for the object's own switch, which is the one the loaded variables turn; a hidden
    // parent makes no difference.
    return label->Owner()->ActiveSelf();
}

TEST(CloudGameVariablesTest, ACreatedComponentIsTheSharedInstanceWithTheDefaultsAndNothingLoaded) {
    TestWorld world;
    ASSERT_NE(CloudGameVariables::instance, nullptr);
    EXPECT_EQ(world.Read("CloudGameVariables.isGameDataLoaded").AsBool(), false);
    EXPECT_EQ(Vars().currentSezon, 0);
    EXPECT_EQ(Vars().shopItemsSezon, 0);
    EXPECT_EQ(Vars().googleAdsEnabled, 1);
    EXPECT_EQ(Vars().unityAdsEnabled, 1);
    EXPECT_TRUE(Vars().sezonName.empty());
    // This date in the past stands for no countdown, and it comes back below whenever no season
    // runs.
    EXPECT_EQ(world.Read("CloudGameVariables.leagueCountdownTarget"), engine::FieldValue("04.01.1991 23:59:59"));
    EXPECT_TRUE(C::leaguePrices().empty());
}

// Season 0 never runs by date; a running season's countdown ends at the last second of its last day.
TEST(CloudGameVariablesTest, TheRunningSeasonFollowsTodaysDate) {
    struct Case {
        std::string name;
        std::vector<std::string> fields;
        LocalTime today;
        // 0 when dates were given and none fits today, -1 when the record has no dates to search.
        int sezon;
        std::string logged;  // the season number as logged, before a record without one gets 0
        bool panelShown;
        int highScoreType;
        std::string countdown;
    };
    // Season 1 runs from 1.12.2026 to 28.2.2027 and season 2 from 1.3.2027 to 31.5.2027, with no
    // gap between them.
    const std::vector<std::string> seed = GameVariablesFields();
    const std::string none = "04.01.1991 23:59:59";
    // An end date is read as midnight, yet its whole day still belongs to the season: 28.2.2027 at
    // 23:59:30 is season 1. The search runs through all seasons and keeps the last match, so on
    // 15.1.2027 season 2 wins over season 1. A record without dates leaves the panel and the
    // setting as they were, unlike one whose seasons are all over, which hides the panel and
    // writes 0.
    const std::vector<Case> cases = {
        {"only season 0", Seasons("World", "1.1.2020", "31.12.2099"), MakeLocalTime(2026, 6, 1, 12), 0, "-1",
         false, 0, none},
        {"today is the last day", seed, MakeLocalTime(2027, 2, 28, 23, 59, 30), 1, "1", true, 1,
         "28.02.2027 23:59:59"},
        {"today is the first day", seed, MakeLocalTime(2027, 3, 1), 2, "2", true, 1, "31.05.2027 23:59:59"},
        {"the day after the last",
         Seasons("World,A,B", "1.1.2020,1.12.2026,1.4.2027", "31.12.2099,28.2.2027,31.5.2027"),
         MakeLocalTime(2027, 3, 1), 0, "-1", false, 0, none},
        {"overlapping seasons: the last wins",
         Seasons("World,A,B", "1.1.2020,1.12.2026,1.1.2027", "31.12.2099,28.2.2027,31.1.2027"),
         MakeLocalTime(2027, 1, 15), 2, "2", true, 1, "31.01.2027 23:59:59"},
        {"no dates at all", Seasons("World", "", ""), MakeLocalTime(2026, 6, 1), -1, "-1", true, 1, none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto world = WorldAt(c.today);
        // False is the answer to an accepted record too, so it says nothing about success;
        // isGameDataLoaded and the log do.
        EXPECT_FALSE(Load(*world, c.fields));
        EXPECT_EQ(Vars().currentSezon, c.sezon);
        // The number follows the text without a space, so no season reads as sezon-1.
        EXPECT_TRUE(world->Logged("App: Save data: Current sezon" + c.logged));
        EXPECT_EQ(Vars().highScorePanel->ActiveSelf(), c.panelShown);
        // Still the 1 set by WorldAt unless dates were given and none of them fits today.
        EXPECT_EQ(world->Settings().GetInt("HighScoreType"), c.highScoreType);
        EXPECT_EQ(world->Read("CloudGameVariables.leagueCountdownTarget"), engine::FieldValue(c.countdown));
    }
}

// The prizes of places 1 to 3 of the running season, in its currency; its name where there are none.
TEST(CloudGameVariablesTest, PrizeLabelsShowTheRunningSeasonsMoneyPrizesOrElseItsName) {
    struct Case {
        std::string name;
        std::vector<std::string> fields;
        LocalTime today;
        std::vector<std::string> prizes;  // empty: the labels are hidden and the name is shown
        std::string sezonName;
    };
    const std::vector<std::string> seed = GameVariablesFields();
    // One day inside each of the seed's seasons: winter falls in season 1, spring in season 2.
    const LocalTime winter = MakeLocalTime(2026, 12, 23), spring = MakeLocalTime(2027, 4, 1);
    const auto with = [&seed](std::size_t field, std::string value) { return WithField(seed, field, value); };
    // Field 5 holds the currencies and field 6 the prizes, three to a season, so season 2 takes
    // the fourth to sixth prize. The table gets one row for each prize listed: "300,200" makes two
    // rows, and season 2 reads the second, which is all zeros. With "1,2" there are again two
    // rows, and season 4 would need the fourth, so its name is shown. In the longer season lists
    // the earlier seasons lasted one day in past years, which leaves the last one running.
    const std::vector<Case> cases = {
        {"PLN", with(5, "p,e"), winter, {"300 zł", "200 zł", "100 zł"}, ""},
        {"any other currency is euro", with(5, "p,e"), spring, {"250.5 €", "150 €", "50 €"}, ""},
        {"one currency gives no table", with(5, "p"), winter, {}, "Winter Cup"},
        {"one prize gives no table", with(6, "300"), winter, {}, "Winter Cup"},
        {"prizes not given are 0", with(6, "300,200"), spring, {"0 zł", "0 zł", "0 zł"}, ""},
        {"a season past the prize rows",
         WithField(WithField(Seasons("W,A,B,C,D", "1.1.2020,1.1.2021,1.1.2022,1.1.2023,1.1.2026",
                                     "31.12.2099,1.1.2021,1.1.2022,1.1.2023,31.12.2026"),
                             5, "p,p,p,p"),
                   6, "1,2"),
         winter,
         {},
         "D"},
        {"season s takes currency entry s - 1", with(5, "e,p"), spring, {"250.5 zł", "150 zł", "50 zł"}, ""},
        {"a season past the currencies",
         WithField(WithField(Seasons("W,A,B,C", "1.1.2020,1.1.2021,1.1.2022,1.1.2026",
                                     "31.12.2099,1.1.2021,1.1.2022,31.12.2026"),
                             5, "p,e"),
                   6, "1,2,3,4,5,6,7,8,9"),
         winter,
         {},
         "C"},
        {"no season runs", Seasons("World", "1.1.2020", "31.12.2099"), winter, {}, "World"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto world = WorldAt(c.today);
        // The prizes come from the season picked during this same load, so the clock has to be set
        // by then.
        Load(*world, c.fields);
        const engine::Text* labels[] = {Vars().price1, Vars().price2, Vars().price3};
        for (std::size_t place = 0; place < 3; ++place) {
            EXPECT_EQ(Shown(labels[place]), !c.prizes.empty()) << place;
            if (!c.prizes.empty()) {
                EXPECT_EQ(labels[place]->text, c.prizes[place]) << place;
            }
        }
        // The name and the prizes exclude each other: exactly one of the two is visible after a
        // load.
        EXPECT_EQ(Shown(Vars().sezonObj), c.prizes.empty());
        if (c.prizes.empty()) {
            EXPECT_EQ(Vars().sezonObj->text, c.sezonName);
        }
    }
}

TEST(CloudGameVariablesTest, TheShopSeasonRepricesTheCatalogueAndIsKeptLocally) {
    // A copy of the current prices in catalogue order, taken by value because a load rewrites the
    // catalogue in place.
    const auto prices = [] {
        std::vector<std::pair<int, int>> all;
        for (const auto& category : C::shopList())
            for (const auto& element : category.elements) all.emplace_back(element.coins, element.gems);
        return all;
    };
    {
        // Season 999: every element, at its base price.
        auto world = WorldAt(MakeLocalTime(2026, 12, 23));
        // Moves the prices to another season first, so that the base prices found below come from
        // the load.
        C::ApplyShopSeason(2);
        Load(*world, WithField(GameVariablesFields(), 3, "999"));
        // The fallback of -1 is no season in use here, so a key that was never written cannot
        // pass.
        EXPECT_EQ(world->Settings().GetInt("BackgroundSezon", -1), 999);
        for (const auto& category : C::shopList()) {
            for (const auto& element : category.elements) {
                // Entry 0 of each element's tables is its base price.
                EXPECT_EQ(element.coins, element.coinsTable[0]) << element.name;
                EXPECT_EQ(element.gems, element.gemsTable[0]) << element.name;
                EXPECT_TRUE(C::IsOfferedInSeason(element, Vars().shopItemsSezon)) << element.name;
            }
        }
    }
    // The shop season, not the running league season (1 here), sets the prices.
    auto world = WorldAt(MakeLocalTime(2026, 12, 23));
    // Taken after the new world has started and before the record, so the difference below is the
    // record's doing.
    const auto before = prices();
    Load(*world, WithField(GameVariablesFields(), 3, "2"));
    EXPECT_EQ(Vars().shopItemsSezon, 2);
    EXPECT_EQ(world->Settings().GetInt("BackgroundSezon", -1), 2);
    EXPECT_NE(prices(), before);
    for (const auto& category : C::shopList()) {
        for (const auto& element : category.elements) {
            // The entry depends on the element's own season as well as on the shop's, so elements
            // can differ in which column they use.
            const auto entry = static_cast<std::size_t>(C::ShopPriceEntry(element.sezon, 2));
            EXPECT_EQ(element.coins, element.coinsTable[entry]) << element.name;
            EXPECT_EQ(element.gems, element.gemsTable[entry]) << element.name;
        }
    }
}

TEST(CloudGameVariablesTest, LeaguePricesComeFromField17AndTheDefaultRowOnlyWhenTheRecordHasIt) {
    auto world = WorldAt(MakeLocalTime(2026, 12, 23));
    std::vector<std::string> twoSeasons = Seasons("World,Cup", "1.1.2020,1.12.2026", "31.12.2099,28.2.2027");
    // A comma separates seasons and a space separates places: season 0 gets -1000 and -750, season
    // 1 gets only -500.
    twoSeasons[17] = "-1000 -750,-500";
    Load(*world, twoSeasons);
    // One row for each season. Places not given keep the default row, so season 0 takes its third
    // value from there and season 1 everything after its first, beginning with -750.
    const std::vector<std::array<int, 10>> table = {
        {-1000, -750, -500, 10000, 9000, 8000, 6000, 4000, 2000, 1000},
        {-500, -750, -500, 10000, 9000, 8000, 6000, 4000, 2000, 1000}};
    EXPECT_EQ(C::leaguePrices(), table);
    EXPECT_EQ(Vars().seasonPrices, "-1000 -750,-500");
    EXPECT_EQ(Vars().showGiftCode, 19);

    // Seventeen fields: everything up to the bonus code, and no league table.
    auto shorter = WorldAt(MakeLocalTime(2026, 12, 23));
    std::vector<std::string> seventeen = GameVariablesFields();
    // Drops fields 17 and 18, the league prices and the gift code switch, which a record may lack.
    seventeen.resize(17);
    Load(*shorter, seventeen);
    EXPECT_TRUE(Vars().isGameDataLoaded);
    EXPECT_EQ(Vars().bonusCode, "CODE8");
    // The first world filled this shared table a moment ago, so finding it empty shows that
    // nothing is carried over.
    EXPECT_TRUE(C::leaguePrices().empty());
    EXPECT_EQ(Vars().seasonPrices, "");
    EXPECT_EQ(Vars().showGiftCode, 0);
}

TEST(CloudGameVariablesTest, EveryValueIsTakenAndTheLoadIsLoggedLineByLine) {
    auto world = WorldAt(MakeLocalTime(2026, 12, 23, 9));
    const std::string record = GameVariablesRecordText(GameVariablesFields());
    // Clears what the start of the world logged, since the complete list of lines is compared at
    // the end.
    world->TakeLogs();
    EXPECT_FALSE(Vars().LoadGameDataCallback("VortelloGameVars", record, nullptr, 7));
    EXPECT_TRUE(Vars().isGameDataLoaded);

    EXPECT_EQ(Vars().sezonName, (std::vector<std::string>{"World", "Winter Cup", "Spring Cup"}));
    const engine::FieldValue ends = world->Read("CloudGameVariables.endDates");
    // The record writes days as 28.2.2027; they are kept as midnight of that day and shown in the
    // game's full date text.
    EXPECT_EQ(ends, engine::FieldValue(engine::FieldArray{"31.12.2099 00:00:00", "28.02.2027 00:00:00",
                                                          "31.05.2027 00:00:00"}));
    EXPECT_EQ(world->Read("CloudGameVariables.startDates"),
              engine::FieldValue(
                  engine::FieldArray{"01.01.2020 00:00:00", "01.12.2026 00:00:00", "01.03.2027 00:00:00"}));
    EXPECT_EQ(Vars().showTitleMessage, 1);
    EXPECT_EQ(Vars().currency, (std::vector<std::string>{"PLN", "PLN", "€"}));
    // One row for each of the six prizes listed, although they fill only the first two.
    EXPECT_EQ(Vars().currencyConversion.size(), 6u);
    // This and the other switches have different numbers in the record, so a value taken from the
    // wrong field would show.
    EXPECT_EQ(Vars().googleAdsEnabled, 11);
    EXPECT_EQ(Vars().unityAdsEnabled, 12);
    EXPECT_EQ(Vars().gameWebsite, "https://game.example/");
    EXPECT_EQ(Vars().shopWebsite, "https://shop.example/");
    EXPECT_EQ(Vars().fanPageWebsite, "https://fans.example/");
    EXPECT_EQ(Vars().showShopWebsite, 13);
    EXPECT_EQ(Vars().showFunPageWebsite, 14);
    EXPECT_EQ(Vars().bonusCode, "CODE8");
    EXPECT_EQ(Vars().showGiftCode, 19);

    // The second line counts the prizes after splitting. The fifth shows the table with rows
    // parted by semicolons: six prizes fill two rows of three, and the remaining four rows are
    // zeros.
    const std::vector<std::string> lines = {
        "App: Save data: Current sezon1",
        "App: Save data: Currency temp split 6",
        "App: Save data: Currency temp 300,200,100,250.5,150,50",
        "App: Save data: Currency temp inside",
        "App: Save data: Currency 300,200,100;250.5,150,50;0,0,0;0,0,0;0,0,0;0,0,0",
        // The lookup id is half of the save key: the line names it instead.
        "Game data loaded: doc{?}GAME_SAVE_NAME{?}{?}{?}" + JoinFields(GameVariablesFields()) + "{?}{?}",
    };
    // Compares the whole list, so an extra, missing or misplaced line fails as much as a wrong
    // one.
    EXPECT_EQ(world->TakeLogs(), lines);
}

TEST(CloudGameVariablesTest, InspectedDatesTakeOnlyTheGamesDateText) {
    TestWorld world;
    world.Write("CloudGameVariables.startDates", engine::FieldArray{"01.12.2026 00:00:00"});
    EXPECT_EQ(Vars().startDates, std::vector<LocalTime>{MakeLocalTime(2026, 12, 1)});
    const game::StateInspector inspector(world.Scene());
    // Write returns an empty text when it succeeds and a message when it refuses. The second entry
    // has no time and a one-digit day, though a record's own date fields may be written that way.
    EXPECT_NE(inspector.Write("CloudGameVariables.startDates",
                              engine::FieldArray{"01.12.2026 00:00:00", "1.12.2026"}),
              "");
    EXPECT_NE(inspector.Write("CloudGameVariables.leagueCountdownTarget", "2027-02-28 23:59:59"), "");
    // Still the single date from before: one bad entry refuses the whole list.
    EXPECT_EQ(Vars().startDates, std::vector<LocalTime>{MakeLocalTime(2026, 12, 1)});
}

// A record that cannot be read as a whole changes nothing, says why once, and still counts as the
// start's one load, so that the dispatcher does not fetch the same record again and again.
TEST(CloudGameVariablesTest, ARefusedRecordKeepsEveryDefaultAndSaysWhyOnce) {
    struct Case {
        std::string record;
        std::string reason;
    };
    // The game's usual record with a letter in its last field, so that everything before it is
    // readable.
    std::vector<std::string> badGiftCode = GameVariablesFields();
    badGiftCode[18] = "x";
    // The reasons count from different starts: elements and fields are totals, while field 2 entry
    // 1 is counted from zero and means the second end date, 30.2.2027. The second case adds two
    // fields to the usual 19 and gets 21; the third has three separators and so four elements.
    const std::vector<Case> cases = {
        {GameVariablesRecordText(GameVariablesFields()) + "{?}", "wrong amout of main elements"},
        {"doc{?}a{?}{?}{?}" + JoinFields(GameVariablesFields()) + "|20|21",
         "wrong amout of array elements 21 fields"},
        {"doc{?}a{?}{?}", "too few main elements: 4 of at least 5"},
        {GameVariablesRecordText({"World", "1.1.2020", "31.12.2099", "3"}),
         "too few array elements: 4 fields of at least 17"},
        {GameVariablesRecordText(WithField(GameVariablesFields(), 2, "31.12.2099,30.2.2027,31.5.2027")),
         "field 2 (endDates) entry 1 is not a calendar day written d.M.yyyy"},
        {GameVariablesRecordText(badGiftCode),
         "field 18 (showGiftCode) is not a whole number within int range"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record);
        auto world = WorldAt(MakeLocalTime(2026, 12, 23));
        // Moves the catalogue to another season, so that a refused record putting prices back
        // would be noticed.
        C::ApplyShopSeason(2);
        const auto pricesBefore = C::shopList()[0].elements[1].coins;
        world->TakeLogs();
        EXPECT_FALSE(Vars().LoadGameDataCallback("VortelloGameVars", c.record, nullptr, 0));

        EXPECT_TRUE(Vars().isGameDataLoaded);
        EXPECT_EQ(Vars().currentSezon, 0);
        EXPECT_TRUE(Vars().sezonName.empty());
        EXPECT_EQ(Vars().shopItemsSezon, 0);
        EXPECT_EQ(Vars().googleAdsEnabled, 1);
        EXPECT_EQ(Vars().unityAdsEnabled, 1);
        EXPECT_EQ(Vars().bonusCode, "");
        EXPECT_EQ(Vars().showGiftCode, 0);
        EXPECT_TRUE(C::leaguePrices().empty());
        EXPECT_EQ(C::shopList()[0].elements[1].coins, pricesBefore);
        EXPECT_FALSE(world->Settings().HasKey("BackgroundSezon"));
        // Still the value from WorldAt; a readable record without a running season would have
        // written 0 here.
        EXPECT_EQ(world->Settings().GetInt("HighScoreType"), 1);
        EXPECT_TRUE(Vars().highScorePanel->ActiveSelf());
        EXPECT_FALSE(Shown(Vars().price1));
        EXPECT_FALSE(Shown(Vars().sezonObj));

        const std::vector<CapturedLine> logged = world->Adapters().CapturedLog().Entries();
        // The entries are read by index below, so a wrong number of lines has to end the test
        // here.
        ASSERT_EQ(logged.size(), 2u);
        EXPECT_EQ(logged[0], (CapturedLine{LogLevel::Error,
                                           "App: Save data: Convert string to class failed - " + c.reason}));
        // Searching backwards from position 0 can only match at the very start, so this checks the
        // prefix and leaves out the record's text that follows it.
        EXPECT_EQ(logged[1].text.rfind("Game data loaded: ", 0), 0u);
    }
}

}  // namespace
}  // namespace vortello::testing
