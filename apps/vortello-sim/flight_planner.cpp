#include "flight_planner.h"

#include <algorithm>
#include <cmath>

#include "flight/wall.h"
#include "flight/wall_manager.h"

namespace vortello::sim {

namespace {

constexpr double kStep = 1.0 / 30.0;
constexpr int kSteps = 75;  // 2.5 s ahead: a fast group crosses the whole view in that time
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

void FlightPlanner::PredictBlocks(const engine::Scene& scene) {
    steps_.assign(kSteps + 1, {});
    const double now = scene.Clock().time;
    int patrol = WallManager::instance != nullptr ? WallManager::instance->direction : -1;
    const auto walls = scene.FindObjectsOfType<Wall>();
    struct Moving {
        const Wall* wall;
        engine::Vector2 p;
        float speed;
        float timer;
        bool shown;
        float half;
    };
    std::vector<Moving> moving;
    for (const Wall* wall : walls)
        moving.push_back({wall, wall->Object().Position().xy(), wall->wallSpeed, wall->timer, !wall->intentionallyHidden, 0.0f});
    // Blocks that touch push each other faster; pairs already touching now do not count again.
    const std::size_t count = moving.size();
    std::vector<char> touching(count * count, 0);
    const auto touch = [&](std::size_t i, std::size_t j) {
        const Moving& a = moving[i];
        const Moving& b = moving[j];
        return a.shown && b.shown && std::hypot(a.p.x - b.p.x, a.p.y - b.p.y) < a.half + b.half;
    };
    const float dt = static_cast<float>(kStep);
    for (int step = 0; step <= kSteps; ++step) {
        const double t = now + step * kStep;
        auto& at = steps_[static_cast<std::size_t>(step)];
        for (Moving& m : moving) {
            const Wall& w = *m.wall;
            float scale = std::max(std::fabs(w.Object().LossyScale().x), std::fabs(w.Object().LossyScale().y));
            if (w.power == Wall::POWER_PULSE)
                scale = std::fabs(w.originalScale.y) * (w.pulseAmount * std::sin(static_cast<float>(t) * w.pulseSpeed) + 1.0f);
            m.half = kBlockRadius * scale * std::max(w.spriteBounds.x, w.spriteBounds.y);
            at.push_back({m.p.x, m.p.y, m.half, m.shown});
        }
        std::vector<float> pushed(count, 0.0f);
        for (std::size_t i = 0; i < count; ++i) {
            for (std::size_t j = i + 1; j < count; ++j) {
                const bool now_touching = touch(i, j);
                char& was = touching[i * count + j];
                if (now_touching && !was && step > 0) {
                    pushed[i] += moving[j].speed * 0.5f;
                    pushed[j] += moving[i].speed * 0.5f;
                }
                was = now_touching ? 1 : 0;
            }
        }
        bool flip = false;
        for (std::size_t i = 0; i < count; ++i) {
            Moving& m = moving[i];
            const Wall& w = *m.wall;
            m.speed += pushed[i];
            m.p.x -= m.speed * dt;
            if (w.power == Wall::POWER_PATROL) {
                if ((m.p.y < -3.0f && patrol == -1) || (m.p.y > 3.0f && patrol == 1)) flip = true;
                m.p.y += static_cast<float>(patrol) * dt;
            } else if (w.power == Wall::POWER_TURN) {
                const float h = w.spriteBounds.y;
                const int n = w.numberOfWallsInGroup;
                const float half = static_cast<float>(n / 2);
                const float centre = n % 2 != 0 ? m.p.y + h * (half - w.delay) : m.p.y + h * (half - 0.5f - w.delay);
                const engine::Vector2 pivot{m.p.x, centre};
                m.p = pivot + engine::Rotate(m.p - pivot, w.rotationSpeed * static_cast<float>(w.direction) * dt);
            } else if (w.power == Wall::POWER_BLINK) {
                m.timer += dt * 1000.0f;
                if (m.timer >= w.delay * 560.0f + 1000.0f) {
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
