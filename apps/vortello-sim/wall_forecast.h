#pragma once

#include <cstdint>
#include <deque>
#include <unordered_set>
#include <vector>

#include "engine/collider.h"
#include "engine/math.h"
#include "engine/scene.h"

namespace vortello {
class Wall;
}  // namespace vortello

namespace vortello::sim {

// Where the blocks of a flight will be over the coming frames, worked out from the scene as it
// is now by the walls' own rules: their motion and powers, the generator's coming groups and
// speed-ups, and blocks pushing each other faster. From that, which heights of the craft's column
// are closed in each coming frame.
class WallForecast {
public:
    // The craft's touch box, which stays at one horizontal position.
    struct Column {
        float x = 0.0f;
        float halfWidth = 0.5f;
        float halfHeight = 0.35f;
        bool operator==(const Column&) const = default;
    };
    // Centre heights of the craft that touch a block.
    struct Closed {
        float low;
        float high;
    };

    // Looks `frames` frames ahead of the scene as it is now. Called once per frame, it carries on
    // the forecast of the frame before while the scene keeps to it.
    void Predict(const engine::Scene& scene, Column column, int frames);
    // Closed heights at the contact check of coming frame k (1 = the next frame), which meets
    // the blocks as the frame before left them.
    const std::vector<Closed>& ClosedAt(int frame) const { return frames_[static_cast<std::size_t>(frame - 1)].closed; }
    int Frames() const { return static_cast<int>(frames_.size()); }

private:
    struct Block {
        std::uint32_t id = 0;
        int power = 0;
        float delay = 0.0f;
        int groupSize = 0;
        int direction = -1;
        float rotationSpeed = 0.0f;
        float pulseSpeed = 0.0f;
        float pulseAmount = 0.0f;
        engine::Vector2 originalScale{1.0f, 1.0f};
        engine::Vector2 scale{1.0f, 1.0f};
        float height = 1.0f;  // picture height at scale 1, which spaces a turning group
        engine::Vector2 p;
        float rotation = 0.0f;  // degrees
        float speed = 0.0f;
        float timer = 0.0f;
        bool shown = true;
        bool started = true;  // blocks made this frame begin to move on the next
        bool visible = false;  // the picture was in the view at the latest check
        engine::Vector2 pictureHalf{0.5f, 0.5f};
        float reach = 0.0f;   // radius of the outline at the current scale
    };
    // The generator's counters, as far as they decide when, where and how fast groups come.
    struct Generator {
        bool present = false;
        float sinceLast = 0.0f;
        float interval = 0.0f;
        float speed = 0.0f;
        float groupSize = 0.0f;
        float groups = 0.0f;
        float lastLevelGroups = 0.0f;
        int level = 0;
        int wallIndex = 0;
        int powerIndex = 0;
        int turnDirection = -1;
        float speedStep = 0.1f;
        float spawnX = 0.0f;
        bool operator==(const Generator&) const = default;
    };

    // The state after one frame of the forecast, the first as the scene is now.
    struct Frame {
        std::vector<Block> blocks;
        Generator generator;
        int patrolDirection = -1;
        std::vector<Closed> closed;
    };

    bool OnCourse(const engine::Scene& scene, Column column) const;
    static bool SameBlock(const Block& now, const Block& foreseen);
    static Block FromWall(const Wall& wall);
    static Generator GeneratorOf(const engine::Scene& scene);
    void Rebuild(const engine::Scene& scene, Column column);
    void AddFrame();
    void Record(Frame& frame) const;
    void TakeBlocks(const engine::Scene& scene);
    void TakeTouches(const engine::Scene& scene);
    void Contacts();
    void RunGenerator();
    void SpawnGroup();
    void MoveBlocks(double time);
    void CheckVisibility();
    void CloseColumn(std::vector<Closed>& closed) const;
    float Reach(engine::Vector2 scale) const;
    bool Touch(const Block& a, const Block& b);
    void Outline(const Block& b, std::vector<engine::Vector2>& out) const;

    Column column_;
    engine::Rect view_;
    double frameSeconds_ = 1.0 / 60.0;
    float dt_ = 1.0f / 60.0f;
    double time_ = 0.0;  // running time of the forecast's far end
    int patrolDirection_ = -1;
    Generator generator_;
    Block shape_;  // a block as the generator makes them
    std::vector<engine::Vector2> outlinePoints_;
    float outlineRadius_ = 0.5f;
    const std::vector<double>* wallTable_ = nullptr;
    const std::vector<double>* powerTable_ = nullptr;
    std::vector<Block> blocks_;
    std::vector<const engine::PolygonCollider*> outlines_;  // of the blocks taken from the scene
    std::vector<std::size_t> byX_;
    std::unordered_set<std::uint64_t> touching_;
    std::unordered_set<std::uint64_t> touchingNext_;
    std::uint32_t nextId_ = 0;
    std::deque<Frame> frames_;
    std::vector<engine::Vector2> outlineA_;
    std::vector<engine::Vector2> outlineB_;
};

}  // namespace vortello::sim
