#include "engine/collider.h"

#include <algorithm>

#include "engine/game_object.h"
#include "engine/inspector.h"

namespace vortello::engine {

void Collider::ListFields(FieldList& fields) {
    fields.AddReadOnly("enabled", [this] { return FieldValue(Enabled()); });
    fields.Add("isTrigger", isTrigger);
}

Rect Collider::WorldBounds() const {
    const std::vector<Vector2> outline = WorldOutline();
    if (outline.empty()) return {};
    Vector2 lo = outline.front();
    Vector2 hi = outline.front();
    for (Vector2 p : outline) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

void BoxCollider::ListFields(FieldList& fields) {
    Collider::ListFields(fields);
    fields.Add("sizeX", size.x);
    fields.Add("sizeY", size.y);
    fields.Add("upright", upright);
}

std::vector<Vector2> BoxCollider::WorldOutline() const {
    const Vector2 h{size.x * 0.5f, size.y * 0.5f};
    const GameObject& object = Object();
    if (upright) {
        const Vector2 c = object.Position().xy() + offset;
        return {c + Vector2{-h.x, -h.y}, c + Vector2{h.x, -h.y}, c + Vector2{h.x, h.y}, c + Vector2{-h.x, h.y}};
    }
    return {object.TransformPoint(offset + Vector2{-h.x, -h.y}), object.TransformPoint(offset + Vector2{h.x, -h.y}),
            object.TransformPoint(offset + Vector2{h.x, h.y}), object.TransformPoint(offset + Vector2{-h.x, h.y})};
}

std::vector<Vector2> PolygonCollider::WorldOutline() const {
    std::vector<Vector2> outline;
    outline.reserve(points.size());
    for (Vector2 p : points) outline.push_back(Object().TransformPoint(offset + p));
    return outline;
}

}  // namespace vortello::engine
