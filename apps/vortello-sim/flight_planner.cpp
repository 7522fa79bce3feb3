#include "flight_planner.h"

#include <algorithm>
#include <cmath>

#include "flight/player.h"
#include "flight/wall.h"
#include "flight/wall_manager.h"

namespace vortello::sim {

namespace {

constexpr double kStep = 1.0 / 30.0;
constexpr int kSteps = 90;  // 3 s ahead: a fast group crosses the whole view in less
constexpr float kViewHalfHeight = 5.0f;
constexpr float kTapSpeed = 3.0f;
constexpr double kDoubleTapWindow = 0.2;
// Plans tap at most this often: apart enough that each tap lifts by the single amount, or close
// enough for double lifts when the craft must climb fast.
constexpr double kPlanTapSpacings[] = {0.22, 0.1};
constexpr float kReaction = 0.1f;
// The block outline sits inside this radius at scale 1, whatever its turn.
constexpr float kBlockRadius = 0.49f;
// The flight ends only when the craft's picture is wholly out of the view; plans keep its centre
// within this much of the edges, which leaves room for the swing of a tap.
constexpr float kEdgeOverhang = 0.0f;
constexpr float kTargets[] = {-4.5f, -3.5f, -2.5f, -1.5f, -0.5f, 0.5f, 1.5f, 2.5f, 3.5f, 4.5f};

}  // namespace

namespace {

// What the look-ahead needs of a block, real or still to come.
struct Moving {
    int power = Wall::POWER_NONE;
    float delay = 0.0f;
    int groupSize = 0;
    int direction = -1;
    float rotationSpeed = 0.0f;
    float pulseSpeed = 0.0f;
    float pulseAmount = 0.0f;
    float baseScale = 1.0f;  // scale now, or the pulse's original scale
    float size = 1.0f;       // picture size at scale 1
    engine::Vector2 p;
    float speed = 0.0f;
    float timer = 0.0f;
    bool shown = true;
    int fromStep = 0;  // blocks still to come take part from their spawn on
    float half = 0.0f;
};

Moving FromWall(const Wall& w) {
    Moving m;
    m.power = w.power;
    m.delay = w.delay;
    m.groupSize = w.numberOfWallsInGroup;
    m.direction = w.direction;
    m.rotationSpeed = w.rotationSpeed;
    m.pulseSpeed = w.pulseSpeed;
    m.pulseAmount = w.pulseAmount;
    const engine::Vector2 scale = w.Object().LossyScale();
    m.baseScale = w.power == Wall::POWER_PULSE ? std::fabs(w.originalScale.y)
                                               : std::max(std::fabs(scale.x), std::fabs(scale.y));
    m.size = std::max(w.spriteBounds.x, w.spriteBounds.y);
    m.p = w.Object().Position().xy();
    m.speed = w.wallSpeed;
    m.timer = w.timer;
    m.shown = !w.intentionallyHidden;
    return m;
}

}  // namespace

void FlightPlanner::PredictBlocks(const engine::Scene& scene) {
    steps_.assign(kSteps + 1, {});
    const double now = scene.Clock().time;
    const WallManager* walls = WallManager::instance;
    int patrol = walls != nullptr ? walls->direction : -1;
    std::vector<Moving> moving;
    for (const Wall* wall : scene.FindObjectsOfType<Wall>()) moving.push_back(FromWall(*wall));

    // The groups the generator will make within the look-ahead: their rows are in its tables.
    std::vector<std::pair<int, float>> speedUps;  // step, new speed of every block
    const Wall* shape = walls != nullptr && walls->wall != nullptr ? walls->wall->GetComponent<Wall>() : nullptr;
    if (walls != nullptr && shape != nullptr && !walls->wallTable.empty() && !walls->powerTable.empty() &&
        walls->level < 50) {
        const engine::Screen& screen = scene.ScreenInfo();
        const float spawnX = scene.MainCamera()
                                 .ScreenToWorldPoint({static_cast<float>(screen.width),
                                                      static_cast<float>(screen.height / 2), 0.0f})
                                 .x;
        double at = std::max(0.0, static_cast<double>(walls->timeToNextWall - walls->timeFromLastWallCreation));
        float interval = walls->timeToNextWall;
        float speed = walls->wall_speed;
        int direction = walls->directionAngle;
        const float craftSpeedMultiplier = Player::instance != nullptr ? Player::instance->GetSpeedMultiplier() : 1.0f;
        for (int k = 0; at <= kSteps * kStep; ++k) {
            speed += craftSpeedMultiplier / 10.0f;
            direction = direction == -1 ? 1 : -1;
            const int step = static_cast<int>(std::ceil(at / kStep));
            speedUps.emplace_back(step, speed);
            const auto row = static_cast<std::size_t>(walls->wallIndex + k) % walls->wallTable.size();
            const auto powerRow = static_cast<std::size_t>(walls->powerIndex + k) % walls->powerTable.size();
            const int n = static_cast<int>(walls->wall_scale_y);
            for (int i = 0; i < n; ++i) {
                Moving m = FromWall(*shape);
                m.power = static_cast<int>(walls->powerTable[powerRow]);
                m.delay = static_cast<float>(i);
                m.groupSize = n;
                m.direction = direction;
                m.baseScale = std::fabs(shape->Object().LocalScale().y);
                m.p = {spawnX, static_cast<float>(walls->wallTable[row]) + static_cast<float>(i)};
                m.speed = speed;
                m.timer = 0.0f;
                m.shown = true;
                m.fromStep = step;
                moving.push_back(m);
            }
            interval -= 0.01f;
            at += std::max(interval, static_cast<float>(kStep));
        }
    }

    // Blocks that touch push each other faster; pairs already touching now do not count again.
    const std::size_t count = moving.size();
    std::vector<char> touching(count * count, 0);
    const float dt = static_cast<float>(kStep);
    for (int step = 0; step <= kSteps; ++step) {
        const double t = now + step * kStep;
        for (const auto& [when, speed] : speedUps)
            if (when == step)
                for (Moving& m : moving)
                    if (m.fromStep <= step) m.speed = speed;
        auto& at = steps_[static_cast<std::size_t>(step)];
        for (Moving& m : moving) {
            float scale = m.baseScale;
            if (m.power == Wall::POWER_PULSE)
                scale = m.baseScale * (m.pulseAmount * std::sin(static_cast<float>(t) * m.pulseSpeed) + 1.0f);
            m.half = kBlockRadius * scale * m.size;
            if (m.fromStep <= step) at.push_back({m.p.x, m.p.y, m.half, m.shown});
        }
        std::vector<float> pushed(count, 0.0f);
        for (std::size_t i = 0; i < count; ++i) {
            if (moving[i].fromStep > step) continue;
            for (std::size_t j = i + 1; j < count; ++j) {
                const Moving& a = moving[i];
                const Moving& b = moving[j];
                if (b.fromStep > step) continue;
                const float reach = a.half + b.half;
                const float dx = a.p.x - b.p.x;
                const float dy = a.p.y - b.p.y;
                const bool touchingNow = a.shown && b.shown && std::fabs(dx) < reach && std::fabs(dy) < reach &&
                                         dx * dx + dy * dy < reach * reach;
                char& was = touching[i * count + j];
                if (touchingNow && !was && step > 0) {
                    pushed[i] += b.speed * 0.5f;
                    pushed[j] += a.speed * 0.5f;
                }
                was = touchingNow ? 1 : 0;
            }
        }
        bool flip = false;
        for (std::size_t i = 0; i < count; ++i) {
            Moving& m = moving[i];
            if (m.fromStep > step) continue;
            m.speed += pushed[i];
            m.p.x -= m.speed * dt;
            if (m.power == Wall::POWER_PATROL) {
                if ((m.p.y < -3.0f && patrol == -1) || (m.p.y > 3.0f && patrol == 1)) flip = true;
                m.p.y += static_cast<float>(patrol) * dt;
            } else if (m.power == Wall::POWER_TURN) {
                const float h = m.size;
                const int n = m.groupSize;
                const float half = static_cast<float>(n / 2);
                const float centre = n % 2 != 0 ? m.p.y + h * (half - m.delay) : m.p.y + h * (half - 0.5f - m.delay);
                const engine::Vector2 pivot{m.p.x, centre};
                m.p = pivot + engine::Rotate(m.p - pivot, m.rotationSpeed * static_cast<float>(m.direction) * dt);
            } else if (m.power == Wall::POWER_BLINK) {
                m.timer += dt * 1000.0f;
                if (m.timer >= m.delay * 560.0f + 1000.0f) {
                    m.shown = !m.shown;
                    m.timer = 0.0f;
                }
            }
        }
        if (flip) patrol = -patrol;
    }
}

double FlightPlanner::Survival(CraftState craft, bool tapNow, float target, double spacing) const {
    double sinceTap = craft.sinceLastTap;
    const float dt = static_cast<float>(kStep);
    for (int step = 0; step <= kSteps; ++step) {
        const bool tap = step == 0 ? tapNow
                                   : sinceTap >= spacing && craft.y + craft.velocity * kReaction < target;
        if (tap) {
            craft.velocity = kTapSpeed * (sinceTap < kDoubleTapWindow ? 2.0f : 1.0f);
            sinceTap = 0.0;
        }
        if (std::fabs(craft.y) > kViewHalfHeight + kEdgeOverhang) return step * kStep;
        for (const BlockAt& b : steps_[static_cast<std::size_t>(step)]) {
            if (!b.shown) continue;
            if (std::fabs(b.x - craft.x) < b.half + craft.halfWidth && std::fabs(b.y - craft.y) < b.half + craft.halfHeight)
                return step * kStep;
        }
        craft.velocity -= craft.gravity * dt;
        craft.y += craft.velocity * dt;
        sinceTap += kStep;
    }
    return (kSteps + 1) * kStep;
}

bool FlightPlanner::ShouldTap(const engine::Scene& scene, const CraftState& craft) {
    PredictBlocks(scene);
    double best = -1.0;
    bool bestTap = false;
    float bestDistance = 0.0f;
    for (bool tapNow : {false, true}) {
        for (double spacing : kPlanTapSpacings)
        for (float target : kTargets) {
            const double survival = Survival(craft, tapNow, target, spacing);
            // Longer survival first; among equals the plan that keeps the craft nearer the middle.
            const float distance = std::fabs(target - craft.y) * 0.1f + std::fabs(target) * 0.05f;
            if (survival > best + 1e-9 || (std::fabs(survival - best) <= 1e-9 && distance < bestDistance)) {
                best = survival;
                bestTap = tapNow;
                bestDistance = distance;
            }
        }
    }
    return bestTap;
}

}  // namespace vortello::sim
