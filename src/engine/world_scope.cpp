/*
 * Switches worlds by copying the static slots out to the outgoing world and in from the incoming
 * one. The slot list is shared and only grows, so stored values pair with slots by index.
 */
#include "engine/world_scope.h"

namespace vortello::engine {

WorldScope::WorldScope() {
    Current();
}

WorldScope::~WorldScope() {
    // Runs before the members go, so the slots drop this world's pointers while its kept objects
    // still live.
    if (current_ == this && this != &Detached()) Detached().MakeCurrent();
}

WorldScope& WorldScope::Current() {
    if (current_ == nullptr) current_ = &Detached();
    return *current_;
}

std::vector<WorldScope::Slot>& WorldScope::Slots() {
    static std::vector<Slot> slots;
    return slots;
}

WorldScope& WorldScope::Detached() {
    // Never destroyed: statics of other translation units may still reach it at exit.
    static WorldScope* detached = new WorldScope(DetachedTag{});
    return *detached;
}

void WorldScope::RegisterSlot(SlotRead read, SlotWrite write) {
    Slots().push_back(Slot{read, write});
}

void WorldScope::MakeCurrent() {
    if (current_ == this) return;
    Current().StoreSlots();
    LoadSlots();
    current_ = this;
}

void WorldScope::StoreSlots() {
    const auto& slots = Slots();
    values_.resize(slots.size());
    for (std::size_t i = 0; i < slots.size(); ++i) values_[i] = slots[i].read();
}

void WorldScope::LoadSlots() const {
    const auto& slots = Slots();
    // A slot registered after this world last stored has no value here: with 3 slots and 2 values,
    // the third becomes null.
    for (std::size_t i = 0; i < slots.size(); ++i) slots[i].write(i < values_.size() ? values_[i] : nullptr);
}

}  // namespace vortello::engine
