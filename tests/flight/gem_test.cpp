/*
 * Puts gems into a running flight and checks what the following frames do to them: credit and
 * sound when the craft touches one, removal without credit at a wall or past the view's edge, and
 * leftward movement in step with the walls. Tests on the fixture's world call FlyStill first, so
 * that neither gravity nor a new wall group disturbs the scene, then place a gem and advance the
 * world. The frame that resolves a touch also removes the gem, so its owner's address is kept
 * beforehand. Credit is read from the progress record and from the flight's own tallies.
 */
#include "flight/gem.h"

#include <string>

#include "engine/audio_source.h"
#include "engine/scene.h"
#include "flight/wall.h"
#include "flight_fixture.h"
#include "progress/checked_math.h"

namespace vortello::testing {
namespace {

constexpr int kMeadowDrift = 3;  // a background whose gems count twice

class GemTest : public FlightTest {
protected:
    WallManager& Walls() { return *WallManager::instance; }

    // Flying, held still, no group coming unless a test makes one.
    void FlyStill() {
        // The flight must be started before the body is changed, because starting it sets
        // gravityScale to 0.6 and would undo the zero below.
        Fly();
        Body().gravityScale = 0.0f;
        Body().velocity = {0.0f, 0.0f};
        Walls().timeToNextWall = 1e6f;
    }
    // Works from the wall generator's own gem template, so the copy has the collider and default
    // speed of a real gem. Don't use the returned reference after a frame that may remove the gem;
    // keep Owner() and ask Live() instead.
    Gem& PlaceGem(engine::Vector2 at) {
        engine::GameObject& copy = world.Scene().Instantiate(*Walls().gem, {at.x, at.y, 0.0f}, 0.0f);
        copy.SetActive(true);
        return *copy.GetComponent<Gem>();
    }
    engine::Vector2 CraftAt() { return Craft().Object().Position().xy(); }
    // By the object: its address still compares after the gem is gone.
    bool Live(const engine::GameObject* gem) { return world.Scene().IsLive(gem); }
};

TEST_F(GemTest, TheCraftCollectsByBackgroundBoostAndPremium) {
    struct Case {
        int background;
        bool gemBoost;
        int gemsMultiplier;
        bool premium;
        // What one gem adds: credited goes to the three progress counters, base and premiumExtra
        // are its two parts, and teaser is the extra a player without premium is shown but not
        // given.
        int credited, base, premiumExtra, teaser;
    };
    // The base is 1, doubled on kMeadowDrift and multiplied by gemsMultiplier while the boost is
    // active. Premium adds twice the base. First row: 2 × 2 = 4, extra 8, credited 12. Fourth row:
    // the boost is off, so the 5 is ignored and the result is 1 + 2 = 3.
    const Case cases[] = {
        {kMeadowDrift, true, 2, true, 12, 4, 8, 0},
        {kMeadowDrift, true, 2, false, 4, 4, 0, 8},
        {kMeadowDrift, false, 2, false, 2, 2, 0, 4},
        {0, false, 5, true, 3, 1, 2, 0},
        {0, false, 1, false, 1, 1, 0, 2},
    };
    FlyStill();
    for (const Case& c : cases) {
        Progress().backgroundNumber = c.background;
        Progress().gemsSubsriptionActive = c.gemBoost;
        Progress().gemsMultiplier = c.gemsMultiplier;
        Progress().subsriptionActive = c.premium;
        // The cases share one world and the counters keep growing, so each case compares
        // differences with the values taken here.
        const int gems = Progress().gems, daily = Progress().dailyGems, overall = Progress().gemsOverall;
        const int base = Game().gemsDuringGame, extra = Game().gemsVipDuringGame,
                  teaser = Game().gemsVipDuringGameInactive;
        const engine::GameObject* object = PlaceGem(CraftAt()).Owner();
        world.Frame();
        const std::string label = "background " + std::to_string(c.background) + (c.gemBoost ? " boost" : "") +
                                  (c.premium ? " premium" : "");
        EXPECT_FALSE(Live(object)) << label;
        EXPECT_EQ(Progress().gems - gems, c.credited) << label;
        EXPECT_EQ(Progress().dailyGems - daily, c.credited) << label;
        EXPECT_EQ(Progress().gemsOverall - overall, c.credited) << label;
        EXPECT_EQ(Game().gemsDuringGame - base, c.base) << label;
        EXPECT_EQ(Game().gemsVipDuringGame - extra, c.premiumExtra) << label;
        EXPECT_EQ(Game().gemsVipDuringGameInactive - teaser, c.teaser) << label;
        EXPECT_TRUE(Craft().isAlive) << label;
    }
}

TEST_F(GemTest, GemCountsBeyondTheIntRangeAreHeldAtTheLimit) {
    struct Case {
        const char* logged;
        int CloudVariables::*field;
        int before;
        int boostFactor;  // 0: no gem boost
    };
    // The first three rows start a counter at the limit, where adding even one gem would overflow.
    // The last overflows earlier, in the credit itself: 2,000,000,000 × 2 is above 2,147,483,647.
    const Case cases[] = {
        {"gems", &CloudVariables::gems, kIntMax, 0},
        {"dailyGems", &CloudVariables::dailyGems, kIntMax, 0},
        {"gemsOverall", &CloudVariables::gemsOverall, kIntMax, 0},
        {"gem credit", &CloudVariables::gems, 0, 2'000'000'000},  // × 2 for the background
    };
    FlyStill();
    Progress().backgroundNumber = kMeadowDrift;
    for (const Case& c : cases) {
        Progress().gemsSubsriptionActive = c.boostFactor != 0;
        Progress().gemsMultiplier = c.boostFactor;
        Progress().*c.field = c.before;
        // Drops older lines, so that the message found below comes from this case.
        world.TakeLogs();
        PlaceGem(CraftAt());
        world.Frame();
        EXPECT_EQ(Progress().*c.field, kIntMax) << c.logged;
        EXPECT_TRUE(world.Logged("App: Gem: " + std::string(c.logged) + " held at 2147483647")) << c.logged;
        Progress().*c.field = 0;
    }
}

TEST_F(GemTest, CollectingPlaysTheGemSoundAtThePlayersVolume) {
    FlyStill();
    Progress().volume = 0.25f;
    Gem& gem = PlaceGem(CraftAt());
    engine::AudioSource& sound = *Walls().gemAudioData;
    // A gem placed by hand has to be given its sound here; for generated gems the wall generator
    // does this.
    gem.gemAudioData = &sound;
    const int plays = sound.PlayCount();
    world.Frame();
    EXPECT_EQ(sound.PlayCount(), plays + 1);
    EXPECT_FLOAT_EQ(sound.volume, 0.25f);
}

TEST_F(GemTest, AGemTouchedByAWallGoesWithoutCredit) {
    FlyStill();
    Gem& gem = PlaceGem({2.0f, 0.0f});
    const engine::GameObject* object = gem.Owner();
    // Without speed the gem stays inside the block placed at the same point.
    gem.gemSpeed = 0.0f;
    engine::GameObject& block = world.Scene().CreateObject("Block");
    block.SetTag("Wall");
    block.SetPosition(engine::Vector3{2.0f, 0.0f, 0.0f});
    block.AddComponent<engine::BoxCollider>().size = {0.9f, 0.9f};
    world.Frame();
    EXPECT_FALSE(Live(object));
    EXPECT_EQ(Progress().gems, 0);
    EXPECT_EQ(Game().gemsDuringGame, 0);
}

TEST_F(GemTest, AGemMovesLeftOnlyWhileTheFlightRuns) {
    struct Case {
        const char* state;
        bool moves;
    };
    // While flying, 30 frames at 60 a second are 0.5 s, and at speed 2 the gem goes from x = 4 to
    // 3. In the other states it must stay at 4.
    for (const Case c : {Case{"flying", true}, Case{"paused", false}, Case{"resting", false}, Case{"dead", false}}) {
        TestWorld fresh;
        CloudVariables::instance->tutorial = 1;
        fresh.Frame();
        fresh.Press("Menu/PlayButton");
        Player& craft = *Player::instance;
        if (std::string(c.state) != "resting") fresh.Tap();
        craft.Body()->gravityScale = 0.0f;
        WallManager::instance->timeToNextWall = 1e6f;
        if (std::string(c.state) == "paused") WallManager::instance->startPause();
        if (std::string(c.state) == "dead") craft.isAlive = false;
        engine::GameObject& copy = fresh.Scene().Instantiate(*WallManager::instance->gem, {4.0f, 2.0f, 0.0f}, 0.0f);
        copy.SetActive(true);
        copy.GetComponent<Gem>()->gemSpeed = 2.0f;
        fresh.Frames(30);
        EXPECT_NEAR(copy.Position().x, c.moves ? 3.0f : 4.0f, 1e-4f) << c.state;
    }
}

TEST_F(GemTest, AGemLeavingTheViewIsRemoved) {
    FlyStill();
    const float left = world.Scene().MainCamera().ViewRect().x;
    const engine::GameObject* object = PlaceGem({left + 0.2f, 2.0f}).Owner();
    // Ten frames later the gem must still be there, which shows that it is not removed before it
    // is out of view.
    world.Frames(10);
    ASSERT_TRUE(Live(object));
    world.Seconds(1.0);
    EXPECT_FALSE(Live(object));
}

TEST_F(GemTest, AGemPlacedByTheGeneratorRidesWithTheWalls) {
    FlyStill();
    ScoreCounter::instance->isCoinsLoaded = true;
    Walls().spawnGem = true;
    Walls().wallTable = {0.0, -4.0};  // the second group stands clear of the first
    Walls().powerTable = {0.0};
    Walls().CreateWall();
    Gem* gem = world.Scene().FindObjectOfType<Gem>();
    ASSERT_NE(gem, nullptr);
    EXPECT_FLOAT_EQ(gem->gemSpeed, Walls().wall_speed);
    EXPECT_EQ(gem->gemAudioData, Walls().gemAudioData) << "the generator hands its sound over";

    // The next group speeds everything up, the gem too; it keeps pace with its group.
    Walls().timeFromLastWallCreation = Walls().timeToNextWall = 0.0f;
    world.Frame();
    // Pushes the timer away again at once, so that no third group changes the speed during the 30
    // frames measured below.
    Walls().timeToNextWall = 1e6f;
    EXPECT_FLOAT_EQ(gem->gemSpeed, Walls().wall_speed);
    // The leftmost block belongs to the first group, the one the gem came with, since later groups
    // enter further right.
    const Wall* block = nullptr;
    for (Wall* w : world.Scene().FindObjectsOfType<Wall>())
        if (block == nullptr || w->Object().Position().x < block->Object().Position().x) block = w;
    const float gap = gem->Object().Position().x - block->Object().Position().x;
    world.Frames(30);
    EXPECT_NEAR(gem->Object().Position().x - block->Object().Position().x, gap, 1e-3f);
}

}  // namespace
}  // namespace vortello::testing
