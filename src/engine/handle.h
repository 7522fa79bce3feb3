#pragma once

#include <memory>

namespace vortello::engine {

// A checked reference to a scene object or component, for references kept across frames: it reads
// null once the target no longer exists, where a raw pointer would dangle. Main loop only.
template <class T>
class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    // T is a GameObject or Component (or derived): anything with LifeFlag().
    Handle(T* target) : target_(target) {
        if (target != nullptr) life_ = target->LifeFlag();
    }

    T* Get() const { return life_ && *life_ ? target_ : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    // Still alive and not destroyed during this frame.
    bool IsLive() const { return Get() != nullptr && !target_->IsDestroyed(); }
    friend bool operator==(const Handle& a, const Handle& b) { return a.Get() == b.Get(); }
    friend bool operator==(const Handle& a, const T* b) { return a.Get() == b; }

private:
    T* target_ = nullptr;
    std::shared_ptr<const bool> life_;
};

}  // namespace vortello::engine
