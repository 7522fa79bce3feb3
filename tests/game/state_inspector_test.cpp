/*
 * Checks how game state is read, changed and called through text targets such as "Gauge.level",
 * "Gauge[Game/Second].level" or "object Game/Label". A small component lists its fields and
 * operations, and the fixture puts two of them and an inactive label under one root object. Reads
 * and calls give back an optional value and an error text, while a write gives back only the error
 * text, empty when it succeeded. Each test has its own scene, so a changed level does not reach
 * the next test.
 */
#include "game/state_inspector.h"

#include <gtest/gtest.h>

#include "engine/button.h"
#include "engine/inspector.h"
#include "engine/rect_layout.h"
#include "engine/text.h"

namespace vortello::game {
namespace {

using engine::FieldValue;

// Offers one field of each form the tests need: whole number, float, text, object reference and a
// computed value.
class Gauge : public engine::ComponentOf<Gauge> {
public:
    std::string_view TypeName() const override { return "Gauge"; }
    void ListFields(engine::FieldList& fields) override {
        fields.Add("level", level);
        fields.Add("ratio", ratio);
        fields.Add("label", label);
        fields.Add("target", target);
        // Worked out from level at each read, with no stored value behind it that a write could
        // change.
        fields.AddReadOnly("doubled", [this] { return FieldValue(level * 2); });
    }
    void ListMethods(engine::MethodList& methods) override {
        methods.Add("Reset", [this] { level = 0; });
        // One argument is declared, and a call without it is answered with an error. An argument
        // that is not a whole number adds 0, and the result is the level after the addition.
        methods.AddWithArguments("Add", 1, [this](const engine::FieldArray& args) -> std::optional<FieldValue> {
            level += static_cast<int>(args[0].AsInteger().value_or(0));
            return FieldValue(level);
        });
    }
    int level = 3;
    float ratio = 0.6f;
    std::string label = "fuel";
    engine::GameObject* target = nullptr;
};

class StateInspectorTest : public ::testing::Test {
protected:
    // The gauge on First is added before the one on Second, which makes it the one a target
    // without a path finds. Their levels, 3 and 7, tell which of them answered.
    void SetUp() override {
        engine::GameObject& game = scene.CreateObject("Game");
        engine::GameObject& first = scene.CreateObject("First", &game);
        first.AddComponent<Gauge>().target = &game;
        engine::GameObject& second = scene.CreateObject("Second", &game);
        second.AddComponent<Gauge>().level = 7;
        engine::GameObject& label = scene.CreateObject("Label", &game);
        label.AddComponent<engine::Text>().text = "Connecting...";
        label.SetActive(false);
    }
    engine::Scene scene;
    // Declared after the scene because it is built from it: members are constructed in this order
    // and destroyed in reverse.
    StateInspector inspector{scene};
};

TEST_F(StateInspectorTest, ReadsFieldsOfTheFirstOrChosenInstance) {
    EXPECT_EQ(*inspector.Read("Gauge.level").value, FieldValue(3));
    EXPECT_EQ(*inspector.Read("Gauge[Game/Second].level").value, FieldValue(7));
    // Widening 0.6f to double gives about 0.60000002, which is not equal to 0.6, so the value has
    // to be converted by its short decimal form.
    EXPECT_EQ(*inspector.Read("Gauge.ratio").value, FieldValue(0.6)) << "floats keep their short decimal form";
    EXPECT_EQ(*inspector.Read("Gauge.target").value, FieldValue(engine::ObjectReference{"Game", true}));
    // A target without a field name gives all the fields as one object, the computed one included.
    const auto all = inspector.Read("Gauge").value;
    ASSERT_TRUE(all.has_value());
    EXPECT_EQ(std::get<engine::FieldObject>(all->value).at("doubled"), FieldValue(6));
}

TEST_F(StateInspectorTest, ReportsMissingTargetsAsErrors) {
    // In order: an unknown component, an unknown field, a path with no object, and an object that
    // exists but has no gauge.
    for (const char* target : {"Nothing.level", "Gauge.nothing", "object Game/Nowhere", "Gauge[Game/Label].level"})
        EXPECT_FALSE(inspector.Read(target).error.empty()) << target;
}

TEST_F(StateInspectorTest, WritesCheckTheValueForm) {
    EXPECT_EQ(inspector.Write("Gauge.level", FieldValue(12)), "");
    EXPECT_EQ(*inspector.Read("Gauge.level").value, FieldValue(12));
    EXPECT_NE(inspector.Write("Gauge.level", FieldValue("twelve")), "");
    EXPECT_NE(inspector.Write("Gauge.level", FieldValue(1.5)), "") << "an int takes whole numbers only";
    EXPECT_NE(inspector.Write("Gauge.doubled", FieldValue(1)), "") << "read-only";
    // Still 12 after the three refused writes, so a refusal changes nothing.
    EXPECT_EQ(*inspector.Read("Gauge.level").value, FieldValue(12));
}

TEST_F(StateInspectorTest, CallsOperationsWithArguments) {
    // Reset returns nothing, so the value is empty. It also brings the level from 3 to 0, which is
    // why adding 5 below gives exactly 5.
    EXPECT_FALSE(inspector.Call("Gauge.Reset", {}).value.has_value());
    EXPECT_EQ(*inspector.Read("Gauge.level").value, FieldValue(0));
    EXPECT_EQ(*inspector.Call("Gauge.Add", {FieldValue(5)}).value, FieldValue(5));
    EXPECT_FALSE(inspector.Call("Gauge.Add", {}).error.empty());
    EXPECT_FALSE(inspector.Call("Gauge.Missing", {}).error.empty());
}

TEST_F(StateInspectorTest, ObjectStateShowsActivityAndText) {
    const auto state = inspector.Read("object Game/Label").value;
    ASSERT_TRUE(state.has_value());
    const auto& fields = std::get<engine::FieldObject>(state->value);
    EXPECT_EQ(fields.at("active"), FieldValue(false));
    EXPECT_EQ(fields.at("text"), FieldValue("Connecting..."));
    const auto tree = inspector.Tree("Game");
    // One line for the root and one for each of its three children, in the order they were created
    // and indented by two spaces.
    ASSERT_EQ(tree.size(), 4u);
    EXPECT_EQ(tree[0], "Game [active]");
    EXPECT_EQ(tree[3], "  Label [inactive] (Text)");
}

TEST_F(StateInspectorTest, TreeAndPathsNumberTheLaterSiblingsOfOneName) {
    engine::GameObject& game = *scene.FindIncludingInactive("Game");
    engine::GameObject& templateObject = *scene.FindIncludingInactive("Game/Second");
    // The template is switched off first so that its copies start inactive. Only the first copy is
    // activated, which makes the two lines below differ in more than their number.
    templateObject.SetActive(false);
    scene.Instantiate(templateObject, &game).SetActive(true);
    scene.Instantiate(templateObject, &game).GetComponent<Gauge>()->level = 9;
    const auto tree = inspector.Tree("Game");
    ASSERT_EQ(tree.size(), 6u);
    EXPECT_EQ(tree[4], "  Second(Clone) [active] (Gauge)");
    EXPECT_EQ(tree[5], "  Second(Clone)#1 [inactive] (Gauge)");
    EXPECT_EQ(*inspector.Read("Gauge[Game/Second(Clone)#1].level").value, FieldValue(9));
    // The object's own name, number included, is accepted without the path to it.
    EXPECT_EQ(*inspector.Read("Gauge[Second(Clone)#1].level").value, FieldValue(9));
    EXPECT_EQ(*inspector.Read("Gauge[Game/Second].level").value, FieldValue(7))
        << "the template keeps its name";
    const auto state = inspector.Read("object Game/Second(Clone)#1").value;
    ASSERT_TRUE(state.has_value());
    // The reported path carries the number, so it can be used as a target again.
    EXPECT_EQ(std::get<engine::FieldObject>(state->value).at("path"), FieldValue("Game/Second(Clone)#1"));
}

}  // namespace
}  // namespace vortello::game
