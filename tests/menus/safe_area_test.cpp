// The safe-area helpers on stretched panels of a scene of their own: where they put the panel's
// edges, and which changes of the screen make them apply again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/rect_layout.h"
#include "engine/scene.h"
#include "menus/safe_area_left_dynamic.h"
#include "menus/safe_area_padding.h"
#include "support/test_services.h"

namespace vortello::testing {
namespace {

// Each test sets the screen first and then adds a helper to a stretched panel, because the helpers
// apply as soon as they are added. Later changes to the screen are picked up by a frame.
class SafeAreaTest : public ::testing::Test {
protected:
    // A panel over the whole screen, as the safe-area helpers expect theirs.
    engine::RectLayout& StretchedPanel(const std::string& name) {
        // With the anchors on opposite corners a size of zero means no margin, so the panel starts
        // as exactly the screen.
        auto& layout = scene.CreateObject(name).AddComponent<engine::RectLayout>();
        layout.anchorMin = {0.0f, 0.0f};
        layout.anchorMax = {1.0f, 1.0f};
        layout.size = {0.0f, 0.0f};
        return layout;
    }
    // Counts the applies from the log, which is never emptied here, so the number is the total
    // since the test began.
    int PaddingApplies() const {
        int count = 0;
        for (const std::string& line : services.log.Lines())
            count += line == "App: SafeAreaPadding: ApplySafeArea";
        return count;
    }
    void Frame() { scene.Step(1.0 / 60.0); }

    TestServices services;
    // Bound to a part of services, which therefore has to be declared above it.
    SettableScreenArea& screen = services.adapters.Screen();
    engine::Scene scene;
};

// The anchor is x divided by the width: 88 / 2400 = 0.03667 and 132 / 1920 = 0.06875. The
// tolerance covers the expected values being rounded to four places.
TEST_F(SafeAreaTest, TheLeftEdgeSitsAtTheSafeAreasLeftEdgeAsAFractionOfTheScreenWidth) {
    struct Case {
        int width;
        float x;
        float anchor;
    };
    for (const Case& c :
         std::vector<Case>{{2400, 88.0f, 0.0367f}, {2400, 0.0f, 0.0f}, {1920, 132.0f, 0.06875f}}) {
        screen.SetWidth(c.width);
        screen.SetSafe({c.x, 0.0f, static_cast<float>(c.width) - c.x, 1080.0f});
        engine::RectLayout& panel = StretchedPanel("Left");
        // A value of its own in y shows that the helper writes the x of the anchor and leaves y
        // alone.
        panel.anchorMin.y = 0.25f;
        panel.Object().AddComponent<SafeAreaLeftDynamic>(&services.services);

        EXPECT_NEAR(panel.anchorMin.x, c.anchor, 5e-5f) << c.x << " on " << c.width;
        EXPECT_EQ(panel.anchorMin.y, 0.25f);
        EXPECT_EQ(panel.anchorMax, (engine::Vector2{1.0f, 1.0f}));
        // On the game's 1920-pixel screen the edge lands at the same fraction.
        EXPECT_NEAR(panel.ScreenRect().x, c.x / static_cast<float>(c.width) * 1920.0f, 0.01f);
        EXPECT_EQ(panel.ScreenRect().xMax(), 1920.0f);
    }
}

TEST_F(SafeAreaTest, ThePaddedPanelsLowerLeftCornerMovesInByTheMarginsAndItsUpperRightStays) {
    // This area also leaves 1920 - (88 + 1744) = 88 free on the right, which the padding ignores:
    // the panel below is 1920 - 88 = 1832 wide and reaches the screen's right edge.
    screen.SetSafe({88.0f, 40.0f, 1744.0f, 1040.0f});
    engine::RectLayout& panel = StretchedPanel("Padded");
    panel.Object().AddComponent<SafeAreaPadding>(&services.services);

    EXPECT_EQ(panel.ScreenRect(), (engine::Rect{88.0f, 40.0f, 1832.0f, 1040.0f}));
    EXPECT_EQ(panel.OffsetMin(), (engine::Vector2{88.0f, 40.0f}));
    EXPECT_EQ(PaddingApplies(), 1);
    // A frame without a change of the safe area must not apply again.
    Frame();
    EXPECT_EQ(PaddingApplies(), 1);
}

TEST_F(SafeAreaTest, ARotationWithTheSameSafeAreaReappliesTheLeftEdgeOnlyAndANewSafeAreaReappliesBoth) {
    screen.SetWidth(2400);
    screen.SetSafe({88.0f, 0.0f, 2224.0f, 1080.0f});
    engine::RectLayout& padded = StretchedPanel("Padded");
    auto& padding = padded.Object().AddComponent<SafeAreaPadding>(&services.services);
    engine::RectLayout& left = StretchedPanel("Left");
    auto& leftEdge = left.Object().AddComponent<SafeAreaLeftDynamic>(&services.services);
    // The first frame after creation adds no second apply, so the counts below start from one.
    Frame();
    ASSERT_EQ(PaddingApplies(), 1);
    EXPECT_EQ(leftEdge.lastOrientation, DisplayOrientation::LandscapeLeft);

    // Moved by hand, so that an apply shows in the layout.
    padded.SetOffsetMin({5.0f, 5.0f});
    left.anchorMin.x = 0.5f;
    // The safe area stays as it was, so only a helper that watches the orientation has a reason to
    // act.
    screen.SetOrientation(DisplayOrientation::LandscapeRight);
    Frame();
    EXPECT_NEAR(left.anchorMin.x, 0.0367f, 5e-5f);
    EXPECT_EQ(leftEdge.lastOrientation, DisplayOrientation::LandscapeRight);
    EXPECT_EQ(PaddingApplies(), 1);
    // The offset set by hand is still there, which confirms in the layout what the log count says.
    EXPECT_EQ(padded.OffsetMin(), (engine::Vector2{5.0f, 5.0f}));

    // The margin moves from the left to the bottom while the orientation stays, so this apply
    // comes from the area alone. The left anchor becomes 0 / 2400 = 0.
    screen.SetSafe({0.0f, 60.0f, 2400.0f, 1020.0f});
    Frame();
    EXPECT_EQ(PaddingApplies(), 2);
    EXPECT_EQ(padded.OffsetMin(), (engine::Vector2{0.0f, 60.0f}));
    EXPECT_EQ(padding.lastSafeArea, (SafeArea{0.0f, 60.0f, 2400.0f, 1020.0f}));
    EXPECT_EQ(left.anchorMin.x, 0.0f);
    // The new area has been remembered, so the next frame leaves the count at two.
    Frame();
    EXPECT_EQ(PaddingApplies(), 2);
}

}  // namespace
}  // namespace vortello::testing
