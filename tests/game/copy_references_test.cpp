// Every component of the game re-points its own references when its object is copied: a copy of a
// template must never steer the template's parts. Checked over every sleeping object the game
// builds (templates, crafts, panels), through what the inspector shows of each field.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/inspector.h"
#include "support/test_world.h"

namespace vortello::testing {
namespace {

// The reference as it should read in the copy: moved along with the copy when it pointed inside
// the original, unchanged when it pointed elsewhere.
engine::FieldValue Expected(const engine::FieldValue& original, const std::string& from, const std::string& to,
                            int& inside) {
    if (const auto* reference = std::get_if<engine::ObjectReference>(&original.value)) {
        const std::string& path = reference->path;
        if (path != from && path.rfind(from + "/", 0) != 0) return original;
        ++inside;
        return engine::FieldValue(engine::ObjectReference{to + path.substr(from.size()), false});
    }
    if (const auto* items = std::get_if<engine::FieldArray>(&original.value)) {
        engine::FieldArray expected;
        for (const engine::FieldValue& item : *items) expected.push_back(Expected(item, from, to, inside));
        return engine::FieldValue(std::move(expected));
    }
    return original;
}

void CompareTrees(const engine::GameObject& original, const engine::GameObject& copy, const std::string& from,
                  const std::string& to, int& inside) {
    ASSERT_EQ(original.Components().size(), copy.Components().size()) << original.Path();
    for (std::size_t i = 0; i < original.Components().size(); ++i) {
        engine::FieldList originalFields;
        engine::FieldList copyFields;
        original.Components()[i]->ListFields(originalFields);
        copy.Components()[i]->ListFields(copyFields);
        ASSERT_EQ(originalFields.Fields().size(), copyFields.Fields().size());
        for (std::size_t f = 0; f < originalFields.Fields().size(); ++f) {
            const engine::Field& field = originalFields.Fields()[f];
            EXPECT_EQ(copyFields.Fields()[f].get(), Expected(field.get(), from, to, inside))
                << original.Components()[i]->TypeName() << "." << field.name << " in a copy of " << from;
        }
    }
    ASSERT_EQ(original.Children().size(), copy.Children().size());
    for (std::size_t i = 0; i < original.Children().size(); ++i)
        CompareTrees(*original.Children()[i], *copy.Children()[i], from, to, inside);
}

TEST(CopyReferencesTest, ACopyOfAnySleepingObjectPointsIntoItselfWhereTheOriginalPointedIntoItself) {
    TestWorld world;
    engine::Scene& scene = world.Scene();
    std::vector<engine::GameObject*> sleeping;
    scene.ForEachObject(true, [&sleeping](engine::GameObject& o) {
        if (!o.ActiveSelf()) sleeping.push_back(&o);
    });
    ASSERT_FALSE(sleeping.empty());
    int inside = 0;
    for (engine::GameObject* original : sleeping) {
        // A sleeping copy: nothing in it wakes, so reading it changes nothing.
        engine::GameObject& copy = scene.Instantiate(*original);
        // References in a sleeping tree read as inactive in both; the paths carry the point.
        CompareTrees(*original, copy, original->Path(), copy.Path(), inside);
        scene.Destroy(copy);
        world.Frame();
    }
    EXPECT_GT(inside, 0) << "some sleeping object refers into itself";
}

}  // namespace
}  // namespace vortello::testing
