#include "engine/contact_test.h"

#include <box2d/b2_distance.h>
#include <box2d/b2_settings.h>

#include <array>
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

}  // namespace vortello::engine
