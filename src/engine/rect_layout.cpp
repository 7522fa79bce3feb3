/*
 * Turns anchors, offsets and scale into screen rectangles and answers whether a point hits an
 * element. Each rectangle is worked out on demand from the nearest ancestor that has a layout, up
 * to the screen itself, so nothing is cached and a moved parent shows at once. The stretch between
 * the anchors plus the stored size gives the element's own size, which hit tests and offsets build
 * on.
 */
#include "engine/rect_layout.h"

#include <string>
#include <variant>

#include "engine/field_table.h"
#include "engine/game_object.h"
#include "engine/inspector.h"
#include "engine/scene.h"
#include "engine/scroll_view.h"

namespace vortello::engine {

namespace {

// The lambdas hold a reference to the vector, so it must outlive the field table's use of them.
// Input is checked in full before the write: a wrong shape or a non-number returns false and
// leaves the vector as it was.
void AddVector(FieldTable& fields, std::string_view name, Vector2& vector) {
    fields.AddCustom(
        name, [&vector] { return FieldValue(FieldArray{vector.x, vector.y}); },
        [&vector](const FieldValue& value) {
            const auto* pair = std::get_if<FieldArray>(&value.value);
            if (pair == nullptr || pair->size() != 2) return false;
            const auto x = (*pair)[0].AsNumber();
            const auto y = (*pair)[1].AsNumber();
            if (!x || !y) return false;
            vector = {static_cast<float>(*x), static_cast<float>(*y)};
            return true;
        });
}

}  // namespace

void RectLayout::DeclareFields(FieldTable& fields) {
    fields.Add("x", anchoredPosition.x);
    fields.Add("y", anchoredPosition.y);
    fields.Add("width", size.x);
    fields.Add("height", size.y);
    fields.Add("leftOffset", leftOffset);
    AddVector(fields, "anchorMin", anchorMin);
    AddVector(fields, "anchorMax", anchorMax);
}

// Ancestors without a layout are skipped, and the found one works out its own parent the same way,
// so the cost grows with the nesting.
Rect RectLayout::ParentRect() const {
    for (const GameObject* up = Object().Parent(); up != nullptr; up = up->Parent()) {
        if (const auto* layout = static_cast<const RectLayout*>(up->FindKind(KindLayout)))
            return layout->ScreenRect();
    }
    const Screen& screen = World().ScreenInfo();
    return {0.0f, 0.0f, static_cast<float>(screen.width), static_cast<float>(screen.height)};
}

Vector2 RectLayout::StretchIn(const Rect& parent) const {
    return {(anchorMax.x - anchorMin.x) * parent.width, (anchorMax.y - anchorMin.y) * parent.height};
}

Rect RectLayout::ScreenRect() const {
    const Rect parent = ParentRect();
    // In an 800 by 600 screen, default anchors put the centre at (400, 300); a size of 100 by 100
    // at scale 1 then gives the rectangle (350, 250, 100, 100).
    const Vector2 centre{parent.x + parent.width * (anchorMin.x + anchorMax.x) * 0.5f,
                         parent.y + parent.height * (anchorMin.y + anchorMax.y) * 0.5f};
    const Vector2 scale = Object().LossyScale();
    // With anchors at 0 and 1 across an 800 wide parent, a size of -20 makes the element 780 wide.
    const Vector2 own = StretchIn(parent) + size;
    const Vector2 scaled{own.x * scale.x, own.y * scale.y};
    const Vector2 at{anchoredPosition.x + scrollShift.x, anchoredPosition.y + scrollShift.y};
    return {centre.x + at.x - scaled.x * 0.5f, centre.y + at.y - scaled.y * 0.5f, scaled.x, scaled.y};
}

Vector2 RectLayout::RectSize() const {
    return StretchIn(ParentRect()) + size;
}

Vector2 RectLayout::OffsetMin() const {
    return anchoredPosition - size * 0.5f;
}

// Half of the move goes to the centre, which keeps the opposite corner still. From position 0 and
// size 100 the offset is -50; setting -30 moves by 20, so size becomes 80, position 10, and the
// far edge stays at 50.
void RectLayout::SetOffsetMin(Vector2 offset) {
    const Vector2 moved = offset - OffsetMin();
    size -= moved;
    anchoredPosition += moved * 0.5f;
}

bool RectLayout::ShowsPoint(Vector2 screenPoint) const {
    if (!ScreenRect().Contains(screenPoint)) return false;
    // Every scroll view on the way up has to show the point; one without a layout of its own clips
    // nothing.
    for (const GameObject* up = Object().Parent(); up != nullptr; up = up->Parent()) {
        if (up->GetComponent<ScrollView>() == nullptr) continue;
        const auto* view = up->GetComponent<RectLayout>();
        if (view != nullptr && !view->ScreenRect().Contains(screenPoint)) return false;
    }
    return true;
}

}  // namespace vortello::engine
