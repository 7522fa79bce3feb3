/*
 * Compares the content's position with its resting place each frame and keeps the result in a
 * flag. When the drag ends, OnEndDrag runs the refresh callbacks if the latest Update left that
 * flag set.
 */
#include "menus/pull_to_refresh.h"

#include <charconv>
#include <string>

#include "engine/field_table.h"
#include "engine/game_object.h"
#include "engine/inspector.h"
#include "engine/rect_layout.h"

namespace vortello {

namespace {

// The shortest text that reads back as the same number, with "." whatever the device's language.
std::string Number(float value) {
    char text[32];
    // No "-0" for a content exactly as high as the view.
    const auto written = std::to_chars(text, text + sizeof text, value == 0.0f ? 0.0f : value);
    // to_chars adds no terminating zero, so its end pointer gives the length.
    return std::string(text, written.ptr);
}

}  // namespace

void PullToRefresh::DeclareFields(engine::FieldTable& fields) {
    fields.Add("content", content, engine::Required);
    fields.Add("extraPullThreshold", extraPullThreshold);
    fields.Add("isTriggered", isTriggered);
    fields.Add("scrollRect", scrollRect, engine::Required);
    fields.Add("button", button);
}


void PullToRefresh::ListMethods(engine::MethodList& methods) {
    methods.Add("OnEndDrag", [this] { OnEndDrag(); });
}

void PullToRefresh::Update() {
    const auto* layout = content != nullptr ? content->GetComponent<engine::RectLayout>() : nullptr;
    if (layout == nullptr) return;
    const Seen now{UpperLimit(layout->RectSize().y), layout->anchoredPosition.y + layout->scrollShift.y};
    // An empty logged_ differs from every value, so the first measurement is logged.
    if (logged_ != now) {
        services_->log->Info("App: PullToRefresh: upperLimit" + Number(now.upperLimit));
        services_->log->Info("App: PullToRefresh: position" + Number(now.position));
        logged_ = now;
    }
    // A content 1000 high rests at -150; with a threshold of 100 it triggers below -250.
    isTriggered = now.position < now.upperLimit - extraPullThreshold;
}

void PullToRefresh::OnEndDrag() {
    services_->log->Info("App: PullToRefresh: OnEndDrag");
    if (!isTriggered) return;
    // Cleared before the callbacks, so the pull is used up until Update measures again.
    isTriggered = false;
    for (const auto& refresh : onRefresh) refresh();
}

}  // namespace vortello
