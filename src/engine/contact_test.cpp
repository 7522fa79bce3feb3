#include "engine/contact_test.h"

#include <box2d/b2_distance.h>
#include <box2d/b2_settings.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace vortello::engine {

namespace {
// An outline as Box2D reads it; on the stack up to its own polygon size, as every check is.
class Box2dPoints {
public:
    explicit Box2dPoints(std::span<const Vector2> outline) {
        b2Vec2* out = inline_.data();
        if (outline.size() > inline_.size()) {
            overflow_.resize(outline.size());
            out = overflow_.data();
        }
        for (std::size_t i = 0; i < outline.size(); ++i) out[i].Set(outline[i].x, outline[i].y);
        data_ = out;
        count_ = static_cast<int32>(outline.size());
    }
    Box2dPoints(const Box2dPoints&) = delete;
    Box2dPoints& operator=(const Box2dPoints&) = delete;

    const b2Vec2* Data() const { return data_; }
    int32 Count() const { return count_; }

private:
    std::array<b2Vec2, b2_maxPolygonVertices> inline_;
    std::vector<b2Vec2> overflow_;
    const b2Vec2* data_ = nullptr;
    int32 count_ = 0;
};
}  // namespace

bool OutlinesTouch(std::span<const Vector2> a, std::span<const Vector2> b) {
    if (a.empty() || b.empty()) return false;
    // Box2D's GJK distance works on raw point sets, so degenerate outlines (scale 0) stay safe.
    const Box2dPoints pointsA(a);
    const Box2dPoints pointsB(b);
    b2DistanceInput input;
    input.proxyA.Set(pointsA.Data(), pointsA.Count(), 0.0f);
    input.proxyB.Set(pointsB.Data(), pointsB.Count(), 0.0f);
    input.transformA.SetIdentity();
    input.transformB.SetIdentity();
    input.useRadii = false;
    b2SimplexCache cache;
    cache.count = 0;
    b2DistanceOutput output;
    b2Distance(&output, &cache, &input);
    return output.distance < 1e-5f;
}

namespace {
// Far more than float rounding in GJK over outlines of a few units, far less than a step's motion.
constexpr float kDiscMargin = 1e-3f;

float Cross(Vector2 a, Vector2 b) { return a.x * b.y - a.y * b.x; }
}  // namespace

OutlineDiscs DiscsOf(std::span<const Vector2> outline) {
    OutlineDiscs discs;
    const std::size_t n = outline.size();
    if (n == 0) return discs;
    Vector2 sum{};
    for (Vector2 p : outline) sum = sum + p;
    const float count = static_cast<float>(n);
    discs.centre = {sum.x / count, sum.y / count};
    float outerSquared = 0.0f;
    for (Vector2 p : outline) {
        const Vector2 d = p - discs.centre;
        outerSquared = std::max(outerSquared, d.x * d.x + d.y * d.y);
    }
    discs.outer = std::sqrt(outerSquared);
    if (n < 3) return discs;
    // Plainly convex: every corner turns the same way and the edges turn once around in all (a star
    // turns the same way at every corner too, but twice or more around). Then the middle is inside,
    // and its distance to the nearest edge's line is the inner disc.
    float innerSquared = outerSquared;
    int turns = 0;
    int rounds = 0;
    Vector2 edge = outline[0] - outline[n - 1];
    for (std::size_t i = 0; i < n; ++i) {
        const Vector2 from = outline[i];
        const Vector2 nextEdge = outline[i + 1 < n ? i + 1 : 0] - from;
        const float turn = Cross(edge, nextEdge);
        const int sign = turn > 0.0f ? 1 : turn < 0.0f ? -1 : 0;
        if (sign == 0 || (turns != 0 && sign != turns)) return discs;
        turns = sign;
        // A turn of less than half a round passes the +x direction only when the edge's y changes sign.
        if (sign > 0 ? edge.y < 0.0f && nextEdge.y >= 0.0f : edge.y > 0.0f && nextEdge.y <= 0.0f) ++rounds;
        const float side = Cross(nextEdge, discs.centre - from) * static_cast<float>(sign);
        if (side <= 0.0f) return discs;
        innerSquared = std::min(innerSquared, side * side / (nextEdge.x * nextEdge.x + nextEdge.y * nextEdge.y));
        edge = nextEdge;
    }
    if (rounds == 1) discs.inner = std::sqrt(innerSquared);
    return discs;
}

std::optional<bool> DiscsDecide(const OutlineDiscs& a, const OutlineDiscs& b) {
    const Vector2 d = a.centre - b.centre;
    const float apart = std::sqrt(d.x * d.x + d.y * d.y);
    if (a.inner >= 0.0f && b.inner >= 0.0f && apart < a.inner + b.inner - kDiscMargin) return true;
    if (apart > a.outer + b.outer + kDiscMargin) return false;
    return std::nullopt;
}

}  // namespace vortello::engine
