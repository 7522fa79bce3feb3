/*
 * Builds the whole game in a test world and compares what was built with the shop catalogue, the
 * world settings and the screen layout. Crafts are reached through the GameManager instance that
 * the world sets up, so a TestWorld must exist before that instance is used. Tests that need a
 * flight step a frame and press the play button first; layout checks then switch panels on by hand
 * and measure them on screen.
 */
#include "game/game_builder.h"

#include <gtest/gtest.h>

#include "engine/animator.h"
#include "engine/collider.h"
#include "engine/rect_layout.h"
#include "engine/rigidbody.h"
#include "engine/sprite_renderer.h"
#include "flight/bullet_power.h"
#include "flight/game_manager.h"
#include "flight/ghost_power.h"
#include "flight/player.h"
#include "progress/configuration.h"
#include "support/test_world.h"

namespace vortello::testing {
namespace {

// Catalogue and crafts are matched by index, so both must keep the same order as well as the same
// length.
TEST(GameBuilderTest, OneCraftPerCatalogueEntryWithItsCharacteristics) {
    TestWorld world;
    const auto& catalogue = Configuration::shopList().at(0).elements;
    ASSERT_EQ(catalogue.size(), 17u);
    // Fatal on a mismatch, because the loop below indexes both lists with one counter.
    ASSERT_EQ(GameManager::instance->players.size(), catalogue.size());
    for (std::size_t i = 0; i < catalogue.size(); ++i) {
        const ShopElementInterface& element = catalogue[i];
        engine::GameObject* craft = GameManager::instance->players[i];
        ASSERT_NE(craft, nullptr);
        EXPECT_EQ(craft->Name(), element.id);
        EXPECT_EQ(craft->Path(), "Game/Players/" + element.id);
        const Player* player = craft->GetComponent<Player>();
        ASSERT_NE(player, nullptr);
        // The catalogue holds speed in percent: an entry of 150 would have to give a multiplier of
        // 1.5.
        EXPECT_FLOAT_EQ(player->speedMultiplier, static_cast<float>(element.speed) / 100.0f) << element.id;
        EXPECT_FLOAT_EQ(player->specialPowerNumber, static_cast<float>(element.power)) << element.id;
        EXPECT_EQ(player->moneyMultiplier, element.coinMultiplier) << element.id;
        ASSERT_NE(player->specialPowerObject, nullptr);
        const bool ghost = dynamic_cast<const GhostPower*>(player->specialPowerObject) != nullptr;
        EXPECT_EQ(ghost, element.id == "Ghost") << element.id;
        if (!ghost) {
            // Every craft except Ghost must carry a BulletPower. The cast result is used at once,
            // so another kind of power needs its own branch here.
            EXPECT_NE(dynamic_cast<const BulletPower*>(player->specialPowerObject)->bulletPrefab, nullptr);
        }
        EXPECT_NE(craft->GetComponent<engine::SpriteRenderer>(), nullptr);
        const auto* collider = craft->GetComponent<engine::BoxCollider>();
        ASSERT_NE(collider, nullptr);
        EXPECT_FALSE(collider->isTrigger);
        EXPECT_NE(craft->GetComponent<engine::Rigidbody>(), nullptr);
        EXPECT_NE(craft->GetComponent<engine::Animator>(), nullptr);
        EXPECT_FLOAT_EQ(craft->Position().x, -6.0f);
    }
}

TEST(GameBuilderTest, ChosenCraftIsTheOnlyActiveOne) {
    TestWorld::Setup setup;
    TestWorld world(setup);
    world.Frame();
    world.Press("Menu/PlayButton");
    int active = 0;
    // Each active craft adds 1, so the sum catches both no craft and several.
    for (engine::GameObject* craft : GameManager::instance->players) active += craft->ActiveInHierarchy();
    EXPECT_EQ(active, 1);
    // With an untouched setup the selected craft is GreenPlane.
    EXPECT_EQ(GameManager::instance->playerGameObject->Name(), "GreenPlane");
}

TEST(GameBuilderTest, WorldAndCameraSettings) {
    TestWorld world;
    EXPECT_FLOAT_EQ(world.Scene().gravity.y, -9.81f);
    // The orthographic size is half the view's height, so 5 gives a view 10 units tall.
    EXPECT_FLOAT_EQ(world.Scene().MainCamera().orthographicSize * 2.0f, 10.0f);
    const engine::Rect view = world.Scene().MainCamera().ViewRect();
    EXPECT_GT(-6.0f, view.x);
    // With a 16:9 view centred on x = 0, the width is about 17.8 and the left quarter runs from
    // -8.9 to -4.4, which holds -6.
    EXPECT_LT(-6.0f, view.x + view.width / 4.0f) << "the craft sits near the left edge";
}

TEST(GameBuilderTest, EveryReferencedScreenElementIsSet) {
    TestWorld world;
    engine::FieldList fields;
    GameManager::instance->ListFields(fields);
    for (const engine::Field& field : fields.Fields()) {
        const engine::FieldValue value = field.get();
        // Fields of other kinds are skipped, lists of references among them; an empty path stands
        // for a reference that is not set.
        if (const auto* reference = std::get_if<engine::ObjectReference>(&value.value)) {
            EXPECT_FALSE(reference->path.empty()) << field.name;
        }
    }
}

TEST(GameBuilderTest, ControlsStayOffTheScreenCentre) {
    TestWorld world;
    world.Frame();
    world.Press("Menu/PlayButton");
    // Show every flight control at once; none may cover the middle, where a plain tap flies.
    for (const char* path :
         {"Game/FinalMenu", "Game/FinalMenu/Buttons", "Game/SlowDownButton", "Game/SpecialPowerButton"})
        world.Object(path)->SetActive(true);
    // This point is the middle of a 1920 by 1080 screen.
    EXPECT_FALSE(world.Scene().IsPointerOverControl({960.0f, 540.0f}));
    // The two end panels are tested one at a time, while the slow-down and special-power buttons
    // stay on for both.
    world.Object("Game/FinalMenu")->SetActive(false);
    world.Object("Game/FinalSelectMenu")->SetActive(true);
    EXPECT_FALSE(world.Scene().IsPointerOverControl({960.0f, 540.0f}));
}

// The continue chooser's two cards fill its panel under the title, with a margin above and below them
// and no empty band across the panel's middle.
TEST(GameBuilderTest, TheContinueChoicesFillTheirPanel) {
    TestWorld world;
    world.Frame();
    world.Press("Menu/PlayButton");
    world.Object("Game/FinalSelectMenu")->SetActive(true);
    world.Frame();
    const auto rect = [&world](const char* path) {
        return world.Object(path)->GetComponent<engine::RectLayout>()->ScreenRect();
    };
    const engine::Rect panel = rect("Game/FinalSelectMenu");
    const engine::Rect title = rect("Game/FinalSelectMenu/Title");
    // Gaps may take up to 15 percent of the panel's height: 60 for a panel 400 high. Screen y
    // grows upwards, so a card's yMax is its top edge and title.y the title's lower edge. A
    // negative gap means overlap or a card outside the panel.
    const float most = panel.height * 0.15f;
    for (const char* card : {"Game/FinalSelectMenu/AdButton", "Game/FinalSelectMenu/LiveButton"}) {
        const engine::Rect choice = rect(card);
        EXPECT_LE(title.y - choice.yMax(), most) << card << ": the gap under the title";
        EXPECT_GE(title.y - choice.yMax(), 0.0f) << card << ": clear of the title";
        EXPECT_LE(choice.y - panel.y, most) << card << ": the gap above the panel's edge";
        EXPECT_GE(choice.y - panel.y, 0.0f) << card << ": inside the panel";
    }
}

}  // namespace
}  // namespace vortello::testing
