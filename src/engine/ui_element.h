#pragma once

#include "engine/component.h"

namespace vortello::engine {

// A screen element that may catch the pointer. Controls catch it by default; pictures and texts only
// when asked to, so a backdrop does not swallow taps meant for the flight.
class UiElement : public Component {
public:
    unsigned EngineKinds() const override { return KindUiElement; }

    bool raycastTarget = false;
    bool CatchesPointer() const;
};

}  // namespace vortello::engine
