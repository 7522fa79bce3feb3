/*
 * Checks the order in which a scene calls component hooks, and also its searches, paths, template
 * copies and transforms. Recorder writes a line such as "a.Awake" into one shared journal; tests
 * drive the scene with Step and compare the whole journal, so an extra or missing call fails just
 * like a wrong order. The fixture gives each test an empty journal and its own Scene. The last
 * test stands outside the fixture and covers a field whose list is held through a shared pointer.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/copy_map.h"
#include "engine/inspector.h"
#include "engine/scene.h"

namespace vortello::engine {
namespace {

std::vector<std::string> journal;

class Recorder : public ComponentOf<Recorder> {
public:
    explicit Recorder(std::string name = "r") : label(std::move(name)) {}
    std::string_view TypeName() const override { return "Recorder"; }
    void ListFields(FieldList& fields) override {
        fields.Add("label", label);
        fields.Add("partner", partner);
    }
    // Remap changes partner in place: an object inside the copied tree is swapped for its copy,
    // while one outside stays as it was.
    void RemapReferences(const CopyMap& map) override { map.Remap(partner); }
    void Awake() override { journal.push_back(label + ".Awake"); }
    void OnEnable() override { journal.push_back(label + ".OnEnable"); }
    void Start() override { journal.push_back(label + ".Start"); }
    void Update() override { journal.push_back(label + ".Update"); }
    void OnDisable() override { journal.push_back(label + ".OnDisable"); }
    void OnDestroy() override { journal.push_back(label + ".OnDestroy"); }

    std::string label;
    GameObject* partner = nullptr;
};

class LifecycleTest : public ::testing::Test {
protected:
    // Clearing before a test, not after it, also discards whatever an earlier test's scene wrote
    // while it was torn down.
    void SetUp() override { journal.clear(); }
    Scene scene;
};

TEST_F(LifecycleTest, HooksRunInDocumentedOrderAcrossFrames) {
    GameObject& object = scene.CreateObject("a");
    object.AddComponent<Recorder>("a");
    // Awake and OnEnable have run when AddComponent returns. Start waits for the first Step, just
    // before the first Update, and the second Step adds an Update only.
    EXPECT_EQ(journal, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
    scene.Step(1.0 / 60.0);
    scene.Step(1.0 / 60.0);
    EXPECT_EQ(journal, (std::vector<std::string>{"a.Awake", "a.OnEnable", "a.Start", "a.Update", "a.Update"}));
}

TEST_F(LifecycleTest, InactiveObjectWakesOnFirstActivationOnly) {
    GameObject& parent = scene.CreateObject("parent");
    parent.SetActive(false);
    // The child itself is never switched off; its parent's state alone keeps it from waking.
    GameObject& child = scene.CreateObject("child", &parent);
    child.AddComponent<Recorder>("c");
    scene.Step(1.0 / 60.0);
    EXPECT_TRUE(journal.empty());
    parent.SetActive(true);
    parent.SetActive(false);
    parent.SetActive(true);
    // Awake comes once, OnEnable with each of the two activations. There is no Start, as no Step
    // follows the first activation.
    EXPECT_EQ(journal, (std::vector<std::string>{"c.Awake", "c.OnEnable", "c.OnDisable", "c.OnEnable"}));
}

TEST_F(LifecycleTest, DestructionIsDeferredToTheEndOfTheFrame) {
    GameObject& object = scene.CreateObject("doomed");
    object.AddComponent<Recorder>("d");
    scene.Step(1.0 / 60.0);
    journal.clear();
    scene.Destroy(object);
    EXPECT_EQ(scene.Find("doomed"), nullptr) << "a doomed object is skipped by searches at once";
    EXPECT_TRUE(journal.empty());
    scene.Step(1.0 / 60.0);
    // The frame that removes the object has no "d.Update": once marked, it is left out of the
    // updates and gets only its closing hooks.
    EXPECT_EQ(journal, (std::vector<std::string>{"d.OnDisable", "d.OnDestroy"}));
    EXPECT_EQ(scene.ObjectCount(), 0u);
}

TEST_F(LifecycleTest, ComponentCreatedDuringUpdateStartsNextFrame) {
    class Spawner : public ComponentOf<Spawner> {
    public:
        std::string_view TypeName() const override { return "Spawner"; }
        void Update() override {
            // The guard limits this to one new component, as Update comes again in the second
            // Step. The newcomer wakes at once, in the middle of the frame, but its Start and
            // Update are held back to the next one.
            if (!spawned) Object().AddComponent<Recorder>("late");
            spawned = true;
        }
        bool spawned = false;
    };
    scene.CreateObject("s").AddComponent<Spawner>();
    scene.Step(1.0 / 60.0);
    EXPECT_EQ(journal, (std::vector<std::string>{"late.Awake", "late.OnEnable"}));
    scene.Step(1.0 / 60.0);
    EXPECT_EQ(journal, (std::vector<std::string>{"late.Awake", "late.OnEnable", "late.Start", "late.Update"}));
}

TEST_F(LifecycleTest, TemplateCopyDeepCopiesComponentsAndRepointsInnerReferences) {
    GameObject& original = scene.CreateObject("Template");
    // Switched off before the components are added, because on an active object AddComponent would
    // wake them.
    original.SetActive(false);
    original.SetTag("Wall");
    GameObject& part = scene.CreateObject("Part", &original);
    auto& recorder = original.AddComponent<Recorder>("t");
    // The two partners cover both kinds of reference: this one points inside the template, so the
    // copy needs its own part, and the one set below points outside, so both trees share it.
    recorder.partner = &part;
    GameObject& outside = scene.CreateObject("Outside");
    part.AddComponent<Recorder>("p").partner = &outside;
    EXPECT_TRUE(journal.empty()) << "inactive templates do not wake";

    GameObject& copy = scene.Instantiate(original, Vector3{4.0f, 1.0f, 0.0f}, 90.0f);
    // Find passes over inactive objects, so the copy has to be active before it can be found by
    // name below.
    copy.SetActive(true);
    auto* copied = copy.GetComponent<Recorder>();
    ASSERT_NE(copied, nullptr);
    EXPECT_NE(copied, &recorder);
    EXPECT_EQ(copied->label, "t");
    // Compared with the copy's own child: a plain member copy would leave the pointer on the
    // template's part.
    EXPECT_EQ(copied->partner, copy.FindChild("Part")) << "inner reference points into the copy";
    EXPECT_EQ(copy.FindChild("Part")->GetComponent<Recorder>()->partner, &outside)
        << "outer reference is kept";
    EXPECT_EQ(copy.Tag(), "Wall");
    EXPECT_EQ(copy.Name(), "Template(Clone)");
    EXPECT_EQ(copy.FindChild("Part")->Name(), "Part") << "children keep their names";
    EXPECT_EQ(scene.FindIncludingInactive("Template"), &original);
    EXPECT_EQ(scene.Find("Template(Clone)"), &copy) << "a search by the copy's name never meets the template";
    EXPECT_FLOAT_EQ(copy.Position().x, 4.0f);
    EXPECT_FLOAT_EQ(copy.Rotation(), 90.0f);
    EXPECT_EQ(recorder.partner, &part) << "the template is untouched";
}

TEST_F(LifecycleTest, FindsByNamePathTagKindAndChildName) {
    GameObject& game = scene.CreateObject("Game");
    GameObject& panel = scene.CreateObject("Panel", &game);
    GameObject& label = scene.CreateObject("Label", &panel);
    label.SetTag("GameController");
    label.AddComponent<Recorder>("x");
    GameObject& hidden = scene.CreateObject("Hidden", &game);
    hidden.SetActive(false);
    hidden.AddComponent<Recorder>("h");

    // A bare name is found at any depth, and a path gives the way down from a root. FindChild
    // takes a path relative to its object, while FindDescendant looks for a name below it at any
    // depth.
    EXPECT_EQ(scene.Find("Label"), &label);
    EXPECT_EQ(scene.Find("Game/Panel/Label"), &label);
    EXPECT_EQ(scene.Find("Hidden"), nullptr);
    EXPECT_EQ(scene.FindIncludingInactive("Game/Hidden"), &hidden);
    EXPECT_EQ(scene.FindWithTag("GameController"), &label);
    // Both recorders exist, but the one on the hidden object counts only when inactive ones are
    // asked for.
    EXPECT_EQ(scene.FindObjectsOfType<Recorder>().size(), 1u);
    EXPECT_EQ(scene.FindObjectsOfType<Recorder>(true).size(), 2u);
    EXPECT_EQ(game.FindChild("Panel/Label"), &label);
    EXPECT_EQ(game.FindChild("Hidden"), &hidden) << "child search includes inactive children";
    EXPECT_EQ(game.FindDescendant("Label"), &label);
    EXPECT_EQ(label.Path(), "Game/Panel/Label");
}

TEST_F(LifecycleTest, SiblingsOfOneNameAreNumberedInCreationOrder) {
    GameObject& game = scene.CreateObject("Game");
    GameObject& first = scene.CreateObject("Block", &game);
    first.SetActive(false);
    GameObject& second = scene.CreateObject("Block", &game);
    GameObject& third = scene.CreateObject("Block", &game);
    GameObject& part = scene.CreateObject("Part", &third);
    struct Case {
        const char* path;
        GameObject* any;     // FindIncludingInactive
        GameObject* active;  // Find
    };
    // Numbers start at 0 and count inactive siblings too: the first block keeps #0, so Find gives
    // null for "Game/Block#0" instead of moving on to the second. Without a number, siblings of
    // that name are tried in turn, which is how "Game/Block/Part" reaches the part under the
    // third. A number that is missing, negative or too large, and an empty step in the path, find
    // nothing.
    const Case cases[] = {
        {"Game/Block", &first, &second},     {"Game/Block#0", &first, nullptr},
        {"Game/Block#1", &second, &second},  {"Game/Block#2/Part", &part, &part},
        {"Game/Block/Part", &part, &part},   {"Block#2", &third, &third},
        {"Game/Block#3", nullptr, nullptr},  {"Game/Block#", nullptr, nullptr},
        {"Game/Block#-1", nullptr, nullptr}, {"Game/Block#99999999999999999999999", nullptr, nullptr},
        {"Game//Block", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(scene.FindIncludingInactive(c.path), c.any) << c.path;
        EXPECT_EQ(scene.Find(c.path), c.active) << c.path;
    }
    // The first sibling's path carries no "#0"; later ones need their number, or the path would
    // lead to the first.
    EXPECT_EQ(first.Path(), "Game/Block");
    EXPECT_EQ(third.Path(), "Game/Block#2");
    EXPECT_EQ(part.Path(), "Game/Block#2/Part");

    // No Step follows, so the mark alone takes the object out of the count, and the third block
    // moves from #2 to #1. A path is therefore good only while the siblings before it stay.
    scene.Destroy(second);
    EXPECT_EQ(third.Path(), "Game/Block#1") << "only live siblings count";
    EXPECT_EQ(scene.FindIncludingInactive("Game/Block#1"), &third);

    // Roots are siblings too: copies placed at the top are numbered among themselves.
    GameObject& copy = scene.Instantiate(part);
    GameObject& again = scene.Instantiate(part);
    EXPECT_EQ(copy.Path(), "Part(Clone)");
    EXPECT_EQ(again.Path(), "Part(Clone)#1");
    EXPECT_EQ(scene.Find("Part(Clone)#1"), &again);
}

TEST_F(LifecycleTest, ChildTransformFollowsRotatedAndScaledParent) {
    GameObject& parent = scene.CreateObject("p");
    parent.SetPosition(Vector2{1.0f, 1.0f});
    parent.SetRotation(90.0f);
    parent.SetLocalScale({2.0f, 2.0f});
    GameObject& child = scene.CreateObject("c", &parent);
    // Scale comes first, then rotation, then the parent's position: (1, 0) doubles to (2, 0),
    // turns by 90 degrees to (0, 2), and moves by (1, 1) to (1, 3).
    child.LocalTransform().localPosition = {1.0f, 0.0f, 0.0f};
    EXPECT_NEAR(child.Position().x, 1.0f, 1e-5);
    EXPECT_NEAR(child.Position().y, 3.0f, 1e-5);
    // Setting a world position takes the inverse way: (5, 1) less (1, 1) is (4, 0), turned back it
    // is (0, -4), and halved it gives the local position (0, -2). Reading it must lead back to (5,
    // 1) within rounding.
    child.SetPosition(Vector2{5.0f, 1.0f});
    EXPECT_NEAR(child.Position().x, 5.0f, 1e-5);
    EXPECT_NEAR(child.Position().y, 1.0f, 1e-5);
}

}  // namespace
TEST(SharedListFieldTest, ANewValueReplacesOnlyItsOwnListAndAWrongFormChangesNothing) {
    auto pictures = std::make_shared<const std::vector<std::string>>(std::vector<std::string>{"a", "b"});
    std::shared_ptr<const std::vector<std::string>> copy = pictures;
    FieldList fields;
    // The field works on the variable copy itself, so a later set shows there, and copy must stay
    // alive as long as the field is used.
    fields.Add("pictures", copy);
    const Field& field = fields.Fields().front();
    EXPECT_EQ(field.get(), FieldValue(FieldArray{"a", "b"}));
    // The 1 is no string, so the whole value is refused although "c" would fit. The next check
    // compares pointers, not contents, so even an equal new list would fail it.
    EXPECT_FALSE(field.set(FieldValue(FieldArray{"c", 1})));
    EXPECT_EQ(copy, pictures);
    // A set puts a new list behind copy instead of changing the old one, which pictures still
    // holds.
    EXPECT_TRUE(field.set(FieldValue(FieldArray{"c"})));
    EXPECT_EQ(*copy, std::vector<std::string>{"c"});
    EXPECT_EQ(*pictures, (std::vector<std::string>{"a", "b"})) << "the shared list stays as it was";
    // A null pointer reads as an empty array, so a list that was never set needs no special case
    // in the caller.
    copy.reset();
    EXPECT_EQ(field.get(), FieldValue(FieldArray{}));
}

}  // namespace vortello::engine
