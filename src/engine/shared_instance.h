#pragma once

#include <cassert>

#include "engine/world_scope.h"

namespace vortello::engine {

// The one live instance of a component type, reachable as `T::instance` from anywhere in the game.
// It belongs to the world that is current (see WorldScope), so each runtime sees its own. The
// component claims it when it is created (or on its first frame, where the game says so) and it is
// released when that component goes.
template <class T>
class SharedInstance {
public:
    static inline T* instance = nullptr;

protected:
    SharedInstance() = default;
    // A copy is another component: it holds no claim.
    SharedInstance(const SharedInstance&) {}
    SharedInstance& operator=(const SharedInstance&) = delete;
    ~SharedInstance() {
        if (claimed_ != nullptr && instance == claimed_) instance = nullptr;
    }

    void ClaimInstance(T* self) {
        // A second live instance in one world is a wiring fault.
        assert(instance == nullptr || instance == self);
        TakeOverInstance(self);
    }
    // For types of which several live side by side and the latest enabled one is the instance
    // (the crafts: the active one is the player's).
    void TakeOverInstance(T* self) {
        static const bool registered = [] {
            WorldScope::RegisterSlot([]() -> void* { return instance; },
                                     [](void* value) { instance = static_cast<T*>(value); });
            return true;
        }();
        (void)registered;
        instance = self;
        claimed_ = self;
    }
    void ReleaseInstance(T* self) {
        if (instance == self) instance = nullptr;
        if (claimed_ == self) claimed_ = nullptr;
    }

private:
    T* claimed_ = nullptr;
};

}  // namespace vortello::engine
