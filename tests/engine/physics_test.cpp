/*
 * Steps a scene at a fixed frame time and checks how bodies move and which collider pairs report a
 * touch. A log component on the boxes appends what it hears to one shared list, and a test then
 * compares that list, or its length, with what the geometry predicts. The fixture empties the list
 * before a test starts, and tests clear it again midway when earlier touches must not count. Since
 * both partners of a pair carry the log, a new touch adds two entries. Overlaps come into play
 * when the scene steps, so a moved or switched collider needs a step before its effect shows.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/collider.h"
#include "engine/rigidbody.h"
#include "engine/scene.h"

namespace vortello::engine {
namespace {

constexpr double kFrame = 1.0 / 60.0;

struct Touch {
    std::string self;
    std::string other;
    bool trigger;
    // Member-wise equality lets a whole vector of touches be compared, so the order of reports is
    // checked along with their content.
    bool operator==(const Touch&) const = default;
};
// Shared by every log component in the file, so entries carry the names of both objects to tell
// them apart.
std::vector<Touch> touches;

class TouchLog : public ComponentOf<TouchLog> {
public:
    std::string_view TypeName() const override { return "TouchLog"; }
    void OnCollisionEnter(const Collision& c) override { touches.push_back({Object().Name(), c.other->Name(), false}); }
    void OnTriggerEnter(Collider& other) override { touches.push_back({Object().Name(), other.Object().Name(), true}); }
};

// The log is added along with the collider, so a box reports from its first step. A Rigidbody is
// left to the caller, and boxes without one still touch each other.
GameObject& Box(Scene& scene, const std::string& name, Vector2 at, Vector2 size, bool trigger = false) {
    GameObject& o = scene.CreateObject(name);
    o.SetPosition(at);
    auto& c = o.AddComponent<BoxCollider>();
    c.size = size;
    c.isTrigger = trigger;
    o.AddComponent<TouchLog>();
    return o;
}

class PhysicsTest : public ::testing::Test {
protected:
    void SetUp() override { touches.clear(); }
    void Run(int frames) {
        for (int i = 0; i < frames; ++i) scene.Step(kFrame);
    }
    Scene scene;
};

TEST_F(PhysicsTest, GravityScaleAndVelocityIntegrate) {
    GameObject& craft = scene.CreateObject("craft");
    auto& body = craft.AddComponent<Rigidbody>();
    body.gravityScale = 0.6f;
    body.velocity = {0.0f, 3.0f};
    Run(60);
    // Semi-implicit Euler over 60 steps of 1/60 s.
    const float g = -9.81f * 0.6f;
    EXPECT_NEAR(body.velocity.y, 3.0f + g, 1e-3);
    EXPECT_NEAR(craft.Position().y, 3.0f + g * (61.0f / 120.0f), 1e-3);

    GameObject& drifter = scene.CreateObject("drifter");
    auto& kinematic = drifter.AddComponent<Rigidbody>();
    kinematic.bodyType = BodyType::Kinematic;
    kinematic.velocity = {-3.1f, 0.0f};
    Run(60);
    // One second at -3.1 gives x = -3.1, while y stays at zero because gravity does not act on a
    // kinematic body.
    EXPECT_NEAR(drifter.Position().x, -3.1f, 1e-3);
    EXPECT_FLOAT_EQ(drifter.Position().y, 0.0f);
}

TEST_F(PhysicsTest, MovingBodyReportsSolidAndTriggerTouchesOnceWithoutBeingPushed) {
    GameObject& mover = Box(scene, "mover", {-3.0f, 0.0f}, {0.5f, 0.5f});
    auto& body = mover.AddComponent<Rigidbody>();
    body.gravityScale = 0.0f;
    body.velocity = {6.0f, 0.0f};
    Box(scene, "wall", {0.0f, 0.0f}, {1.0f, 4.0f});
    Box(scene, "gate", {2.0f, 0.0f}, {0.2f, 4.0f}, true);
    Run(60);
    // The mover advances 0.1 a step from -3 to 3. Its leading edge is 0.25 ahead of its centre, so
    // it reaches the wall's edge at -0.5 well before the gate's at 1.9. In both pairs the moving
    // object's report comes first.
    EXPECT_EQ(touches, (std::vector<Touch>{{"mover", "wall", false},
                                           {"wall", "mover", false},
                                           {"mover", "gate", true},
                                           {"gate", "mover", true}}));
    EXPECT_NEAR(body.velocity.x, 6.0f, 1e-5) << "touches never push";
    EXPECT_NEAR(mover.Position().x, 3.0f, 1e-3);
}

TEST_F(PhysicsTest, RotationAndScaleShapeTheTouchArea) {
    // A thin bar beside a block: upright it misses, turned 90 degrees or stretched it reaches.
    GameObject& bar = Box(scene, "bar", {0.0f, 0.0f}, {0.2f, 3.0f});
    // The block's near edge is at x = 0.95. The upright bar reaches 0.1, turned it reaches 1.5,
    // and stretched tenfold it reaches 1.0.
    Box(scene, "block", {1.2f, 0.0f}, {0.5f, 0.5f});
    Run(2);
    EXPECT_TRUE(touches.empty());
    bar.SetRotation(90.0f);
    Run(1);
    ASSERT_EQ(touches.size(), 2u);
    touches.clear();
    bar.SetRotation(0.0f);
    // This step with the bar upright again ends the first touch; without it the stretched bar
    // would merely continue that touch and report nothing.
    Run(1);
    bar.SetLocalScale({10.0f, 1.0f});
    Run(1);
    EXPECT_EQ(touches.size(), 2u);
}

TEST_F(PhysicsTest, PolygonOutlineTouchesOnlyWhereItReaches) {
    GameObject& triangle = scene.CreateObject("triangle");
    triangle.AddComponent<PolygonCollider>().points = {{-1.0f, -1.0f}, {1.0f, -1.0f}, {-1.0f, 1.0f}};
    triangle.AddComponent<TouchLog>();
    // Inside the bounding box but beyond the slanted edge.
    GameObject& probe = Box(scene, "probe", {0.8f, 0.8f}, {0.2f, 0.2f});
    Run(1);
    EXPECT_TRUE(touches.empty());
    probe.SetPosition(Vector2{-0.5f, -0.5f});
    Run(1);
    EXPECT_EQ(touches.size(), 2u);
}

// Past eight corners the list moves off its inline room; a copy must keep every corner.
TEST_F(PhysicsTest, PolygonWithMoreCornersThanHeldInlineKeepsThemAllInItsCopies) {
    GameObject& original = scene.CreateObject("fan");
    auto& outline = original.AddComponent<PolygonCollider>();
    for (int corner = 0; corner < 10; ++corner) outline.points.push_back({static_cast<float>(corner), 0.0f});
    // Ten corners lie on y = 0 from x = 0 to 9, so this last one alone gives the outline its
    // height of 3. Losing either end of the list would change the bounds checked below.
    outline.points.push_back({0.0f, 3.0f});
    const auto* copied = scene.Instantiate(original).GetComponent<PolygonCollider>();
    ASSERT_NE(copied, nullptr);
    ASSERT_EQ(copied->points.size(), 11u);
    EXPECT_EQ(copied->points[9], (Vector2{9.0f, 0.0f}));
    const Rect bounds = copied->WorldBounds();
    EXPECT_FLOAT_EQ(bounds.width, 9.0f);
    EXPECT_FLOAT_EQ(bounds.height, 3.0f);
    // Clearing after the list has grown checks that it can be filled again from index zero with no
    // old corner left.
    outline.points.clear();
    outline.points.push_back({1.0f, 1.0f});
    EXPECT_EQ(outline.points.size(), 1u);
    EXPECT_EQ(outline.points[0], (Vector2{1.0f, 1.0f}));
}

TEST_F(PhysicsTest, DisabledColliderNeverTouchesAndReenablingReportsAgain) {
    GameObject& ghost = Box(scene, "ghost", {0.0f, 0.0f}, {1.0f, 1.0f});
    auto* collider = ghost.GetComponent<BoxCollider>();
    collider->SetEnabled(false);
    Box(scene, "wall", {0.2f, 0.0f}, {1.0f, 1.0f});
    Run(10);
    EXPECT_TRUE(touches.empty());
    collider->SetEnabled(true);
    Run(1);
    EXPECT_EQ(touches.size(), 2u);
    Run(10);
    EXPECT_EQ(touches.size(), 2u) << "a lasting touch is reported once";
}

TEST_F(PhysicsTest, DestroyedObjectStopsTouchingAndItsPartnerCanTouchAnew) {
    GameObject& a = Box(scene, "a", {0.0f, 0.0f}, {1.0f, 1.0f});
    Box(scene, "b", {0.5f, 0.0f}, {1.0f, 1.0f});
    Run(1);
    scene.Destroy(a);
    // The removal happens within this step, and the log is cleared afterwards so that just the
    // touches of the third box count. It overlaps the place of the destroyed box too, so a
    // leftover collider would raise the count above two.
    Run(1);
    touches.clear();
    Box(scene, "c", {0.4f, 0.0f}, {1.0f, 1.0f});
    Run(1);
    EXPECT_EQ(touches.size(), 2u);
}

TEST_F(PhysicsTest, UprightBoxFollowsOnlyThePosition) {
    GameObject& o = scene.CreateObject("line");
    o.SetPosition(Vector2{2.0f, 1.0f});
    o.SetRotation(90.0f);
    o.SetLocalScale({0.1f, 0.1f});
    auto& box = o.AddComponent<BoxCollider>();
    box.size = {0.2f, 20.0f};
    box.offset = {0.6f, 0.0f};
    const Rect turned = box.WorldBounds();
    EXPECT_GT(turned.width, turned.height) << "a plain box turns and scales with its object";
    box.upright = true;
    const Rect r = box.WorldBounds();
    // Upright, the box ignores the 0.1 scale and the turn, but keeps its offset: x = 2 + 0.6 - 0.1
    // = 2.5 and y = 1 - 10 = -9.
    EXPECT_NEAR(r.x, 2.5f, 1e-5);
    EXPECT_NEAR(r.width, 0.2f, 1e-5);
    EXPECT_NEAR(r.y, -9.0f, 1e-5);
    EXPECT_NEAR(r.height, 20.0f, 1e-5);
}

TEST_F(PhysicsTest, AreTouchingTellsThePairsOfTheLatestContactCheck) {
    GameObject& a = Box(scene, "a", {0.0f, 0.0f}, {1.0f, 1.0f});
    GameObject& b = Box(scene, "b", {0.5f, 0.0f}, {1.0f, 1.0f});
    const Collider& ca = *a.GetComponent<BoxCollider>();
    const Collider& cb = *b.GetComponent<BoxCollider>();
    EXPECT_FALSE(scene.AreTouching(ca, cb)) << "no contact check has run yet";
    Run(1);
    EXPECT_TRUE(scene.AreTouching(ca, cb));
    // The answer must not depend on the order in which the pair is given.
    EXPECT_TRUE(scene.AreTouching(cb, ca));
    // Moved apart by a frame's own code: still touching until the next check.
    b.SetPosition(Vector2{3.0f, 0.0f});
    EXPECT_TRUE(scene.AreTouching(ca, cb));
    Run(1);
    EXPECT_FALSE(scene.AreTouching(ca, cb));
}

TEST_F(PhysicsTest, ComponentMadeDuringAFrameStartsWithTheNext) {
    GameObject& a = Box(scene, "a", {0.0f, 0.0f}, {1.0f, 1.0f});
    const auto* log = a.GetComponent<TouchLog>();
    EXPECT_FALSE(log->Started());
    Run(1);
    EXPECT_TRUE(log->Started());
}

}  // namespace
}  // namespace vortello::engine
