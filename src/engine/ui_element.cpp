/*
 * An element catches taps only while flagged, enabled and active.
 */
#include "engine/ui_element.h"

#include "engine/game_object.h"

namespace vortello::engine {

bool UiElement::CatchesPointer() const { return raycastTarget && IsActiveAndEnabled(); }

}  // namespace vortello::engine
