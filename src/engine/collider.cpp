/*
 * Turns collider shapes into world-space corners and derives bounds and discs from them. Each
 * shape fills a span that the caller has sized by CornerCount, so that count and WriteWorldOutline
 * must agree. WorldBounds works in a local buffer for the current transform, while
 * TakeContactShape stores its outline, which ContactDiscs then reads until the next take.
 */
#include "engine/collider.h"

#include <algorithm>

#include "engine/field_table.h"
#include "engine/game_object.h"
#include "engine/inspector.h"

namespace vortello::engine {

namespace {
Rect BoundsOf(std::span<const Vector2> outline) {
    if (outline.empty()) return {};
    Vector2 lo = outline.front();
    Vector2 hi = outline.front();
    for (Vector2 p : outline) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    // Corners (1, 2) and (4, 6) give position (1, 2) and size 3 by 4.
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}
}  // namespace

void CornerList::push_back(Vector2 corner) {
    if (overflow_.empty() && count_ < inline_.size()) {
        inline_[count_++] = corner;
        return;
    }
    // The ninth corner first copies the eight inline ones over, because Data() reads from a single
    // store: overflow_ as soon as it is not empty.
    if (overflow_.empty()) overflow_.assign(inline_.begin(), inline_.end());
    overflow_.push_back(corner);
    ++count_;
}

void CornerList::clear() {
    overflow_.clear();
    count_ = 0;
}

std::span<Vector2> OutlineBuffer::Resize(std::size_t count) {
    // View chooses the store by this count, since overflow_ can still hold corners from an
    // earlier, larger outline.
    count_ = count;
    if (count <= inline_.size()) return {inline_.data(), count};
    overflow_.resize(count);
    return overflow_;
}

std::span<const Vector2> OutlineBuffer::View() const {
    if (count_ <= inline_.size()) return {inline_.data(), count_};
    return overflow_;
}

void Collider::DeclareFields(FieldTable& fields) {
    fields.AddReadOnly("enabled", [this] { return FieldValue(Enabled()); });
    fields.Add("isTrigger", isTrigger);
}

Rect Collider::WorldBounds() const {
    OutlineBuffer outline;
    WriteWorldOutline(outline.Resize(CornerCount()));
    return BoundsOf(outline.View());
}

void Collider::TakeContactShape() {
    WriteWorldOutline(contactOutline_.Resize(CornerCount()));
    contactBounds_ = BoundsOf(contactOutline_.View());
    // The cached discs belong to the previous outline; without this reset ContactDiscs would go on
    // returning them.
    contactDiscsTaken_ = false;
}

const OutlineDiscs& Collider::ContactDiscs() {
    if (!contactDiscsTaken_) {
        contactDiscs_ = DiscsOf(contactOutline_.View());
        contactDiscsTaken_ = true;
    }
    return contactDiscs_;
}

void BoxCollider::DeclareFields(FieldTable& fields) {
    Collider::DeclareFields(fields);
    fields.Add("sizeX", size.x);
    fields.Add("sizeY", size.y);
    fields.Add("upright", upright);
}

void BoxCollider::WriteWorldOutline(std::span<Vector2> corners) const {
    const Vector2 h{size.x * 0.5f, size.y * 0.5f};
    const GameObject& object = Object();
    if (upright) {
        // Here the offset is added in world units, so it neither turns nor scales with the object.
        const Vector2 c = object.Position().xy() + offset;
        corners[0] = c + Vector2{-h.x, -h.y};
        corners[1] = c + Vector2{h.x, -h.y};
        corners[2] = c + Vector2{h.x, h.y};
        corners[3] = c + Vector2{-h.x, h.y};
        return;
    }
    // Size 2 by 1 with no offset gives local corners from (-1, -0.5) to (1, 0.5), which
    // TransformPoints then converts in place.
    corners[0] = offset + Vector2{-h.x, -h.y};
    corners[1] = offset + Vector2{h.x, -h.y};
    corners[2] = offset + Vector2{h.x, h.y};
    corners[3] = offset + Vector2{-h.x, h.y};
    object.TransformPoints(corners);
}

void PolygonCollider::WriteWorldOutline(std::span<Vector2> corners) const {
    for (std::size_t i = 0; i < points.size(); ++i) corners[i] = offset + points[i];
    Object().TransformPoints(corners);
}

}  // namespace vortello::engine
