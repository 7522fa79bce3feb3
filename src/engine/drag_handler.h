#pragma once

namespace vortello::engine {

// A component that wants to know when a drag on its object's scroll view ends: the scroll view calls
// every one on its own object, after the last move and before the list springs back.
class EndDragHandler {
public:
    virtual ~EndDragHandler() = default;
    virtual void OnEndDrag() = 0;
};

}  // namespace vortello::engine
