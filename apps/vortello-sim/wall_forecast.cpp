/*
 * Simulates the blocks frame by frame, apart from the scene, and keeps a queue of snapshots whose
 * front is the present. The working members, such as blocks_, generator_ and touching_, hold the
 * state at the far end of that queue, so a new frame carries on from there. When the scene matches
 * the second snapshot, the front is dropped and the queue extended; otherwise everything is taken
 * afresh from the scene. Each snapshot also stores the merged height intervals in which the
 * craft's box could meet a block.
 */
#include "wall_forecast.h"

#include <algorithm>
#include <cmath>

#include "engine/collider.h"
#include "engine/contact_test.h"
#include "engine/sprite_renderer.h"
#include "flight/player.h"
#include "flight/wall.h"
#include "flight/wall_manager.h"
#include "progress/configuration.h"

namespace vortello::sim {

namespace {

// Blocks this far behind the craft can no longer reach its column, nor push a block that can.
constexpr float kBehindCraft = 4.0f;
// Blocks this far behind the craft are left out when the forecast is checked against the scene.
constexpr float kCompareBehind = 3.0f;
constexpr float kSameLength = 1e-3f;
constexpr float kSameDegrees = 1e-2f;
constexpr float kSameMilliseconds = 0.5f;

// The smaller id goes into the high half, so the order of the arguments does not matter: (5, 2)
// and (2, 5) both give 2 in the high half and 5 in the low one.
std::uint64_t PairKey(std::uint32_t a, std::uint32_t b) {
    if (a > b) std::swap(a, b);
    return (static_cast<std::uint64_t>(a) << 32) | b;
}

// Distance from the block's position to its farthest outline point, offset included. No outline at
// all gives 0.5, an outline without points gives 0.
float OutlineRadius(const engine::PolygonCollider* outline) {
    float radius = 0.0f;
    if (outline == nullptr) return 0.5f;
    for (engine::Vector2 p : outline->points) {
        const engine::Vector2 q = p + outline->offset;
        radius = std::max(radius, std::sqrt(q.x * q.x + q.y * q.y));
    }
    return radius;
}

}  // namespace

// Dropping the front turns the snapshot that OnCourse has just confirmed into the present, so a
// steady flight costs one AddFrame per call. At least one snapshot is kept even when frames is
// zero or negative.
void WallForecast::Predict(const engine::Scene& scene, Column column, int frames) {
    if (OnCourse(scene, column))
        frames_.pop_front();
    else
        Rebuild(scene, column);
    while (static_cast<int>(frames_.size()) < std::max(frames, 1)) AddFrame();
}

void WallForecast::Rebuild(const engine::Scene& scene, Column column) {
    column_ = column;
    view_ = scene.MainCamera().ViewRect();
    // A clock that has not advanced would freeze the simulated blocks, so a sixtieth of a second
    // stands in for it.
    frameSeconds_ = scene.Clock().deltaTime > 0.0 ? scene.Clock().deltaTime : 1.0 / 60.0;
    dt_ = static_cast<float>(frameSeconds_);
    time_ = scene.Clock().time;
    TakeBlocks(scene);
    generator_ = GeneratorOf(scene);
    if (generator_.present) {
        // Borrowed from the manager and read by SpawnGroup on later calls, so the tables must stay
        // alive until the next rebuild.
        wallTable_ = &WallManager::instance->wallTable;
        powerTable_ = &WallManager::instance->powerTable;
    }
    // Comes after TakeBlocks, because it needs the blocks, their outlines and their reach.
    TakeTouches(scene);
    frames_.clear();
    frames_.emplace_back();
    Record(frames_.back());
}

// The order matters. Contacts see the positions the frame before left, a group is made before the
// motion step so that its blocks can sit out that step, and the time advances first because
// pulsing reads it. Visibility is judged on the final positions.
void WallForecast::AddFrame() {
    Contacts();
    RunGenerator();
    time_ += frameSeconds_;
    MoveBlocks(time_);
    CheckVisibility();
    frames_.emplace_back();
    Record(frames_.back());
}

void WallForecast::Record(Frame& frame) const {
    frame.blocks = blocks_;
    frame.generator = generator_;
    frame.patrolDirection = patrolDirection_;
    CloseColumn(frame.closed);
}

// The forecast made a frame ago still holds when the scene is where it said the scene would be:
// then it only needs one more frame at its far end.
bool WallForecast::OnCourse(const engine::Scene& scene, Column column) const {
    // frames_[1] is what was foreseen for this very frame, so with fewer than two snapshots there
    // is nothing to check against.
    if (frames_.size() < 2 || !(column == column_) || !(scene.MainCamera().ViewRect() == view_)) return false;
    const Frame& next = frames_[1];
    const WallManager* manager = WallManager::instance;
    // Compared exactly, floats included, so the smallest drift in a counter leads to a rebuild.
    if (!(GeneratorOf(scene) == next.generator)) return false;
    if (manager != nullptr && manager->direction != next.patrolDirection) return false;
    const float behind = column_.x - kCompareBehind;
    auto predicted = next.blocks.begin();
    // Both sides leave out blocks far behind the craft, since the forecast may have dropped some
    // that the scene still holds, or the reverse. The rest are paired one by one, which relies on
    // both lists having the same order.
    const auto skipBehind = [&] {
        while (predicted != next.blocks.end() && predicted->p.x < behind) ++predicted;
    };
    for (const Wall* wall : scene.FindObjectsOfType<Wall>()) {
        if (wall->Object().Position().x < behind) continue;
        skipBehind();
        if (predicted == next.blocks.end() || !SameBlock(FromWall(*wall), *predicted)) return false;
        ++predicted;
    }
    // A foreseen block left over ahead of this limit means the scene has lost one that the
    // forecast still counts on.
    skipBehind();
    return predicted == next.blocks.end();
}

bool WallForecast::SameBlock(const Block& now, const Block& foreseen) {
    const auto close = [](float x, float y, float tolerance) { return std::fabs(x - y) <= tolerance; };
    // Angles are compared around the full turn: 359.995 and 0.002 degrees are 0.007 apart and
    // count as the same.
    return now.power == foreseen.power && now.delay == foreseen.delay && now.shown == foreseen.shown &&
           close(now.p.x, foreseen.p.x, kSameLength) && close(now.p.y, foreseen.p.y, kSameLength) &&
           close(now.speed, foreseen.speed, kSameLength) && close(now.scale.y, foreseen.scale.y, kSameLength) &&
           close(std::remainder(now.rotation - foreseen.rotation, 360.0f), 0.0f, kSameDegrees) &&
           close(now.timer, foreseen.timer, kSameMilliseconds);
}

// A block as the scene holds it; for a template, a block as the generator will copy it.
WallForecast::Block WallForecast::FromWall(const Wall& wall) {
    const engine::GameObject& object = wall.Object();
    const auto* outline = object.GetComponent<engine::PolygonCollider>();
    Block b;
    b.power = wall.power;
    b.delay = wall.delay;
    b.groupSize = wall.numberOfWallsInGroup;
    b.direction = wall.direction;
    b.rotationSpeed = wall.rotationSpeed;
    b.pulseSpeed = wall.pulseSpeed;
    b.pulseAmount = wall.pulseAmount;
    // A block made during the last frame takes its scale in its first frame, the coming one.
    b.originalScale = wall.Started() ? wall.originalScale : object.LocalScale();
    b.scale = object.LocalScale();
    b.height = wall.spriteBounds.y;
    b.p = object.Position().xy();
    b.rotation = object.Rotation();
    b.speed = wall.wallSpeed;
    b.timer = wall.timer;
    b.shown = outline != nullptr && outline->IsActiveAndEnabled();
    if (const auto* picture = object.GetComponent<engine::SpriteRenderer>()) {
        b.visible = picture->IsVisible();
        b.pictureHalf = picture->size * 0.5f;
    }
    return b;
}

void WallForecast::TakeBlocks(const engine::Scene& scene) {
    blocks_.clear();
    outlines_.clear();
    nextId_ = 0;
    const WallManager* manager = WallManager::instance;
    patrolDirection_ = manager != nullptr ? manager->direction : -1;
    const engine::PolygonCollider* anyOutline = nullptr;
    // blocks_ and outlines_ grow together, null outlines included, because TakeTouches uses one
    // index for both.
    for (const Wall* wall : scene.FindObjectsOfType<Wall>()) {
        const auto* outline = wall->Object().GetComponent<engine::PolygonCollider>();
        if (anyOutline == nullptr) anyOutline = outline;
        blocks_.push_back(FromWall(*wall));
        blocks_.back().id = nextId_++;
        outlines_.push_back(outline);
    }
    const engine::GameObject* shape = manager != nullptr ? manager->wall : nullptr;
    const Wall* shapeWall = shape != nullptr ? shape->GetComponent<Wall>() : nullptr;
    // One outline serves for all blocks: the template's, or without a template the first one found
    // in the scene.
    const auto* shapeOutline = shape != nullptr ? shape->GetComponent<engine::PolygonCollider>() : anyOutline;
    outlinePoints_ = shapeOutline != nullptr
                         ? std::vector<engine::Vector2>(shapeOutline->points.begin(), shapeOutline->points.end())
                         : std::vector<engine::Vector2>{};
    if (shapeWall != nullptr) shape_ = FromWall(*shapeWall);
    outlineRadius_ = OutlineRadius(shapeOutline);
    for (Block& b : blocks_) b.reach = Reach(b.scale);
    shape_.reach = Reach(shape_.scale);
}

WallForecast::Generator WallForecast::GeneratorOf(const engine::Scene& scene) {
    Generator g;
    const WallManager* manager = WallManager::instance;
    // present stays false, so RunGenerator does nothing and only the blocks already in the scene
    // are followed.
    if (manager == nullptr || manager->wall == nullptr || manager->wallTable.empty() || manager->powerTable.empty())
        return g;
    const Player* craft = Player::instance;
    g.present = true;
    g.sinceLast = manager->timeFromLastWallCreation;
    g.interval = manager->timeToNextWall;
    g.speed = manager->wall_speed;
    g.groupSize = manager->wall_scale_y;
    g.groups = manager->numberOfWalls;
    g.lastLevelGroups = manager->lastNumberOfWalls;
    g.level = manager->level;
    g.wallIndex = manager->wallIndex;
    g.powerIndex = manager->powerIndex;
    g.turnDirection = manager->directionAngle;
    g.speedStep = (craft != nullptr ? craft->GetSpeedMultiplier() : 1.0f) / 10.0f;
    const engine::Screen& screen = scene.ScreenInfo();
    g.spawnX = scene.MainCamera()
                   .ScreenToWorldPoint({static_cast<float>(screen.width), static_cast<float>(screen.height / 2), 0.0f})
                   .x;
    return g;
}

// Pairs that touched at the latest contact check have had their push already.
void WallForecast::TakeTouches(const engine::Scene& scene) {
    touching_.clear();
    for (std::size_t i = 0; i < outlines_.size(); ++i)
        for (std::size_t j = i + 1; j < outlines_.size(); ++j) {
            const Block& a = blocks_[i];
            const Block& b = blocks_[j];
            if (outlines_[i] == nullptr || outlines_[j] == nullptr || std::fabs(a.p.x - b.p.x) > a.reach + b.reach) continue;
            if (scene.AreTouching(*outlines_[i], *outlines_[j])) touching_.insert(PairKey(a.id, b.id));
        }
}

// Blocks that begin to touch speed each other up, one after the other as the contacts report.
void WallForecast::Contacts() {
    // Swept along x, but reported in the order the blocks were made, which blocks_ keeps.
    byX_.resize(blocks_.size());
    for (std::size_t i = 0; i < byX_.size(); ++i) byX_[i] = i;
    // Sorting indices leaves blocks_ itself in creation order, which OnCourse depends on when it
    // walks the snapshot beside the scene.
    std::sort(byX_.begin(), byX_.end(), [this](std::size_t a, std::size_t b) { return blocks_[a].p.x < blocks_[b].p.x; });
    touchingNext_.clear();
    for (std::size_t i = 0; i < byX_.size(); ++i) {
        for (std::size_t j = i + 1; j < byX_.size(); ++j) {
            Block& a = blocks_[byX_[i]];
            Block& b = blocks_[byX_[j]];
            if (b.p.x - a.p.x > a.reach + b.reach) break;
            if (!Touch(a, b)) continue;
            const std::uint64_t key = PairKey(a.id, b.id);
            touchingNext_.insert(key);
            // Only the frame in which a contact begins gives a push. The key is stored before this
            // test, so a lasting contact is still known in the next frame.
            if (touching_.contains(key)) continue;
            Block& first = a.id < b.id ? a : b;
            Block& second = a.id < b.id ? b : a;
            // The second push uses the speed the first has just gained: two blocks at speed 2 end
            // at 3 and 3.5. Swapping these lines would swap the results.
            first.speed += second.speed * 0.5f;
            second.speed += first.speed * 0.5f;
        }
    }
    std::swap(touching_, touchingNext_);
}

void WallForecast::RunGenerator() {
    Generator& g = generator_;
    if (!g.present) return;
    g.sinceLast += dt_;
    if (g.sinceLast > g.interval) {
        if (g.level < Configuration::MAX_SPEED_LEVEL) {
            g.speed += g.speedStep;
            // Sets every block to the common speed, which wipes out whatever contacts had added.
            // It runs before SpawnGroup, so the new group starts at the raised speed too.
            for (Block& b : blocks_) b.speed = g.speed;
            g.interval -= WallManager::kIntervalStep;
        }
        g.sinceLast = 0.0f;
        SpawnGroup();
        g.groups += 1.0f;
    }
    // This is tested every frame while the count may rest on a multiple for many of them;
    // lastLevelGroups makes each multiple raise the level once.
    if (g.groups != g.lastLevelGroups && std::fmod(g.groups, Configuration::WALL_COUNT_TO_NEXT_LEVEL) == 0.0f) {
        g.lastLevelGroups = g.groups;
        if (g.level <= Configuration::MAX_WALL_SIZE_LEVEL - 1) g.groupSize += Configuration::WALL_SCALE_Y_INCREASE;
        g.level += 1;
    }
}

void WallForecast::SpawnGroup() {
    Generator& g = generator_;
    // The index is checked before use and advanced after it, so it may stand one past the end
    // between groups. A table of three rows is read 0, 1, 2, 0.
    if (g.wallIndex < 0 || static_cast<std::size_t>(g.wallIndex) >= wallTable_->size()) g.wallIndex = 0;
    const float y = static_cast<float>((*wallTable_)[static_cast<std::size_t>(g.wallIndex++)]);
    if (g.powerIndex < 0 || static_cast<std::size_t>(g.powerIndex) >= powerTable_->size()) g.powerIndex = 0;
    const double row = (*powerTable_)[static_cast<std::size_t>(g.powerIndex++)];
    g.turnDirection = g.turnDirection == -1 ? 1 : -1;
    const float n = g.groupSize;
    // A fractional size rounds up in the number of blocks but down in groupSize: n = 2.5 makes
    // three blocks, each recording a group of 2.
    for (int i = 0; static_cast<float>(i) < n; ++i) {
        Block b = shape_;
        b.id = nextId_++;
        b.power = std::isfinite(row) ? static_cast<int>(row) : 0;
        b.delay = static_cast<float>(i);
        b.groupSize = static_cast<int>(n);
        b.direction = g.turnDirection;
        b.p = {g.spawnX, y + static_cast<float>(i)};
        b.speed = g.speed;
        b.shown = true;
        b.started = false;
        blocks_.push_back(b);
    }
}

void WallForecast::MoveBlocks(double time) {
    const float limit = column_.x - kBehindCraft;
    for (Block& b : blocks_) {
        if (!b.started) {
            // A block made in this frame only becomes started here and moves from the next frame
            // on.
            b.started = true;
            continue;
        }
        b.p.x -= b.speed * dt_;
        switch (b.power) {
            case Wall::POWER_PATROL:
                // The direction is shared by all patrolling blocks: when one turns it round, those
                // later in the list already follow in the same frame, so the order of blocks_
                // counts.
                patrolDirection_ = Wall::PatrolDirection(b.p.y, patrolDirection_);
                b.p.y += static_cast<float>(patrolDirection_) * dt_;
                break;
            case Wall::POWER_BLINK:
                b.timer += dt_ * 1000.0f;
                if (b.timer >= Wall::BlinkMilliseconds(b.delay)) {
                    b.shown = !b.shown;
                    // Starts again from zero, dropping the time by which the limit was passed.
                    b.timer = 0.0f;
                }
                break;
            case Wall::POWER_SPIN:
                b.rotation += b.rotationSpeed * dt_;
                break;
            case Wall::POWER_TURN: {
                // The pivot shares the block's x after this frame's leftward step, so the turn is
                // made around the moved position.
                const engine::Vector2 pivot{b.p.x, Wall::TurnCentreY(b.p.y, b.height, b.groupSize, b.delay)};
                const float degrees = b.rotationSpeed * static_cast<float>(b.direction) * dt_;
                b.p = pivot + engine::Rotate(b.p - pivot, degrees);
                b.rotation += degrees;
                break;
            }
            case Wall::POWER_PULSE: {
                // Scaled from originalScale and not from the current scale, so the factor does not
                // build up. The reach must follow, as Touch and CloseColumn rely on it.
                b.scale = b.originalScale * Wall::PulseFactor(time, b.pulseAmount, b.pulseSpeed);
                b.reach = Reach(b.scale);
                break;
            }
            default:
                break;
        }
    }
    std::erase_if(blocks_, [limit](const Block& b) { return b.p.x + b.reach < limit; });
}

// A block whose picture leaves the view goes, unless its blinking hid it.
void WallForecast::CheckVisibility() {
    std::erase_if(blocks_, [this](Block& b) {
        const float r = b.rotation * engine::kDegreesToRadians;
        const float c = std::fabs(std::cos(r));
        const float s = std::fabs(std::sin(r));
        const float w = std::fabs(b.pictureHalf.x * b.scale.x);
        const float h = std::fabs(b.pictureHalf.y * b.scale.y);
        // Half extents of the upright box around the turned picture: halves of 0.5 by 1 turned 90
        // degrees become 1 by 0.5.
        const float halfWidth = w * c + h * s;
        const float halfHeight = w * s + h * c;
        const engine::Rect bounds{b.p.x - halfWidth, b.p.y - halfHeight, 2.0f * halfWidth, 2.0f * halfHeight};
        const bool visibleNow = b.shown && bounds.Overlaps(view_);
        // Only a block seen at the check before can leave, so a new one still waiting outside the
        // view is kept.
        const bool left = b.visible && !visibleNow && b.shown;
        b.visible = visibleNow;
        return left;
    });
}

// A block's outline is inside the circle of its reach, so the craft's box clear of that circle
// is clear of the block whatever its turn.
void WallForecast::CloseColumn(std::vector<Closed>& closed) const {
    closed.clear();
    for (const Block& b : blocks_) {
        if (!b.shown) continue;
        const float dx = std::max(std::fabs(b.p.x - column_.x) - column_.halfWidth, 0.0f);
        if (dx >= b.reach) continue;
        // Half the circle's chord at distance dx, widened by the craft's half height. With reach
        // 0.5, dx 0.3 and half height 0.35 this is 0.4 + 0.35 = 0.75, so a block at y = 2 closes
        // 1.25 to 2.75.
        const float half = column_.halfHeight + std::sqrt(b.reach * b.reach - dx * dx);
        closed.push_back({b.p.y - half, b.p.y + half});
    }
    std::sort(closed.begin(), closed.end(), [](const Closed& a, const Closed& b) { return a.low < b.low; });
    // Merges in place, which works because kept never passes the element being read. Sorted by low
    // end, [1, 2], [1.5, 3], [4, 5] become [1, 3], [4, 5].
    std::size_t kept = 0;
    for (const Closed& c : closed) {
        if (kept > 0 && c.low <= closed[kept - 1].high)
            closed[kept - 1].high = std::max(closed[kept - 1].high, c.high);
        else
            closed[kept++] = c;
    }
    closed.resize(kept);
}

float WallForecast::Reach(engine::Vector2 scale) const {
    // The larger stretch of the two axes keeps the whole outline inside the circle at any
    // rotation.
    return outlineRadius_ * std::max(std::fabs(scale.x), std::fabs(scale.y));
}

bool WallForecast::Touch(const Block& a, const Block& b) {
    if (!a.shown || !b.shown) return false;
    const engine::Vector2 d = a.p - b.p;
    const float reach = a.reach + b.reach;
    // Blocks whose circles are apart cannot touch, which spares building both outlines. outlineA_
    // and outlineB_ are scratch buffers, overwritten by each call that gets past here.
    if (d.x * d.x + d.y * d.y > reach * reach) return false;
    Outline(a, outlineA_);
    Outline(b, outlineB_);
    return engine::OutlinesTouch(outlineA_, outlineB_);
}

void WallForecast::Outline(const Block& b, std::vector<engine::Vector2>& out) const {
    out.clear();
    // Scale first, then turn, then move: turning before an uneven scale would skew the shape.
    for (engine::Vector2 p : outlinePoints_)
        out.push_back(engine::Rotate({p.x * b.scale.x, p.y * b.scale.y}, b.rotation) + b.p);
}

}  // namespace vortello::sim
