// Flights flown by the simulator's pilot, digested every 100 frames and compared with digests
// recorded from the same game. Whatever the engine or the flight computes differently, down to the
// last bit of a float, shows up as the first window whose line differs. After an intended change of
// behaviour, VORTELLO_RECORD_FLIGHTS=1 writes the files anew.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "autopilot.h"
#include "engine/game_object.h"
#include "engine/rigidbody.h"
#include "flight/game_manager.h"
#include "flight/player.h"
#include "flight/score_counter.h"
#include "flight/wall.h"
#include "flight/wall_manager.h"
#include "progress/cloud_variables.h"
#include "support/test_world.h"

namespace vortello::sim {
namespace {

constexpr int kWindowFrames = 100;

struct RecordedFlight {
    const char* name;
    std::uint64_t seed;
    int craft;                      // catalogue index of the craft flown
    int framesBeforeStart;          // the pulse phase of the groups follows the running time
    int frames;                     // flown after the starting tap, crash or not
    std::vector<int> powerPresses;  // frames after the start at which the power button is pressed
};

// 64-bit FNV-1a over the exact bits of what is fed in.
class Digest {
public:
    void Add(std::uint64_t word) {
        for (int i = 0; i < 8; ++i) {
            hash_ ^= (word >> (8 * i)) & 0xffu;
            hash_ *= 0x100000001b3ull;
        }
    }
    void Add(float value) { Add(std::uint64_t{std::bit_cast<std::uint32_t>(value)}); }
    std::uint64_t Value() const { return hash_; }

private:
    std::uint64_t hash_ = 0xcbf29ce484222325ull;
};

std::string HexFloat(float value) {
    char text[40];
    std::snprintf(text, sizeof text, "%a", static_cast<double>(value));
    return text;
}

// The blocks' placement, in an order of their own so that only what they are counts, not the order
// the scene lists them in.
void AddWalls(Digest& digest, engine::Scene& scene) {
    std::vector<std::array<std::uint32_t, 5>> walls;
    for (const Wall* wall : scene.FindObjectsOfType<Wall>()) {
        const engine::GameObject& block = wall->Object();
        const engine::Vector3 p = block.Position();
        const engine::Vector2 scale = block.LocalScale();
        walls.push_back({std::bit_cast<std::uint32_t>(p.x), std::bit_cast<std::uint32_t>(p.y),
                         std::bit_cast<std::uint32_t>(block.Rotation()),
                         std::bit_cast<std::uint32_t>(scale.x), std::bit_cast<std::uint32_t>(scale.y)});
    }
    std::sort(walls.begin(), walls.end());
    digest.Add(std::uint64_t{walls.size()});
    for (const auto& wall : walls)
        for (std::uint32_t bits : wall) digest.Add(std::uint64_t{bits});
}

class FlightRecorder {
public:
    explicit FlightRecorder(testing::TestWorld& world) : world_(world) {}

    // One frame into the digest; every 100th also closes a line.
    void AfterFrame(int frame) {
        const Player* craft = Player::instance;
        const engine::Vector3 at = craft != nullptr ? craft->Object().Position() : engine::Vector3{};
        const auto* body = craft != nullptr ? craft->Object().GetComponent<engine::Rigidbody>() : nullptr;
        const float score = ScoreCounter::instance != nullptr ? ScoreCounter::instance->scoreCount : 0.0f;
        const std::size_t objects = world_.Scene().ObjectCount();
        digest_.Add(at.x);
        digest_.Add(at.y);
        digest_.Add(body != nullptr ? body->velocity.y : 0.0f);
        digest_.Add(score);
        digest_.Add(std::uint64_t{objects});
        digest_.Add(std::uint64_t{craft != nullptr && craft->isAlive});
        AddWalls(digest_, world_.Scene());
        if (frame % kWindowFrames != 0) return;
        const float groups = WallManager::instance != nullptr ? WallManager::instance->numberOfWalls : 0.0f;
        char line[200];
        std::snprintf(line, sizeof line, "%d %g %g %zu %s %s %016llx", frame, static_cast<double>(groups),
                      static_cast<double>(score), objects, HexFloat(at.x).c_str(), HexFloat(at.y).c_str(),
                      static_cast<unsigned long long>(digest_.Value()));
        lines_.emplace_back(line);
    }

    const std::vector<std::string>& Lines() const { return lines_; }

private:
    testing::TestWorld& world_;
    Digest digest_;
    std::vector<std::string> lines_;
};

std::string RecordingPath(const RecordedFlight& flight) {
    return std::string(VORTELLO_RECORDED_FLIGHTS_DIR) + "/" + flight.name + ".txt";
}

std::vector<std::string> ReadRecording(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line[0] != '#') lines.push_back(line);
    return lines;
}

void WriteRecording(const std::string& path, const std::vector<std::string>& lines) {
    std::ofstream out(path);
    out << "# frame groups score live_objects craft_x craft_y digest_of_all_frames_so_far\n";
    for (const std::string& line : lines) out << line << '\n';
}

std::vector<std::string> Fly(const RecordedFlight& flight) {
    testing::TestWorld::Setup setup;
    setup.seed = flight.seed;
    testing::TestWorld world(setup);
    world.Press("Menu/PlayButton");
    if (flight.craft != 0) {
        CloudVariables::instance->planeNumber = flight.craft;
        GameManager::instance->setPlayer(flight.craft);
        GameManager::instance->RestartGame();
        world.Frame();
    }
    world.Frames(flight.framesBeforeStart);
    world.Tap();
    WallPilot pilot;
    FlightRecorder recorder(world);
    for (int frame = 1; frame <= flight.frames; ++frame) {
        if (std::find(flight.powerPresses.begin(), flight.powerPresses.end(), frame) !=
            flight.powerPresses.end()) {
            if (engine::GameObject* button = world.Scene().Find("Game/SpecialPowerButton"))
                world.Scene().Pointer().QueuePress(*button);
        } else {
            pilot.BeforeFrame(world.Runtime());
        }
        world.Frame();
        recorder.AfterFrame(frame);
    }
    return recorder.Lines();
}

class RecordedFlightTest : public ::testing::TestWithParam<RecordedFlight> {};

TEST_P(RecordedFlightTest, FliesAsRecorded) {
    const RecordedFlight& flight = GetParam();
    const std::vector<std::string> flown = Fly(flight);
    const std::string path = RecordingPath(flight);
    if (std::getenv("VORTELLO_RECORD_FLIGHTS") != nullptr) {
        WriteRecording(path, flown);
        GTEST_SKIP() << "recorded " << path;
    }
    const std::vector<std::string> recorded = ReadRecording(path);
    ASSERT_FALSE(recorded.empty()) << "no recording at " << path;
    ASSERT_EQ(flown.size(), recorded.size());
    for (std::size_t i = 0; i < flown.size(); ++i)
        ASSERT_EQ(flown[i], recorded[i])
            << "first difference in the window ending at frame " << (i + 1) * kWindowFrames
            << " (frame groups score objects x y digest)";
}

// The plain plane through every wall power (the first group of each is 0, 1, 2, 3 and 4 at
// groups 0, 1, 11, 13 and 25); the shooting craft with its bullets meeting the blocks.
INSTANTIATE_TEST_SUITE_P(Flights, RecordedFlightTest,
                         ::testing::Values(RecordedFlight{"plane", 1, 0, 0, 6000, {}},
                                           RecordedFlight{"shooter", 7, 2, 71, 3000, {400, 900}}),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace vortello::sim
