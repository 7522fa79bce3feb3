// Pulling the league list down past its top: let go far enough, the shown season loads again from
// the store; a shorter pull only springs back.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/scroll_view.h"
#include "league_world.h"

namespace vortello::testing {
namespace {

class LeaguePullTest : public ::testing::Test {
protected:
    engine::ScrollView& List() {
        return *league.cloud.world.Object("Menu/LeagueMenu/LeagueScroll")->GetComponent<engine::ScrollView>();
    }
    // A drag of the pointer downwards by `pixels`, a frame for each step, then let go.
    void Pull(float pixels) {
        List().BeginDrag();
        for (int step = 0; step < 4; ++step) {
            List().DragBy({0.0f, -pixels / 4});
            league.cloud.world.Frame();
        }
        List().EndDrag();
        for (int i = 0; i < 60; ++i) league.cloud.world.Frame();
    }
    int SeasonLoads() {
        const std::vector<std::string> lines = league.cloud.world.TakeLogs();
        return static_cast<int>(
            std::count(lines.begin(), lines.end(), "App: Load: Scores: Callback: Sezon: 1"));
    }

    LeagueWorld league;
};

TEST_F(LeaguePullTest, APullPastTheThresholdReloadsTheSeasonOnceAndAShorterOneDoesNot) {
    league.Populate(1, 12);
    league.Open();
    ASSERT_EQ(league.Places(), PlaceRange(1, 12));
    league.Populate(1, 2);  // two more entries, "P1" and "P2" again
    SeasonLoads();

    // Against the pull's resistance the list moves half of the pointer's way: 100 pixels, not
    // past the 130 the list rests above the refresh line.
    Pull(200.0f);
    EXPECT_EQ(SeasonLoads(), 0);
    EXPECT_EQ(league.Places(), PlaceRange(1, 12));
    EXPECT_FLOAT_EQ(league.TheLeague().leagueParentObject->GetComponent<engine::RectLayout>()->scrollShift.y,
                    0.0f)
        << "sprung back to the top";

    Pull(300.0f);
    league.UntilShown();
    league.cloud.world.Frame();
    EXPECT_EQ(SeasonLoads(), 1);
    EXPECT_EQ(league.Places(), PlaceRange(1, 14));
    EXPECT_EQ(league.TheLeague().selectedSezon, 1);
}

}  // namespace
}  // namespace vortello::testing
