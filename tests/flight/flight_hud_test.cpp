// The flight screen's helpers that keep the view clear: the next-mission line and the missions panel.
#include <gtest/gtest.h>

#include <string>

#include "engine/text.h"
#include "flight/next_mission_line.h"
#include "flight_fixture.h"

namespace vortello::testing {
namespace {

class FlightHudTest : public FlightTest {
protected:
    engine::Text& Line() { return *Game().nextMissionText; }
};

TEST_F(FlightHudTest, ACompletedMissionsLineGoesAfterAFewSecondsAndItsPlateWithIt) {
    Fly();
    Line().text = "Starter bonus completed!";
    Line().colourPreset = "missionCompleted";
    // The test writes the text itself, so a frame must run before the helper can react to it and
    // show the plate.
    world.Frame();
    EXPECT_TRUE(Active("Game/NextMissionPlate"));
    // The two waits add up to half a second past the limit, so the line is checked on both sides
    // of it without depending on an exact frame.
    world.Seconds(NextMissionLine::COMPLETED_SECONDS - 0.5);
    EXPECT_EQ(Line().text, "Starter bonus completed!");
    world.Seconds(1.0);
    EXPECT_EQ(Line().text, "");
    EXPECT_FALSE(Active("Game/NextMissionPlate"));
}

TEST_F(FlightHudTest, ALineInProgressStaysAndEachNewTextStartsItsOwnTime) {
    Fly();
    Line().text = "Daily Bonus: 3/10";
    Line().colourPreset = "missionInProgress";
    world.Seconds(NextMissionLine::COMPLETED_SECONDS + 2.0);
    EXPECT_EQ(Line().text, "Daily Bonus: 3/10");
    EXPECT_TRUE(Active("Game/NextMissionPlate"));

    // By now the old line has been up for longer than COMPLETED_SECONDS. A clock that kept running
    // across the change of text would clear the new line at once.
    world.Seconds(1.0);
    Line().text = "Daily bonus completed!";
    Line().colourPreset = "missionCompleted";
    world.Seconds(NextMissionLine::COMPLETED_SECONDS - 0.5);
    EXPECT_EQ(Line().text, "Daily bonus completed!") << "counted from when it came, not from the line before";
}

TEST_F(FlightHudTest, TheMissionsPanelFoldsIntoItsTabAsTheFlightStartsAndOpensAgainWhenPressed) {
    Progress().tutorial = 0;
    Game().Start();  // a first-ever flight shows the panel while the craft waits
    Play();
    EXPECT_TRUE(Active("Game/MissionsPanel"));
    EXPECT_FALSE(Active("Game/MissionsPanelHidden"));
    world.Tap();
    world.Frame();
    EXPECT_FALSE(Active("Game/MissionsPanel"));
    EXPECT_TRUE(Active("Game/MissionsPanelHidden"));

    world.Press("Game/MissionsPanelHidden");
    // Half a second of flight passes here to show that the folding belongs to the start of the
    // flight and is not repeated in later frames, which would close a panel the player has opened.
    world.Frames(30);
    EXPECT_TRUE(Active("Game/MissionsPanel")) << "opened in flight, it stays open";
    world.Press("Game/MissionsPanel");
    EXPECT_FALSE(Active("Game/MissionsPanel"));
    EXPECT_TRUE(Active("Game/MissionsPanelHidden"));
}

}  // namespace
}  // namespace vortello::testing
