#pragma once

#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/component.h"
#include "engine/drag_handler.h"
#include "platform/services.h"

namespace vortello {

namespace engine {
class GameObject;
}

// Turns a pull past the top of a vertical list into a refresh. It sits on the list's scroll view and
// only watches where the content is: every frame it notes whether the content has been pulled down
// far enough, and when the drag ends in that state the refresh actions run (the league screen's:
// refresh the season shown). The scrolling and the spring back are the scroll view's.
class PullToRefresh : public engine::ComponentOf<PullToRefresh>, public engine::EndDragHandler {
public:
    explicit PullToRefresh(Services* services) : services_(services) {}

    std::string_view TypeName() const override { return "PullToRefresh"; }
    void DeclareFields(engine::FieldTable& fields) override;
    void ListMethods(engine::MethodList& methods) override;
    void Update() override;
    void OnEndDrag() override;

    // The height of the list's view the content is laid out in, top-aligned: at rest the content's
    // centre sits half of what it is taller than this below the view's centre.
    static constexpr float kListViewHeight = 700.0f;

    // Where the content rests when its top is at the view's top.
    static float UpperLimit(float contentHeight) { return (contentHeight - kListViewHeight) * -0.5f; }

    engine::GameObject* content = nullptr;
    float extraPullThreshold = 100.0f;
    bool isTriggered = false;
    // Designer references the code does not use: the list's scroll view and its refresh button.
    engine::GameObject* scrollRect = nullptr;
    engine::GameObject* button = nullptr;
    // What a pull far enough does.
    std::vector<std::function<void()>> onRefresh;

private:
    struct Seen {
        float upperLimit;
        float position;
        bool operator==(const Seen&) const = default;
    };

    Services* services_ = nullptr;
    // The values last written to the log: written again only when they change, not in every frame.
    std::optional<Seen> logged_;
};

}  // namespace vortello
