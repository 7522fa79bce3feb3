#include "engine/contact_test.h"

#include <box2d/b2_distance.h>

namespace vortello::engine {

namespace {
std::vector<b2Vec2> ToBox2d(const std::vector<Vector2>& outline) {
    std::vector<b2Vec2> points;
    points.reserve(outline.size());
    for (Vector2 p : outline) points.emplace_back(p.x, p.y);
    return points;
}
}  // namespace

bool OutlinesTouch(const std::vector<Vector2>& a, const std::vector<Vector2>& b) {
    if (a.empty() || b.empty()) return false;
    // Box2D's GJK distance works on raw point sets, so degenerate outlines (scale 0) stay safe.
    const std::vector<b2Vec2> pointsA = ToBox2d(a);
    const std::vector<b2Vec2> pointsB = ToBox2d(b);
    b2DistanceInput input;
    input.proxyA.Set(pointsA.data(), static_cast<int32>(pointsA.size()), 0.0f);
    input.proxyB.Set(pointsB.data(), static_cast<int32>(pointsB.size()), 0.0f);
    input.transformA.SetIdentity();
    input.transformB.SetIdentity();
    input.useRadii = false;
    b2SimplexCache cache;
    cache.count = 0;
    b2DistanceOutput output;
    b2Distance(&output, &cache, &input);
    return output.distance < 1e-5f;
}

}  // namespace vortello::engine
