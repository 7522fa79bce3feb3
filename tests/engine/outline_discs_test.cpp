/*
 * Checks the radii DiscsOf computes for an outline and the quick verdict DiscsDecide draws from
 * two such results. The first test compares radii with worked values for hand-picked outlines. The
 * second builds seeded random pairs and holds each verdict against OutlinesTouch, so a wrong
 * radius or shortcut shows up as a disagreement. Both use Regular for evenly spaced corners.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "engine/contact_test.h"

namespace vortello::engine {
namespace {

// A step above 1 skips corners while going round: 5 corners with step 2 are visited at 0, 144,
// 288, 432 and 576 degrees, which joins them into a star instead of a pentagon.
std::vector<Vector2> Regular(int corners, float radius, Vector2 at, float turnDegrees = 0.0f, int step = 1) {
    std::vector<Vector2> outline;
    for (int i = 0; i < corners; ++i) {
        const float angle = (turnDegrees + 360.0f * static_cast<float>(i * step) / static_cast<float>(corners)) *
                            3.14159265f / 180.0f;
        outline.push_back({at.x + radius * std::cos(angle), at.y + radius * std::sin(angle)});
    }
    return outline;
}

TEST(OutlineDiscsTest, TheInnerDiscIsKeptOnlyForPlainlyConvexOutlines) {
    const struct {
        const char* name;
        std::vector<Vector2> outline;
        float inner;  // -1: none
        // A negative value leaves the outer radius unchecked, as for the arrow head. For the 2 by
        // 2 square the outer radius is half the diagonal, about 1.414, and the inner one half a
        // side.
        float outer;
    } cases[] = {
        {"square, anticlockwise", {{0, 0}, {2, 0}, {2, 2}, {0, 2}}, 1.0f, std::sqrt(2.0f)},
        {"square, clockwise", {{0, 0}, {0, 2}, {2, 2}, {2, 0}}, 1.0f, std::sqrt(2.0f)},
        {"octagon", Regular(8, 0.49f, {3, -1}, 22.5f), 0.49f * std::cos(3.14159265f / 8.0f), 0.49f},
        {"a star turns the same way at every corner", Regular(5, 1.0f, {0, 0}, 90.0f, 2), -1.0f, 1.0f},
        {"an arrow head", {{0, 0}, {2, 1}, {0, 2}, {0.5f, 1}}, -1.0f, -1.0f},
        {"a line", {{0, 0}, {1, 0}, {2, 0}}, -1.0f, 1.0f},
        {"a point, scaled to nothing", {{1, 1}, {1, 1}, {1, 1}, {1, 1}}, -1.0f, 0.0f},
        {"a corner repeated", {{0, 0}, {2, 0}, {2, 0}, {2, 2}, {0, 2}}, -1.0f, -1.0f},
    };
    for (const auto& c : cases) {
        const OutlineDiscs discs = DiscsOf(c.outline);
        if (c.inner < 0.0f) {
            EXPECT_LT(discs.inner, 0.0f) << c.name;
        } else {
            EXPECT_NEAR(discs.inner, c.inner, 1e-5) << c.name;
        }
        if (c.outer >= 0.0f) {
            EXPECT_NEAR(discs.outer, c.outer, 1e-5) << c.name;
        }
    }
}

// Wherever the discs settle a pair, the exact test agrees; and they settle most of a crowd.
TEST(OutlineDiscsTest, WhatTheDiscsSettleTheExactTestAgreesWith) {
    std::mt19937 random(3);
    std::uniform_real_distribution<float> place(-2.0f, 2.0f);
    std::uniform_real_distribution<float> size(0.05f, 1.0f);
    std::uniform_real_distribution<float> turn(0.0f, 360.0f);
    std::uniform_int_distribution<int> corners(3, 9);
    const auto shape = [&]() {
        const int n = corners(random);
        // Corner counts 3, 6 and 9 give regular outlines, 4 and 7 thin boxes, 5 and 8 scattered
        // points.
        switch (n % 3) {
            case 0: return Regular(n, size(random), {place(random), place(random)}, turn(random));
            case 1: {  // a long thin box, as a score line is
                const Vector2 at{place(random), place(random)};
                const float w = size(random) * 0.2f;
                return std::vector<Vector2>{{at.x, at.y}, {at.x + w, at.y}, {at.x + w, at.y + 4}, {at.x, at.y + 4}};
            }
            default: {  // any points at all: their hull is what touches
                std::vector<Vector2> points;
                const Vector2 at{place(random), place(random)};
                for (int i = 0; i < n; ++i) points.push_back({at.x + place(random) * 0.5f, at.y + place(random) * 0.5f});
                return points;
            }
        }
    };
    int settled = 0;
    const int pairs = 20000;
    for (int i = 0; i < pairs; ++i) {
        const std::vector<Vector2> a = shape();
        const std::vector<Vector2> b = shape();
        const std::optional<bool> quick = DiscsDecide(DiscsOf(a), DiscsOf(b));
        // An empty answer means the discs cannot tell, which is allowed, so the pair is not
        // compared.
        if (!quick) continue;
        ++settled;
        ASSERT_EQ(*quick, OutlinesTouch(a, b)) << "pair " << i;
    }
    // Without this bound, a DiscsDecide that answered nothing would pass: more than 10000 of the
    // 20000 pairs must be settled.
    EXPECT_GT(settled, pairs / 2);
}

}  // namespace
}  // namespace vortello::engine
