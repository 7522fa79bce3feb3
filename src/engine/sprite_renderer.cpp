/*
 * Exposes a sprite's state to the field table and computes the upright world rectangle around it.
 */
#include "engine/sprite_renderer.h"

#include <algorithm>

#include "engine/field_table.h"
#include "engine/game_object.h"
#include "engine/inspector.h"

namespace vortello::engine {

void SpriteRenderer::DeclareFields(FieldTable& fields) {
    fields.AddReadOnly("enabled", [this] { return FieldValue(Enabled()); });
    fields.Add("sprite", sprite);
    fields.Add("alpha", colour.a, Range(0, 1));
    fields.AddReadOnly("visible", [this] { return FieldValue(visible_); });
}

// Transforms the four corners about the centre, then takes their smallest and largest x and y. A 2
// by 1 sprite turned a quarter way round gives a box 1 wide and 2 high.
Rect SpriteRenderer::WorldBounds() const {
    const Vector2 h{size.x * 0.5f, size.y * 0.5f};
    const GameObject& object = Object();
    Vector2 corners[] = {{-h.x, -h.y}, {h.x, -h.y}, {h.x, h.y}, {-h.x, h.y}};
    object.TransformPoints(corners);
    Vector2 lo = corners[0];
    Vector2 hi = corners[0];
    for (Vector2 p : corners) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

}  // namespace vortello::engine
