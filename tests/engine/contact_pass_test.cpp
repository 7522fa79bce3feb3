#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "engine/collider.h"
#include "engine/contact_pass.h"
#include "engine/scene.h"

namespace vortello::engine {
namespace {

constexpr double kFrame = 1.0 / 60.0;

// Pairs come lower index first and sorted by first, then second index: three rectangles that all
// overlap give (0,1), (0,2), (1,2). The comparison is elementwise, so the sweep has to keep this
// order too.
std::vector<SweepAndPrune::IndexPair> AllPairs(const std::vector<Rect>& bounds) {
    std::vector<SweepAndPrune::IndexPair> pairs;
    for (std::uint32_t i = 0; i < bounds.size(); ++i)
        for (std::uint32_t j = i + 1; j < bounds.size(); ++j)
            if (bounds[i].Overlaps(bounds[j])) pairs.emplace_back(i, j);
    return pairs;
}

// The same walk, keeping only the pairs of classes the table wants.
std::vector<SweepAndPrune::IndexPair> AllPairs(const std::vector<Rect>& bounds, const std::vector<std::uint8_t>& classes,
                                               const SweepAndPrune::ClassTable& wanted) {
    std::vector<SweepAndPrune::IndexPair> pairs;
    for (const auto& pair : AllPairs(bounds))
        if ((wanted[classes[pair.first]] >> classes[pair.second] & 1u) != 0) pairs.push_back(pair);
    return pairs;
}

std::vector<Rect> Scattered(unsigned seed, int count, float spread, float largest) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> place(-spread, spread);
    std::uniform_real_distribution<float> size(0.0f, largest);
    std::vector<Rect> bounds;
    // Braces fix the order of the four draws from left to right; as arguments of a plain function
    // call they could be drawn in any order.
    for (int i = 0; i < count; ++i) bounds.push_back({place(random), place(random), size(random), size(random)});
    return bounds;
}

TEST(SweepAndPruneTest, FindsThePairsAWalkOverAllPairsFinds) {
    // Comparisons with NaN are false, so a NaN left edge has no place in a sorted order. In that
    // layout only the rectangles at 1 and 4 are free of it, and (1,4) is the one pair expected.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        const char* layout;
        std::vector<Rect> bounds;
    } cases[] = {
        {"none", {}},
        {"one", {{0, 0, 1, 1}}},
        {"edges that only touch", {{0, 0, 1, 1}, {1, 0, 1, 1}, {2, 1, 1, 1}, {-1, -1, 1, 1}}},
        {"equal left edges, apart in y", {{0, 0, 1, 1}, {0, 2, 1, 1}, {0, 0.5f, 1, 1}}},
        {"nested and identical", {{0, 0, 10, 10}, {2, 2, 1, 1}, {2, 2, 1, 1}, {9, 9, 5, 5}}},
        {"points", {{1, 1, 0, 0}, {1, 1, 0, 0}, {0, 0, 1, 1}, {3, 3, 0, 0}}},
        {"a long bar over a row, listed last", {{0, 0, 1, 1}, {2, 0, 1, 1}, {4, 0, 1, 1}, {-1, 0.5f, 7, 0.1f}}},
        {"NaN overlaps nothing", {{nan, 0, 1, 1}, {0, 0, 1, 1}, {0, nan, 1, 1}, {0, 0, nan, 1}, {0.5f, 0, 1, 1}}},
        {"a crowd", Scattered(7, 300, 10.0f, 2.0f)},
        {"a sparse field", Scattered(11, 300, 200.0f, 1.0f)},
        {"a pile", Scattered(13, 60, 1.0f, 3.0f)},
    };
    // The long bar has the smallest left edge but the highest index, so a walk by left edge meets
    // it first. Its pairs must still come out as (0,3), (1,3), (2,3).
    for (const auto& c : cases) {
        SweepAndPrune sweep;
        EXPECT_EQ(sweep.Overlapping(c.bounds), AllPairs(c.bounds)) << c.layout;
        // Reused, as every step reuses it.
        EXPECT_EQ(sweep.Overlapping(c.bounds), AllPairs(c.bounds)) << c.layout << ", again";
    }
}

TEST(SweepAndPruneTest, ComparesOnlyTheClassesTheTableWants) {
    // Left edges repeat on purpose: a pair of two classes that start at the same x is found once.
    std::vector<Rect> bounds = Scattered(17, 400, 6.0f, 2.0f);
    for (std::size_t i = 0; i < bounds.size(); i += 5) bounds[i].x = std::round(bounds[i].x);
    std::vector<std::uint8_t> classes;
    std::mt19937 random(5);
    for (std::size_t i = 0; i < bounds.size(); ++i) classes.push_back(static_cast<std::uint8_t>(random() % 8));
    const struct {
        const char* name;
        SweepAndPrune::ClassTable wanted;
    } tables[] = {
        {"nothing", {}},
        {"everything", {0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff}},
        {"each class with itself", {1, 2, 4, 8, 16, 32, 64, 128}},
        {"class 0 with 7 only", {0x80, 0, 0, 0, 0, 0, 0, 0x01}},
        {"the contact pass's own", {0xe4, 0xf0, 0xf5, 0xf0, 0xee, 0xff, 0xff, 0xff}},
    };
    for (const auto& t : tables) {
        SweepAndPrune sweep;
        EXPECT_EQ(sweep.Overlapping(bounds, classes, t.wanted), AllPairs(bounds, classes, t.wanted)) << t.name;
    }
}

struct Report {
    std::string self;
    std::string other;
    bool operator==(const Report&) const = default;
};
std::vector<Report> reports;

// Removes the collider of whatever it touches, as a block does when it is shot away.
class Breaker : public ComponentOf<Breaker> {
public:
    std::string_view TypeName() const override { return "Breaker"; }
    void OnCollisionEnter(const Collision& c) override {
        reports.push_back({Object().Name(), c.other->Name()});
        // Only the collider goes, not its object, so the block can still get its own report of the
        // same touch.
        World().Destroy(*c.otherCollider);
    }
};

class Listener : public ComponentOf<Listener> {
public:
    std::string_view TypeName() const override { return "Listener"; }
    void OnCollisionEnter(const Collision& c) override { reports.push_back({Object().Name(), c.other->Name()}); }
};

BoxCollider& AddBox(GameObject& o, Vector2 size) {
    auto& box = o.AddComponent<BoxCollider>();
    box.size = size;
    return box;
}

TEST(ContactPassTest, ColliderDestroyedByATouchIsForgottenAndItsReplacementTouchesAnew) {
    reports.clear();
    Scene scene;
    GameObject& breaker = scene.CreateObject("breaker");
    AddBox(breaker, {1.0f, 1.0f});
    breaker.AddComponent<Breaker>();
    GameObject& block = scene.CreateObject("block");
    // Each box is 1 wide. The breaker at 0 overlaps the block at 0.5 and the other at -0.5 by half
    // a width, while those two are 1 apart and just meet at an edge, which makes the third touch.
    block.SetPosition(Vector2{0.5f, 0.0f});
    block.AddComponent<Listener>();
    AddBox(block, {1.0f, 1.0f});
    GameObject& other = scene.CreateObject("other");
    other.SetPosition(Vector2{-0.5f, 0.0f});
    other.AddComponent<Listener>();
    AddBox(other, {1.0f, 1.0f});

    scene.Step(kFrame);
    // Three touches begin in one step; the last pair lost a collider to the first report, so it
    // is not reported.
    EXPECT_EQ(reports, (std::vector<Report>{{"breaker", "block"}, {"block", "breaker"}, {"breaker", "other"},
                                            {"other", "breaker"}}));
    EXPECT_EQ(block.GetComponent<BoxCollider>(), nullptr);

    // A removed collider's memory may well hold the new one: it must not count as touching already.
    reports.clear();
    AddBox(block, {1.0f, 1.0f});
    // The other object lost its collider in the first step as well, so the breaker now touches the
    // new box alone.
    scene.Step(kFrame);
    EXPECT_EQ(reports, (std::vector<Report>{{"breaker", "block"}, {"block", "breaker"}}));
}

class TriggerListener : public ComponentOf<TriggerListener> {
public:
    std::string_view TypeName() const override { return "TriggerListener"; }
    void OnTriggerEnter(Collider& other) override { reports.push_back({Object().Name(), other.Object().Name()}); }
};

// Inherits its hook: still a listener.
class QuietBreaker : public Breaker {
public:
    std::string_view TypeName() const override { return "QuietBreaker"; }
    std::unique_ptr<Component> Clone() const override { return std::make_unique<QuietBreaker>(*this); }
};

TEST(ContactPassTest, ListenerKindsComeFromTheHooksATypeOverrides) {
    EXPECT_EQ(ListenerKindsOf<Listener>(), Component::KindCollisionListener);
    EXPECT_EQ(ListenerKindsOf<TriggerListener>(), Component::KindTriggerListener);
    EXPECT_EQ(ListenerKindsOf<QuietBreaker>(), Component::KindCollisionListener);
    EXPECT_EQ(ListenerKindsOf<BoxCollider>(), 0u);
}

// Solid pairs are heard by collision listeners, pairs with a trigger by trigger listeners; a pair
// nobody hears is never taken as touching, and copies hear what their originals hear.
TEST(ContactPassTest, OnlyPairsSomeoneHearsAreCheckedAndReported) {
    reports.clear();
    Scene scene;
    const auto place = [&scene](const std::string& name, float x, bool trigger) -> GameObject& {
        GameObject& o = scene.CreateObject(name);
        o.SetPosition(Vector2{x, 0.0f});
        AddBox(o, {1.0f, 1.0f}).isTrigger = trigger;
        return o;
    };
    // At x 0: two bare solids, a bare trigger, a solid that hears collisions, a trigger that hears
    // collisions only.
    GameObject& bare = place("bare", 0.0f, false);
    GameObject& bare2 = place("bare2", 0.1f, false);
    GameObject& gate = place("gate", 0.2f, true);
    place("solid", 0.3f, false).AddComponent<Listener>();
    place("deafGate", 0.4f, true).AddComponent<Listener>();
    GameObject& copy = scene.Instantiate(*scene.Find("solid"), {0.5f, 5.0f, 0.0f}, 0.0f);
    copy.SetName("copy");
    scene.Step(kFrame);
    const Collider& a = *bare.GetComponent<BoxCollider>();
    EXPECT_FALSE(scene.AreTouching(a, *bare2.GetComponent<BoxCollider>())) << "nobody hears two bare solids";
    EXPECT_FALSE(scene.AreTouching(a, *gate.GetComponent<BoxCollider>())) << "nobody hears a trigger here";
    EXPECT_EQ(reports, (std::vector<Report>{{"solid", "bare"}, {"solid", "bare2"}}));

    // A trigger listener hears every pair with a trigger in it, its own or the other's.
    reports.clear();
    place("sensor", 0.0f, false).AddComponent<TriggerListener>();
    copy.SetPosition(Vector2{0.0f, 0.0f});
    scene.Step(kFrame);
    EXPECT_EQ(reports, (std::vector<Report>{{"copy", "bare"}, {"copy", "bare2"}, {"sensor", "gate"},
                                            {"solid", "copy"}, {"copy", "solid"}, {"solid", "sensor"},
                                            {"sensor", "deafGate"}, {"copy", "sensor"}}));
}

}  // namespace
}  // namespace vortello::engine
