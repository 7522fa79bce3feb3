// The checks of the game's field tables hold in the game as built and show in the inspector's answers:
// a value outside a field's range is refused, the old one stays and the error names the range.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/field_table.h"
#include "engine/inspector.h"
#include "game/state_inspector.h"
#include "support/test_world.h"

namespace vortello {
namespace {

using engine::FieldValue;
using testing::TestWorld;

// Two frames run first, so references filled in while the game starts count as set. The walk
// passes true to take in inactive objects as well, and each missing reference is its own failure,
// so one run lists them all.
TEST(FieldChecksTest, EveryRequiredReferenceIsSetInTheGameAsBuilt) {
    TestWorld world;
    world.Frames(2);
    int components = 0;
    world.Scene().ForEachObject(true, [&components](engine::GameObject& o) {
        for (engine::Component* c : o.Components()) {
            ++components;
            for (const std::string& field : engine::UnsetRequiredFields(*c))
                ADD_FAILURE() << o.Path() << ": " << c->TypeName() << "." << field << " is not set";
        }
    });
    // Guards against an empty pass: a walk that found no components would report no unset field
    // either.
    EXPECT_GT(components, 100);
}

TEST(FieldChecksTest, ValuesOutsideAFieldsRangeAreRefusedWithTheRangeNamed) {
    struct Case {
        const char* target;
        FieldValue value;
        const char* error;  // empty: taken
    };
    // The cases share one world and run in order, so a value that is taken stays for later cases.
    // A value of the wrong type, such as "half", gets the same range message as a number out of
    // range.
    const std::vector<Case> cases = {
        {"Image.alpha", FieldValue(1.5), "wrong value for Image.alpha: takes 0..1"},
        {"Image.alpha", FieldValue(0.25), ""},
        {"Image.fillAmount", FieldValue(-0.1), "wrong value for Image.fillAmount: takes 0..1"},
        {"SpriteRenderer.alpha", FieldValue(2), "wrong value for SpriteRenderer.alpha: takes 0..1"},
        {"AudioSource.volume", FieldValue(1.01), "wrong value for AudioSource.volume: takes 0..1"},
        {"CloudVariables.volume", FieldValue(-1), "wrong value for CloudVariables.volume: takes 0..1"},
        {"CloudVariables.volume", FieldValue(0.4), ""},
        {"MainMenu.highScoreType", FieldValue(2), "wrong value for MainMenu.highScoreType: takes 0..1"},
        {"Rigidbody.bodyType", FieldValue(3), "wrong value for Rigidbody.bodyType: takes 0..2"},
        {"Image.alpha", FieldValue("half"), "wrong value for Image.alpha: takes 0..1"},
    };
    TestWorld world;
    world.Frames(2);
    game::StateInspector inspector{world.Scene()};
    for (const Case& c : cases) {
        // Held by value before the write, so it still shows the old state afterwards.
        const FieldValue before = *inspector.Read(c.target).value;
        EXPECT_EQ(inspector.Write(c.target, c.value), c.error) << c.target;
        // An empty error means the new value must read back; otherwise the old one must. Writing
        // 1.5 to Image.alpha leaves what was there, and the 0.25 after it reads back as 0.25.
        EXPECT_EQ(*inspector.Read(c.target).value, std::string(c.error).empty() ? c.value : before) << c.target;
    }
}

}  // namespace
}  // namespace vortello
