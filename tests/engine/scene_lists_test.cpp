// The frame's passes walk lists kept as the scene changes; these pin what a walk of the tree gives:
// its order, and what a hook that changes the scene in the middle of a pass does to that pass.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/scene.h"

namespace vortello::engine {
namespace {

constexpr double kFrame = 1.0 / 60.0;
std::vector<std::string> updates;

class Tick : public ComponentOf<Tick> {
public:
    explicit Tick(std::string name = "t") : label(std::move(name)) {}
    std::string_view TypeName() const override { return "Tick"; }
    void Update() override {
        updates.push_back(label);
        if (onUpdate) std::exchange(onUpdate, nullptr)();
    }
    std::string label;
    std::function<void()> onUpdate;
};

// The labels of the enabled ticks a walk of the tree meets: depth first, parents before children.
std::vector<std::string> TreeOrder(const Scene& scene) {
    std::vector<std::string> order;
    scene.VisitObjects(false, [&order](GameObject& o) {
        for (Tick* t : o.GetComponents<Tick>())
            if (t->Enabled()) order.push_back(t->label);
    });
    return order;
}

class SceneListsTest : public ::testing::Test {
protected:
    void SetUp() override { updates.clear(); }
    Tick& Add(GameObject& o, const std::string& label) { return o.AddComponent<Tick>(label); }
    std::vector<std::string> Frame() {
        updates.clear();
        scene.Step(kFrame);
        return updates;
    }
    Scene scene;
};

TEST_F(SceneListsTest, UpdatesFollowTheTreeWhereverObjectsAndComponentsAreAdded) {
    GameObject& first = scene.CreateObject("first");
    Add(first, "first");
    GameObject& second = scene.CreateObject("second");
    Add(second, "second");
    GameObject& sleeper = scene.CreateObject("sleeper", &first);
    sleeper.SetActive(false);
    Add(sleeper, "sleeper");
    GameObject& mover = scene.CreateObject("mover");
    Add(mover, "mover");
    Frame();

    // Each change is made later than the objects it lands among; the walk still meets the tree.
    Add(first, "first.late");
    Add(scene.CreateObject("child", &first), "child");
    sleeper.SetActive(true);
    mover.SetParent(&first);
    Add(scene.CreateObject("grandchild", &sleeper), "grandchild");
    second.SetParent(&mover);
    Frame();
    const std::vector<std::string> expected = {"first", "first.late", "sleeper", "grandchild", "child",
                                               "mover", "second"};
    ASSERT_EQ(TreeOrder(scene), expected);
    EXPECT_EQ(Frame(), expected);

    // Leaving and coming back puts it back in its place, not at the end.
    sleeper.SetActive(false);
    first.GetComponents<Tick>()[0]->SetEnabled(false);
    Frame();
    sleeper.SetActive(true);
    first.GetComponents<Tick>()[0]->SetEnabled(true);
    EXPECT_EQ(Frame(), expected);
}

TEST(SceneListsChangesTest, ChangesMadeByAnUpdateCountForTheRestOfThePassAsTheyAlwaysHave) {
    const struct {
        const char* change;  // made by the first update, to what comes after it
        std::function<void(Scene&, GameObject& later)> make;
        std::vector<std::string> thisFrame;
        std::vector<std::string> nextFrame;
    } cases[] = {
        {"later object deactivated", [](Scene&, GameObject& later) { later.SetActive(false); }, {"early"}, {"early"}},
        {"later component disabled",
         [](Scene&, GameObject& later) { later.GetComponent<Tick>()->SetEnabled(false); },
         {"early"},
         {"early"}},
        {"later component destroyed",
         [](Scene& scene, GameObject& later) { scene.Destroy(*later.GetComponent<Tick>()); },
         {"early"},
         {"early"}},
        // The object goes at the end of the frame; until then its components still update.
        {"later object destroyed", [](Scene& scene, GameObject& later) { scene.Destroy(later); }, {"early", "later"},
         {"early"}},
        {"sleeping object woken",
         [](Scene& scene, GameObject&) { scene.FindIncludingInactive("sleeper")->SetActive(true); },
         {"early", "later"},
         {"early", "later", "sleeper"}},
        {"object made", [](Scene& scene, GameObject&) { scene.CreateObject("made").AddComponent<Tick>("made"); },
         {"early", "later"},
         {"early", "later", "made"}},
        {"later object moved under a sleeping one",
         [](Scene& scene, GameObject& later) { later.SetParent(scene.FindIncludingInactive("sleeper")); },
         {"early"},
         {"early"}},
    };
    for (const auto& c : cases) {
        Scene scene;
        updates.clear();
        GameObject& early = scene.CreateObject("early");
        auto& first = early.AddComponent<Tick>("early");
        GameObject& later = scene.CreateObject("later");
        later.AddComponent<Tick>("later");
        GameObject& sleeper = scene.CreateObject("sleeper");
        sleeper.SetActive(false);
        sleeper.AddComponent<Tick>("sleeper");
        scene.Step(kFrame);
        first.onUpdate = [&] { c.make(scene, later); };
        updates.clear();
        scene.Step(kFrame);
        EXPECT_EQ(updates, c.thisFrame) << c.change;
        updates.clear();
        scene.Step(kFrame);
        EXPECT_EQ(updates, c.nextFrame) << c.change << ", next frame";
    }
}

}  // namespace
}  // namespace vortello::engine
