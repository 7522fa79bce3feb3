/*
 * Drives falling gifts through a simulated world and checks how they move, pay out and disappear.
 * A test asks the spawner for a gift, runs frames, and reads the gift's velocity and screen
 * position next to the gem count in CloudVariables. Where a test overrides position or velocity,
 * it first lets one frame pass, so the override comes after the gift's own first frame. A gift can
 * be destroyed while frames run, so tests that outlive it keep its object's address and compare
 * that instead of using the gift.
 */
#include "flight/click_to_collect.h"

#include <gtest/gtest.h>

#include <utility>

#include <cmath>
#include <string>

#include "accounts/user.h"
#include "engine/rect_layout.h"
#include "engine/scene.h"
#include "flight/gift_spawner.h"
#include "progress/checked_math.h"
#include "progress/cloud_variables.h"
#include "support/test_world.h"

namespace vortello::testing {
namespace {

constexpr float kWidth = 1920.0f;
constexpr float kHeight = 1080.0f;

class ClickToCollectTest : public ::testing::Test {
protected:
    ClickToCollectTest() = default;
    explicit ClickToCollectTest(TestWorld::Setup setup) : world(std::move(setup)) {}

    TestWorld world;

    // The world gets one frame before the test body, so the spawner is looked up in a scene that
    // has already started.
    void SetUp() override { world.Frame(); }

    // The scene owns the gift, so the returned reference is good only until the gift is removed.
    ClickToCollect& Spawn() {
        GiftSpawner* spawner = world.Object("Menu/GiftCanvas")->GetComponent<GiftSpawner>();
        ClickToCollect* gift = spawner->SpawnGift();
        EXPECT_NE(gift, nullptr);
        return *gift;
    }
    static engine::Vector2 Centre(const ClickToCollect& gift) {
        // The rectangle's x and y are its lower left corner and y grows upwards, which is why a
        // centre above the screen has a y greater than kHeight.
        const engine::Rect r = gift.rectTransform->ScreenRect();
        return {r.x + r.width / 2, r.y + r.height / 2};
    }
    // Puts the gift's centre at a screen point.
    static void PlaceAt(ClickToCollect& gift, engine::Vector2 screen) {
        // The anchored position is measured from the middle of the screen: the point (900, 500)
        // becomes (900 - 960, 500 - 540) = (-60, -40).
        gift.rectTransform->anchoredPosition = {screen.x - kWidth / 2, screen.y - kHeight / 2};
    }
    // Read by the object, which stays a valid address to compare after the gift is gone.
    bool Live(const engine::GameObject* gift) { return world.Scene().IsLive(gift); }
    int Count(const std::string& event) {
        int n = 0;
        for (const auto& e : world.Events()) n += e.name == event ? 1 : 0;
        return n;
    }
};

// A player signed in with a record, whose saves reach the store.
class ClickToCollectSavesTest : public ClickToCollectTest {
protected:
    ClickToCollectSavesTest() : ClickToCollectTest(TestWorld::SignedIn()) {}
};

TEST_F(ClickToCollectTest, AGiftAppearsAboveTheTopAndDriftsDown) {
    // The limits start the wrong way round, so the first gift sets both of them.
    float lowestX = kWidth, highestX = 0.0f;
    for (int i = 0; i < 20; ++i) {
        ClickToCollect& gift = Spawn();
        const engine::Vector2 at = Centre(gift);
        EXPECT_FLOAT_EQ(at.y, kHeight + 100.0f);
        EXPECT_GE(at.x, 100.0f);
        EXPECT_LE(at.x, kWidth - 100.0f);
        lowestX = std::min(lowestX, at.x);
        highestX = std::max(highestX, at.x);
        world.Frame();
        EXPECT_FLOAT_EQ(gift.velocity.y, -1.0f);
        EXPECT_LE(std::fabs(gift.velocity.x), 3.0f);
        EXPECT_EQ(gift.originalScale, (engine::Vector3{1.0f, 1.0f, 1.0f}));
    }
    // The allowed places span 1720 pixels, so twenty evenly spread draws landing within 200 of one
    // another is too unlikely to make the test fail by chance.
    EXPECT_GT(highestX - lowestX, 200.0f) << "the place is random";

    ClickToCollect& gift = Spawn();
    world.Frame();
    const engine::Vector2 before = Centre(gift);
    world.Frame();
    const engine::Vector2 after = Centre(gift);
    // One frame is 1/60 of a second and a step is velocity times speed times that time. The
    // vertical velocity is -1, so a speed of 120 would mean a drop of 2 pixels.
    EXPECT_NEAR(after.x - before.x, gift.velocity.x * gift.speed / 60.0f, 1e-3f);
    EXPECT_NEAR(after.y - before.y, -gift.speed / 60.0f, 1e-3f);
}

TEST_F(ClickToCollectTest, ADoubleTapCreditsOnceThenTheGiftGrowsAndGoes) {
    ClickToCollect& gift = Spawn();
    const engine::GameObject* object = gift.Owner();
    world.Frame();
    PlaceAt(gift, {900.0f, 500.0f});
    CloudVariables::instance->gems = 40;
    // Events recorded so far are taken out, so the list read after the two presses holds what the
    // presses caused.
    world.TakeEvents();

    world.Press("Menu/GiftCanvas/Gift(Clone)");
    world.Press("Menu/GiftCanvas/Gift(Clone)");
    // One credit of 5 takes 40 to 45; a second tap that also counted would give 50.
    EXPECT_EQ(CloudVariables::instance->gems, 45);
    EXPECT_TRUE(gift.isCollected);
    const auto events = world.TakeEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].name, "gem_collected");
    ASSERT_EQ(events[0].parameters.size(), 3u);
    EXPECT_EQ(events[0].parameters[0].name, "userid");
    // The value is a variant, so the comparison covers the stored type as well as the number: the
    // amount must be a 64-bit integer, not a double.
    EXPECT_EQ(events[0].parameters[1], (AnalyticsParameter{"amount", std::int64_t{5}}));
    EXPECT_EQ(events[0].parameters[2].name, "sessionLength");
    EXPECT_TRUE(std::holds_alternative<double>(events[0].parameters[2].value));

    world.Frames(3);
    EXPECT_GT(gift.Object().LocalScale().x, 1.0f);
    EXPECT_LT(gift.Object().LocalScale().x, 1.3f);
    // The growth ends with the gift's removal, so from here on the gift reference must not be
    // used, only the saved address.
    world.Seconds(0.2);
    EXPECT_FALSE(Live(object));
}

TEST_F(ClickToCollectTest, GemsAtTheTopOfTheIntRangeStayThere) {
    ClickToCollect& gift = Spawn();
    world.Frame();
    PlaceAt(gift, {900.0f, 500.0f});
    // Adding 5 to kIntMax - 2 would pass the top of the range by 3, so the sum has to be held at
    // kIntMax instead of overflowing.
    CloudVariables::instance->gems = kIntMax - 2;
    world.Press("Menu/GiftCanvas/Gift(Clone)");
    EXPECT_EQ(CloudVariables::instance->gems, kIntMax);
    EXPECT_TRUE(world.Logged("App: ClickToCollect: gems held at 2147483647"));
}

TEST_F(ClickToCollectSavesTest, TheSaveIsSkippedWhenTheCloudLoadFailed) {
    // The record must have arrived before the counts are read, or its loading could change them in
    // the middle of a round.
    world.UntilRecordLoaded();
    // The failed load comes first, so the second round also shows that saving resumes once the
    // flag is cleared.
    for (const bool failed : {true, false}) {
        ClickToCollect& gift = Spawn();
        const engine::GameObject* object = gift.Owner();
        world.Frame();
        User::instance->isCloudDataLoadFailed = failed;
        const int saves = world.RecordSaves();
        const int gems = CloudVariables::instance->gems;
        world.Press("Menu/GiftCanvas/Gift(Clone)");
        world.Frames(2);
        EXPECT_EQ(world.RecordSaves() - saves, failed ? 0 : 1) << "load failed: " << failed;
        // The gems are credited in both rounds; the flag holds back the save, not the reward.
        EXPECT_EQ(CloudVariables::instance->gems - gems, 5) << "load failed: " << failed;
        world.Seconds(0.3);
        // The press finds a gift by its path, so the old one must be gone before the next round
        // spawns another with the same name.
        ASSERT_FALSE(Live(object));
    }
}

TEST_F(ClickToCollectTest, TheGiftBouncesOffTheSidesAndTheBottom) {
    struct Case {
        const char* edge;
        engine::Vector2 at;
        engine::Vector2 velocity;
        engine::Vector2 after;
    };
    // Just the component that points out of the screen is reversed: at the left edge -3 becomes 3
    // while the fall of -1 stays. In the corner both turn round.
    const Case cases[] = {
        {"left", {1.0f, 500.0f}, {-3.0f, -1.0f}, {3.0f, -1.0f}},
        {"right", {kWidth - 1.0f, 500.0f}, {2.0f, -1.0f}, {-2.0f, -1.0f}},
        {"bottom", {900.0f, 1.0f}, {0.5f, -1.0f}, {0.5f, 1.0f}},
        {"bottom-left corner", {1.0f, 1.0f}, {-1.0f, -1.0f}, {1.0f, 1.0f}},
    };
    for (const Case& c : cases) {
        ClickToCollect& gift = Spawn();
        world.Frame();
        PlaceAt(gift, c.at);
        gift.velocity = c.velocity;
        world.Frames(3);
        EXPECT_FLOAT_EQ(gift.velocity.x, c.after.x) << c.edge;
        EXPECT_FLOAT_EQ(gift.velocity.y, c.after.y) << c.edge;
        const engine::Vector2 p = Centre(gift);
        // The centre may overshoot an edge a little before the bounce takes effect, hence the 20
        // pixels of allowance.
        EXPECT_TRUE(p.x >= -20.0f && p.x <= kWidth + 20.0f && p.y >= -20.0f) << c.edge;
        world.Scene().Destroy(gift.Object());
    }

    // After a bottom bounce it keeps rising.
    ClickToCollect& gift = Spawn();
    world.Frame();
    PlaceAt(gift, {900.0f, 1.0f});
    gift.velocity = {0.0f, -1.0f};
    world.Frames(3);
    float y = Centre(gift).y;
    // Two seconds of frames are compared one by one, so a second reversal near the bottom would
    // show at once.
    for (int i = 0; i < 120; ++i) {
        world.Frame();
        EXPECT_GT(Centre(gift).y, y);
        y = Centre(gift).y;
    }
}

TEST_F(ClickToCollectTest, ALongFrameBeyondAnEdgeDoesNotTrapTheGift) {
    ClickToCollect& gift = Spawn();
    world.Frame();
    // Far past the left edge but already heading back in.
    PlaceAt(gift, {-50.0f, 500.0f});
    gift.velocity = {3.0f, -1.0f};
    world.Frames(20);
    // Reversing the velocity whenever the gift is outside would flip it between 3 and -3 and hold
    // it near -50. The sign has to depend on the edge crossed.
    EXPECT_FLOAT_EQ(gift.velocity.x, 3.0f);
    // Twenty frames at velocity 3 cover 3 * speed * 20 / 60, which equals the speed, so a speed
    // above 50 brings the centre back on screen.
    EXPECT_GT(Centre(gift).x, 0.0f);
}

TEST_F(ClickToCollectTest, AGiftRisingOutOfTheTopIsRemoved) {
    ClickToCollect& gift = Spawn();
    const engine::GameObject* object = gift.Owner();
    world.Frame();
    PlaceAt(gift, {900.0f, kHeight - 10.0f});
    gift.velocity = {0.0f, 1.0f};
    // At 600 pixels a second, half a second would lift the centre by 300, from 1070 to 1370, well
    // past the top at 1080.
    gift.speed = 600.0f;
    world.Seconds(0.5);
    EXPECT_FALSE(Live(object));
    EXPECT_EQ(CloudVariables::instance->gems, 0);
}

}  // namespace
}  // namespace vortello::testing
