/*
 * Keeps a small set of row objects matched to the slots a scroll view shows. Opening a list hooks
 * the window to the view's vertical movement, and each move runs the same pass again: drop dead
 * rows, free those out of range, then fill the missing slots from the freed rows before making new
 * ones. rows_ and slots_ run in parallel, so each change to one must be made to the other.
 */
#include "engine/row_window.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/game_object.h"
#include "engine/scroll_view.h"

namespace vortello::engine {

namespace {

// The scroll view whose content `content` is: the content hangs right under its view.
ScrollView* ViewOver(GameObject& content) {
    GameObject* up = content.Parent();
    auto* view = up != nullptr ? up->GetComponent<ScrollView>() : nullptr;
    return view != nullptr && view->content == &content ? view : nullptr;
}

}  // namespace

RowWindow::RowWindow() : alive_(std::make_shared<bool>(true)) {}

RowWindow::~RowWindow() = default;

void RowWindow::Open(Def def) {
    def_ = std::move(def);
    rows_.clear();
    slots_.clear();
    // A count of 0 makes IsOpen false, so Follow never reaches a missing content or callback.
    if (def_.content == nullptr || !def_.make || !def_.fill) def_.count = 0;
    Listen();
    Follow();
}

void RowWindow::Close() {
    def_ = Def{};
    rows_.clear();
    slots_.clear();
}

void RowWindow::Listen() {
    ScrollView* view = def_.content != nullptr ? ViewOver(*def_.content) : nullptr;
    // The callback stays in the view's list, so opening another list over the same view must not
    // add a second one.
    if (view == nullptr || view == view_.Get()) return;
    view_ = view;
    // The view may outlive this window; the expired token then stops the callback before it
    // touches `this`.
    view->onVerticalMove.push_back([this, alive = std::weak_ptr<bool>(alive_)] {
        if (alive.lock()) Follow();
    });
}

RowWindow::Range RowWindow::Wanted() const {
    const Range all{0, def_.count - 1};
    ScrollView* view = view_.Get();
    if (view == nullptr || view->content != def_.content || def_.pitch <= 0.0f) return all;
    const ScrollView::Span span = view->ShownSpan();
    const auto slotAt = [this](float depth) {
        // With firstDepth 10, pitch 40 and margin 4, a span of 100 to 300 covers slots 2 to 7,
        // widened to -2 to 11 and cut to 0 to 11 if the list is that long.
        return static_cast<int>(std::floor((depth - def_.firstDepth) / def_.pitch));
    };
    return {std::max(all.first, slotAt(span.from) - def_.margin), std::min(all.last, slotAt(span.to) + def_.margin)};
}

void RowWindow::Follow() {
    if (!IsOpen()) return;
    // Rows their maker destroyed are gone from the list.
    for (std::size_t i = rows_.size(); i-- > 0;) {
        if (rows_[i].IsLive()) continue;
        rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(i));
        slots_.erase(slots_.begin() + static_cast<std::ptrdiff_t>(i));
    }
    const Range wanted = Wanted();
    const auto inside = [&wanted](int slot) { return slot >= wanted.first && slot <= wanted.last; };
    for (int& slot : slots_)
        if (!inside(slot)) slot = -1;
    std::size_t spare = 0;
    // From the last slot up, so the first is filled last, as the list builder does.
    for (int slot = wanted.last; slot >= wanted.first; --slot) {
        // A slot that already has a row is left alone, which keeps a small scroll cheap.
        if (std::find(slots_.begin(), slots_.end(), slot) != slots_.end()) continue;
        while (spare < slots_.size() && slots_[spare] != -1) ++spare;
        if (spare == slots_.size()) {
            GameObject* made = def_.make();
            if (made == nullptr) break;
            rows_.emplace_back(made);
            slots_.push_back(-1);
        }
        slots_[spare] = slot;
        // Nothing here switches a hidden row back on, so `fill` has to do that for a row it gets
        // again.
        def_.fill(*rows_[spare], slot);
    }
    // Rows left without a slot are hidden, not destroyed, and serve a later pass.
    for (std::size_t i = 0; i < rows_.size(); ++i)
        if (slots_[i] == -1) rows_[i]->SetActive(false);
}

int RowWindow::SlotOf(const GameObject& row) const {
    for (std::size_t i = 0; i < rows_.size(); ++i)
        if (rows_[i].Get() == &row) return slots_[i];
    return -1;
}

}  // namespace vortello::engine
