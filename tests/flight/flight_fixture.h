#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "accounts/user.h"
#include "ads/ad_manager.h"
#include "engine/animator.h"
#include "engine/collider.h"
#include "engine/rect_layout.h"
#include "engine/rigidbody.h"
#include "engine/sprite_renderer.h"
#include "flight/background.h"
#include "flight/game_manager.h"
#include "flight/pause.h"
#include "flight/player.h"
#include "flight/score_counter.h"
#include "flight/wall_manager.h"
#include "progress/cloud_variables.h"
#include "support/test_world.h"

namespace vortello::testing {

// A world taken to the flight screen, with short ways to read the craft and drive a flight.
class FlightTest : public ::testing::Test {
protected:
    FlightTest() = default;
    explicit FlightTest(TestWorld::Setup setup) : world(std::move(setup)) {}

    TestWorld world;

    CloudVariables& Progress() { return *CloudVariables::instance; }
    GameManager& Game() { return *GameManager::instance; }
    Player& Craft() { return *Player::instance; }
    engine::Rigidbody& Body() { return *Player::instance->Body(); }

    // Main menu → Ready, as the play button does it.
    void Play() {
        world.Frame();
        world.Press("Menu/PlayButton");
    }
    // Ready → Flying, with the tutorial already done so that no tutorial pause interferes.
    void Fly() {
        Progress().tutorial = 1;
        Play();
        world.Tap();
    }
    // A solid object at the craft's place: the craft hits it in the next fixed step.
    engine::GameObject& PlaceObstacle(const std::string& tag, bool trigger = false) {
        engine::GameObject& obstacle = world.Scene().CreateObject("Obstacle");
        obstacle.SetTag(tag);
        obstacle.SetPosition(Craft().Object().Position());
        auto& box = obstacle.AddComponent<engine::BoxCollider>();
        box.size = {0.5f, 0.5f};
        box.isTrigger = trigger;
        return obstacle;
    }
    void Crash() {
        engine::GameObject& wall = PlaceObstacle("Wall");
        world.Frame();
        world.Scene().Destroy(wall);
    }
    int CountEvents(const std::string& name) const {
        int n = 0;
        for (const auto& e : world.Events())
            if (e.name == name) ++n;
        return n;
    }
    bool Active(const std::string& path) { return world.IsActive(path); }
    // Live objects outside the main menu, whose shop is built while a flight may already run.
    std::size_t FlightObjectCount() {
        const engine::GameObject* menu = world.Object("Menu");
        std::size_t count = 0;
        world.Scene().ForEachObject(true, [&count, menu](engine::GameObject& object) {
            for (const engine::GameObject* up = &object; up != nullptr; up = up->Parent())
                if (up == menu) return;
            ++count;
        });
        return count;
    }
};

}  // namespace vortello::testing
