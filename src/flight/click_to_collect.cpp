/*
 * Runs a drifting gem gift that pays out once when pressed. Start picks a direction, and Update
 * moves the gift, turns it at the sides and bottom, and removes it once it has risen out of the
 * top. A press goes through OnPointerDown, which adds the gems, reports and saves them, then
 * starts GrowAndGo to enlarge and destroy the gift. isCollected separates the two endings, so a
 * collected gift is removed by the routine and not by the top edge.
 */
#include "flight/click_to_collect.h"

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <string>

#include "accounts/user.h"
#include "engine/button.h"
#include "engine/field_table.h"
#include "engine/game_object.h"
#include "engine/inspector.h"
#include "engine/rect_layout.h"
#include "engine/scene.h"
#include "progress/checked_math.h"
#include "progress/cloud_variables.h"
#include "progress/notices.h"
#include "progress/progress_saves.h"

namespace vortello {

namespace {

engine::FieldValue Numbers(std::initializer_list<float> values) {
    engine::FieldArray items;
    for (float v : values) items.emplace_back(v);
    return engine::FieldValue(std::move(items));
}

}  // namespace

void ClickToCollect::DeclareFields(engine::FieldTable& fields) {
    fields.Add("gemsToAdd", gemsToAdd);
    fields.Add("speed", speed);
    fields.AddCustom(
        "velocity", [this] { return Numbers({velocity.x, velocity.y}); },
        [this](const engine::FieldValue& value) {
            const auto* items = std::get_if<engine::FieldArray>(&value.value);
            // Takes exactly two numbers, such as 0.5 and -1; anything else is refused before
            // velocity is touched.
            if (items == nullptr || items->size() != 2) return false;
            const auto x = (*items)[0].AsNumber();
            const auto y = (*items)[1].AsNumber();
            if (!x || !y) return false;
            velocity = {static_cast<float>(*x), static_cast<float>(*y)};
            return true;
        });
    fields.Add("isCollected", isCollected);
    fields.AddReadOnly("originalScale", [this] { return Numbers({originalScale.x, originalScale.y, originalScale.z}); });
    fields.Add("rectTransform", rectTransform);
}


void ClickToCollect::ListMethods(engine::MethodList& methods) {
    methods.Add("OnPointerDown", [this] { OnPointerDown(); });
}

void ClickToCollect::Awake() {
    // A layout already assigned is kept; with none found, Update does nothing and the gift stays
    // put.
    if (rectTransform == nullptr) rectTransform = Object().GetComponent<engine::RectLayout>();
    // Bound on each copy, so that a tap reaches the copy's own gift rather than the template's.
    if (auto* button = Object().GetComponent<engine::Button>()) button->AddPressAction([this] { OnPointerDown(); });
}

void ClickToCollect::Start() {
    const float vx = services_ != nullptr && services_->random != nullptr
                         ? services_->random->Range(-VELOCITY_X_RANGE, VELOCITY_X_RANGE)
                         : 0.0f;
    // The gift starts downwards, with a random sideways part, or straight down when there is no
    // random service.
    velocity = {vx, -1.0f};
    const engine::Vector2 scale = Object().LocalScale();
    // GrowAndGo grows from this stored scale. The object's scale has two axes, so the third is
    // filled with 1.
    originalScale = {scale.x, scale.y, 1.0f};
}

void ClickToCollect::Update() {
    if (rectTransform == nullptr) return;
    const float dt = static_cast<float>(World().Clock().deltaTime);
    // Direction times speed times frame length: at speed 100, a frame of 0.02 s and a y of -1, the
    // gift sinks by 2 units.
    rectTransform->anchoredPosition += engine::Vector2{velocity.x * speed * dt, velocity.y * speed * dt};

    const engine::Rect rect = rectTransform->ScreenRect();
    // The centre is tested against the sides and bottom, so a gift 100 wide turns at the left only
    // once its rectangle starts below -50, half of it being out of view.
    const engine::Vector2 centre{rect.x + rect.width * 0.5f, rect.y + rect.height * 0.5f};
    const auto width = static_cast<float>(World().ScreenInfo().width);
    const auto height = static_cast<float>(World().ScreenInfo().height);
    // Turned back only while heading out, so that a long frame that carries it well past an edge
    // cannot leave it flipping direction outside.
    if ((centre.x < 0.0f && velocity.x < 0.0f) || (centre.x > width && velocity.x > 0.0f)) velocity.x = -velocity.x;
    // Only the bottom turns it upwards; the top has no such turn, so a gift that has bounced here
    // leaves through the top.
    if (centre.y < 0.0f && velocity.y < 0.0f) velocity.y = -velocity.y;
    // Rising and wholly above the top, it never comes back.
    if (velocity.y > 0.0f && rect.y > height && !isCollected) World().Destroy(Object());
}

void ClickToCollect::OnPointerDown() {
    if (isCollected) return;
    // Set before anything is paid, and never cleared here, so further presses during the growth
    // add nothing.
    isCollected = true;
    CloudVariables* progress = CloudVariables::instance;
    if (services_ != nullptr && services_->analytics != nullptr) {
        // Without a user or progress the event is still sent, with an empty id or a session length
        // of 0.
        const std::string userId = User::instance != nullptr ? User::instance->GetUserId() : "";
        const double minutes = progress != nullptr ? static_cast<double>(progress->getSessionLenght()) : 0.0;
        services_->analytics->LogEvent("gem_collected", {{"userid", userId},
                                                         {"amount", std::int64_t{gemsToAdd}},
                                                         {"sessionLength", minutes}});
    }
    if (progress != nullptr) {
        // The player's gems come from the save and may already sit at the top of the int range.
        if (!AddHeld(progress->gems, gemsToAdd) && services_ != nullptr && services_->log != nullptr)
            services_->log->Warning("App: ClickToCollect: gems held at " + std::to_string(progress->gems));
        progress->UpdateGems();
    }
    if (Notices::instance != nullptr) Notices::instance->ShowReward(0, gemsToAdd, false);
    // Comes after the gems are added; any earlier and it would run with the old total still in
    // progress.
    if (ProgressSaves::instance != nullptr) ProgressSaves::instance->SaveLoadedProgress();
    StartRoutine(GrowAndGo());
}

// Scales linearly from the original size to COLLECT_GROWTH times it. With a growth of 1.5 and an
// original scale of 1, half the time gives k = 0.5 and a scale of 1.25. The object is destroyed on
// the first pass where the time is up.
engine::Routine ClickToCollect::GrowAndGo() {
    const engine::Vector2 from{originalScale.x, originalScale.y};
    const engine::Vector2 to = from * COLLECT_GROWTH;
    double elapsed = 0.0;
    while (elapsed < COLLECT_SECONDS) {
        const float k = static_cast<float>(std::clamp(elapsed / COLLECT_SECONDS, 0.0, 1.0));
        Object().SetLocalScale(from + (to - from) * k);
        // Uses scaled time, so the growth makes no progress while timeScale is 0.
        elapsed += World().Clock().deltaTime;
        co_await engine::NextFrame();
    }
    World().Destroy(Object());
}

}  // namespace vortello
