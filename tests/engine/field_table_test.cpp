// A component names each field once; that one table lists it for the inspector with its check, re-points
// its references in a copy and tells which required references are unset.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "engine/field_table.h"
#include "engine/inspector.h"
#include "engine/scene.h"

namespace vortello::engine {
namespace {

// The values run from 0 to 2. AddEnum is given the last one as its upper bound, so an enumerator
// added after Angry would be refused until that bound is moved.
enum class Mood { Calm, Busy, Angry };

// Has no fields of its own; it is here to be pointed at, so that references to components can be
// tested beside references to objects.
class Marker : public ComponentOf<Marker> {
public:
    std::string_view TypeName() const override { return "Marker"; }
};

// Holds one field of each shape the table takes: numbers, a list of numbers, an enum, and single
// and listed references to objects and components. Two of the references are required and two are
// not.
class Gadget : public ComponentOf<Gadget> {
public:
    std::string_view TypeName() const override { return "Gadget"; }
    // The members are handed over themselves, so a later set writes straight into this gadget. The
    // order matters to the tests: unset required fields are named in the order declared here,
    // target before markers.
    void DeclareFields(FieldTable& fields) override {
        fields.Add("level", level, Range(1, 5));
        fields.Add("ratio", ratio, Range(0, 1));
        fields.Add("steps", steps, Range(0, 9));
        fields.AddEnum("mood", mood, Mood::Angry);
        fields.Add("target", target, Required);
        fields.Add("marker", marker);
        fields.Add("targets", targets);
        fields.Add("markers", markers, Required);
    }

    // The starting values lie inside the declared ranges, so a refused set has a valid old value
    // to keep.
    int level = 3;
    float ratio = 0.5f;
    std::vector<int> steps{1, 2};
    Mood mood = Mood::Calm;
    GameObject* target = nullptr;
    Marker* marker = nullptr;
    std::vector<GameObject*> targets;
    std::vector<Marker*> markers;
};

// Lists the fields anew and takes the current value of one. The result of Find is used unchecked,
// so the name must be one that DeclareFields adds.
FieldValue Read(Component& c, const std::string& name) {
    FieldList fields;
    c.ListFields(fields);
    return fields.Find(name)->get();
}

TEST(FieldTableTest, SettersRefuseValuesOutsideTheCheckAndKeepTheOldOne) {
    struct Case {
        const char* field;
        FieldValue value;
        bool taken;
        const char* expects;
    };
    // Both ends of a range are allowed. The text "4" is refused though the number would fit, and
    // NaN is refused although it compares as neither below nor above a bound. In {3, 10} the 10 is
    // too large, so the whole list is refused and steps stays {1, 2}.
    const Case cases[] = {
        {"level", 1, true, "1..5"},
        {"level", 5, true, "1..5"},
        {"level", 0, false, "1..5"},
        {"level", 6, false, "1..5"},
        {"level", "4", false, "1..5"},
        {"ratio", 1.0, true, "0..1"},
        {"ratio", 1.01, false, "0..1"},
        {"ratio", -0.2, false, "0..1"},
        {"ratio", std::numeric_limits<double>::quiet_NaN(), false, "0..1"},
        {"steps", FieldArray{0, 9}, true, "0..9"},
        {"steps", FieldArray{3, 10}, false, "0..9"},
        {"mood", 2, true, "0..2"},
        {"mood", 3, false, "0..2"},
        {"mood", -1, false, "0..2"},
    };
    for (const Case& c : cases) {
        // A new gadget for each case keeps a value taken by one case from becoming the old value
        // of the next.
        Scene scene;
        Gadget& gadget = scene.CreateObject("g").AddComponent<Gadget>();
        FieldList fields;
        gadget.ListFields(fields);
        const Field* field = fields.Find(c.field);
        ASSERT_NE(field, nullptr) << c.field;
        EXPECT_EQ(field->expects, c.expects) << c.field;
        const FieldValue before = field->get();
        EXPECT_EQ(field->set(c.value), c.taken) << c.field;
        if (c.taken)
            EXPECT_EQ(field->get(), c.value) << c.field;
        else
            EXPECT_EQ(field->get(), before) << c.field;
    }
}

TEST(FieldTableTest, ACopyRepointsEveryDeclaredReferenceIntoItselfAndKeepsTheOnesOutside) {
    Scene scene;
    GameObject& outside = scene.CreateObject("outside");
    Marker& outsideMarker = outside.AddComponent<Marker>();
    GameObject& root = scene.CreateObject("root");
    GameObject& part = scene.CreateObject("part", &root);
    part.AddComponent<Marker>();
    // The part carries two markers, and the gadget points at the second. A copy that looked up a
    // marker by type alone would find the first, so this shows that the rank among the components
    // is kept.
    Marker& second = part.AddComponent<Marker>();
    Gadget& gadget = root.AddComponent<Gadget>();
    gadget.target = &part;
    gadget.marker = &second;
    // The list mixes the three cases: a reference inside the copied tree moves to the copy, one
    // outside still points at the original, and null stays null in its place.
    gadget.targets = {&part, &outside, nullptr};
    gadget.markers = {&second, &outsideMarker};

    GameObject& copy = scene.Instantiate(root);
    const Gadget& copied = *copy.GetComponent<Gadget>();
    GameObject* copiedPart = copy.Children().front();
    EXPECT_EQ(copied.target, copiedPart);
    ASSERT_NE(copied.marker, nullptr);
    EXPECT_EQ(copied.marker->Owner(), copiedPart);
    EXPECT_EQ(copied.marker, copiedPart->Components()[1]) << "the marker of the same rank";
    EXPECT_EQ(copied.targets, (std::vector<GameObject*>{copiedPart, &outside, nullptr}));
    ASSERT_EQ(copied.markers.size(), 2u);
    EXPECT_EQ(copied.markers[0], copied.marker);
    EXPECT_EQ(copied.markers[1], &outsideMarker);
    EXPECT_EQ(gadget.target, &part) << "the original keeps its own";
}

TEST(FieldTableTest, ReferencesListAsTheObjectsTheyPointAt) {
    Scene scene;
    GameObject& root = scene.CreateObject("root");
    GameObject& part = scene.CreateObject("part", &root);
    Gadget& gadget = root.AddComponent<Gadget>();
    // The marker sits on part, not on the gadget's own object, so the listing has to go through
    // the marker's owner to give part. An unset pointer lists as a reference to nothing, in a list
    // as well.
    gadget.marker = &part.AddComponent<Marker>();
    gadget.markers = {gadget.marker, nullptr};
    EXPECT_EQ(Read(gadget, "marker"), FieldValue(MakeReference(&part)));
    EXPECT_EQ(Read(gadget, "markers"), FieldValue(FieldArray{MakeReference(&part), MakeReference(nullptr)}));
    EXPECT_EQ(Read(gadget, "target"), FieldValue(MakeReference(nullptr)));
}

TEST(FieldTableTest, RequiredReferencesThatAreUnsetAreNamed) {
    Scene scene;
    GameObject& root = scene.CreateObject("root");
    Gadget& gadget = root.AddComponent<Gadget>();
    // An empty list counts as unset, the same as a null pointer. The fields marker and targets are
    // unset too, but they are not required and so are not named.
    EXPECT_EQ(UnsetRequiredFields(gadget), (std::vector<std::string>{"target", "markers"}));
    gadget.target = &root;
    Marker& marker = root.AddComponent<Marker>();
    // One null among the entries is enough for the whole list to be named, even though the other
    // entry is set.
    gadget.markers = {&marker, nullptr};
    EXPECT_EQ(UnsetRequiredFields(gadget), std::vector<std::string>{"markers"}) << "one of the list is missing";
    gadget.markers = {&marker};
    EXPECT_TRUE(UnsetRequiredFields(gadget).empty());
}

}  // namespace
}  // namespace vortello::engine
