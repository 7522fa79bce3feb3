/*
 * Moves the left anchor to the safe area's edge, once in Awake and again when Update finds the
 * area or orientation different from the values last applied.
 */
#include "menus/safe_area_left_dynamic.h"

#include "engine/field_table.h"
#include "engine/game_object.h"
#include "engine/rect_layout.h"
#include "menus/safe_area_field.h"

namespace vortello {

void SafeAreaLeftDynamic::DeclareFields(engine::FieldTable& fields) {
    AddSafeAreaField(fields, "lastSafeArea", lastSafeArea);
    fields.AddReadOnly("lastOrientation",
                       [this] { return engine::FieldValue(static_cast<int>(lastOrientation)); });
}

void SafeAreaLeftDynamic::Awake() {
    // Must come before ApplySafeArea, which records the area even without a layout; Update would
    // then see no change to apply.
    rect_ = Object().GetComponent<engine::RectLayout>();
    ApplySafeArea();
}

void SafeAreaLeftDynamic::Update() {
    const ScreenArea& screen = *services_->screenArea;
    if (screen.Safe() != lastSafeArea || screen.Orientation() != lastOrientation) ApplySafeArea();
}

void SafeAreaLeftDynamic::ApplySafeArea() {
    const ScreenArea& screen = *services_->screenArea;
    lastSafeArea = screen.Safe();
    lastOrientation = screen.Orientation();
    // A screen that reports no width has no fraction to offer; the edge stays where it is.
    if (rect_ == nullptr || screen.Width() <= 0) return;
    // A safe area starting at x = 90 on a screen 1800 wide gives 0.05.
    rect_->anchorMin.x = lastSafeArea.x / static_cast<float>(screen.Width());
}

}  // namespace vortello
