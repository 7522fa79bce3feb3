#pragma once

#include <memory>
#include <utility>

namespace vortello {

// Completions of database work can arrive after the object that started it is gone: bound through
// its guard, they are then dropped instead of reaching freed memory.
class LifeGuard {
public:
    LifeGuard() = default;
    LifeGuard(const LifeGuard&) = delete;
    LifeGuard& operator=(const LifeGuard&) = delete;

    template <class Work>
    auto Bind(Work work) const {
        return [alive = std::weak_ptr<const bool>(alive_), work = std::move(work)](auto&&... args) mutable {
            if (alive.expired()) return;
            work(std::forward<decltype(args)>(args)...);
        };
    }

private:
    std::shared_ptr<const bool> alive_ = std::make_shared<const bool>(true);
};

}  // namespace vortello
