// Pull to refresh on a vertical list of its own: the pull needed for each content height, a real
// drag with its spring back, and the wheel, which never pulls.
#include "menus/pull_to_refresh.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/rect_layout.h"
#include "engine/scene.h"
#include "engine/scroll_view.h"
#include "support/test_services.h"

namespace vortello::testing {
namespace {

// Each test builds its list with MakeList, moves it by drag or wheel, and reads back the content's
// place, the trigger and the number of refreshes.
class PullToRefreshTest : public ::testing::Test {
protected:
    // A list view 700 pixels high with its content laid out from the view's top, as the league's is.
    void MakeList(float contentHeight) {
        engine::GameObject& view = scene.CreateObject("List");
        auto& viewLayout = view.AddComponent<engine::RectLayout>();
        viewLayout.size = {900.0f, PullToRefresh::kListViewHeight};
        scroll = &view.AddComponent<engine::ScrollView>();
        scroll->vertical = true;
        engine::GameObject& rows = scene.CreateObject("Content", &view);
        content = &rows.AddComponent<engine::RectLayout>();
        content->size = {900.0f, contentHeight};
        // Lines the content's top up with the view's: 1500 high gives (700 - 1500) * 0.5 = -400,
        // and 700 high gives 0. A pull down makes the position smaller still.
        content->anchoredPosition.y = (PullToRefresh::kListViewHeight - contentHeight) * 0.5f;
        scroll->content = &rows;
        pull = &view.AddComponent<PullToRefresh>(&services.services);
        pull->content = &rows;
        // The callback counts into the fixture, so the tests see how often a refresh fired and not
        // just that it did.
        pull->onRefresh.push_back([this] { ++refreshes; });
    }
    // The resting place plus what scrolling has added, so an untouched list 1500 high reads -400.
    float Position() const { return content->anchoredPosition.y + content->scrollShift.y; }
    // The inverse of Position: -501 on a list 1500 high becomes a shift of -101. It bypasses the
    // drag and its resistance.
    void PutContentAt(float position) { content->scrollShift.y = position - content->anchoredPosition.y; }
    void Frame() { scene.Step(1.0 / 60.0); }

    // Declared before the scene, so it is destroyed after the components that were given a pointer
    // to it.
    TestServices services;
    engine::Scene scene;
    // Null until MakeList, which points these three at the newest list.
    engine::ScrollView* scroll = nullptr;
    engine::RectLayout* content = nullptr;
    PullToRefresh* pull = nullptr;
    int refreshes = 0;
};

// The limit is the resting place minus 100, and reaching it is not enough: at rest -400, a pull to
// -500 does nothing and -501 refreshes.
TEST_F(PullToRefreshTest, TheRefreshNeedsTheContentPulledPastItsRestingPlaceByTheExtraThreshold) {
    struct Case {
        float height;
        float position;
        bool refreshes;
    };
    const std::vector<Case> cases = {
        {1500, -400, false}, {1500, -499, false}, {1500, -500, false}, {1500, -501, true},
        {700, 0, false},     {700, -99, false},   {700, -101, true},   {1500, 200, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.height) + " at " + std::to_string(c.position));
        refreshes = 0;
        MakeList(c.height);
        scroll->BeginDrag();
        PutContentAt(c.position);
        // The trigger is read after a frame has run with the content in its new place.
        Frame();
        EXPECT_EQ(pull->isTriggered, c.refreshes);
        // The refresh fires on release, and the release also clears the trigger.
        scroll->EndDrag();
        EXPECT_EQ(refreshes, c.refreshes ? 1 : 0);
        EXPECT_FALSE(pull->isTriggered);
        EXPECT_TRUE(services.log.Contains("App: PullToRefresh: OnEndDrag"));
        // The list is removed and a frame run before the next case builds its own in the same
        // scene.
        scene.Destroy(scroll->Object());
        Frame();
    }
    // The log is shared by all cases, so the limits of both heights can be looked up after the
    // loop.
    EXPECT_TRUE(services.log.Contains("App: PullToRefresh: upperLimit-400"));
    EXPECT_TRUE(services.log.Contains("App: PullToRefresh: upperLimit0"));
    EXPECT_TRUE(services.log.Contains("App: PullToRefresh: position-501"));
}

TEST_F(PullToRefreshTest, ADragFollowsThePointerAgainstResistanceAndTheListSpringsBackAfterTheRefresh) {
    MakeList(1500);
    Frame();
    ASSERT_EQ(Position(), -400.0f);
    scroll->BeginDrag();
    scroll->DragBy({0.0f, -150.0f});
    Frame();
    // Half of the pointer's way, past the top.
    EXPECT_EQ(Position(), -475.0f);
    EXPECT_FALSE(pull->isTriggered);
    // Another 100 of pointer travel moves the content 50, from -475 to -525, which is past the
    // limit of -500.
    scroll->DragBy({0.0f, -100.0f});
    Frame();
    EXPECT_EQ(Position(), -525.0f);
    EXPECT_TRUE(pull->isTriggered);
    Frame();
    EXPECT_EQ(Position(), -525.0f) << "held while the drag lasts";

    scroll->EndDrag();
    EXPECT_EQ(refreshes, 1);
    // One second of frames, enough for the spring to settle exactly on the resting place.
    for (int i = 0; i < 60; ++i) Frame();
    EXPECT_EQ(Position(), -400.0f);
    EXPECT_FALSE(pull->isTriggered);
    // A drag that goes nowhere must not fire again on the strength of the earlier pull.
    scroll->BeginDrag();
    scroll->EndDrag();
    EXPECT_EQ(refreshes, 1);
}

TEST_F(PullToRefreshTest, TheWheelScrollsWithinTheListAndNeverPulls) {
    MakeList(1500);
    // Already at the top, so the wheel's move is cut to nothing instead of stretching the list.
    scroll->ScrollVerticallyBy(-300.0f);
    Frame();
    EXPECT_EQ(Position(), -400.0f);
    scroll->ScrollVerticallyBy(300.0f);
    EXPECT_EQ(Position(), -100.0f);
    // The content has 1500 - 700 = 800 to travel, so from -400 the wheel stops at 400.
    scroll->ScrollVerticallyBy(5000.0f);
    EXPECT_EQ(Position(), 400.0f) << "the content's bottom at the view's bottom";
    EXPECT_EQ(scroll->verticalPosition, 0.0f);
    // Pulled past the bottom, a drag springs back to the end, not the top.
    scroll->BeginDrag();
    // Halved by the resistance as at the top: 200 of pointer travel takes 400 to 500.
    scroll->DragBy({0.0f, 200.0f});
    scroll->EndDrag();
    EXPECT_EQ(Position(), 500.0f);
    for (int i = 0; i < 60; ++i) Frame();
    EXPECT_EQ(Position(), 400.0f);
    EXPECT_EQ(refreshes, 0);
}

}  // namespace
}  // namespace vortello::testing
