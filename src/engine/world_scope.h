#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace vortello::engine {

// Keeps the game's process-wide statics (shared instances, world-local tables) apart per world.
//
// The game reaches its components through static slots (`GameManager::instance`). Each slot holds
// the value of the current world only: making another world current stores every slot's value in
// the world that was current and loads the new world's own values. So two worlds in one process
// never see each other's components, while a read of `X::instance` stays a plain pointer read.
//
// All worlds of a process are made current and stepped on one thread. Before any world exists,
// and after the current one is gone, a detached world is current; it holds nothing of a game.
class WorldScope {
public:
    WorldScope();
    WorldScope(const WorldScope&) = delete;
    WorldScope& operator=(const WorldScope&) = delete;
    // A world that goes while current hands over to the detached world.
    ~WorldScope();

    void MakeCurrent();
    bool IsCurrent() const { return current_ == this; }
    static WorldScope& Current();

    // A static pointer slot: how to read and write it. Registered once per slot, before its
    // first non-null value.
    using SlotRead = void* (*)();
    using SlotWrite = void (*)(void*);
    static void RegisterSlot(SlotRead read, SlotWrite write);

    // Keeps an object alive for as long as this world lives.
    void Keep(std::shared_ptr<void> object) { kept_.push_back(std::move(object)); }

private:
    struct DetachedTag {};
    explicit WorldScope(DetachedTag) {}

    struct Slot {
        SlotRead read;
        SlotWrite write;
    };
    static std::vector<Slot>& Slots();
    static WorldScope& Detached();

    void StoreSlots();
    void LoadSlots() const;

    static inline WorldScope* current_ = nullptr;
    std::vector<void*> values_;  // the slots' values while another world is current
    std::vector<std::shared_ptr<void>> kept_;
};

// One object of type T per world, made on first use in that world and kept until the world goes:
// the place for tables the game changes at run time (prices set from remote variables, deployment
// settings), which would otherwise leak from one world into another.
template <class T>
class WorldLocal {
public:
    static T& Get() {
        if (current_ == nullptr) Create();
        return *current_;
    }

private:
    static void Create() {
        static const bool registered = [] {
            WorldScope::RegisterSlot([]() -> void* { return current_; },
                                     [](void* value) { current_ = static_cast<T*>(value); });
            return true;
        }();
        (void)registered;
        auto made = std::make_shared<T>();
        current_ = made.get();
        WorldScope::Current().Keep(std::move(made));
    }

    static inline T* current_ = nullptr;
};

}  // namespace vortello::engine
