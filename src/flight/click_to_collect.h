#pragma once

#include <string_view>

#include "engine/component.h"
#include "engine/math.h"
#include "engine/routine.h"
#include "platform/services.h"

namespace vortello {

namespace engine {
class RectLayout;
}

// The floating gift of the main menu: it drifts down, bounces off the sides and the bottom, and
// gives gems once when tapped, then grows for a moment and goes.
class ClickToCollect : public engine::ComponentOf<ClickToCollect> {
public:
    static constexpr float VELOCITY_X_RANGE = 3.0f;
    static constexpr double COLLECT_SECONDS = 0.2;
    static constexpr float COLLECT_GROWTH = 1.3f;

    explicit ClickToCollect(Services* services) : services_(services) {}

    std::string_view TypeName() const override { return "ClickToCollect"; }
    void DeclareFields(engine::FieldTable& fields) override;
    void ListMethods(engine::MethodList& methods) override;
    void Awake() override;
    void Start() override;
    void Update() override;

    // The pointer went down on the gift.
    void OnPointerDown();

    int gemsToAdd = 5;
    float speed = 1.0f;
    engine::Vector2 velocity;
    bool isCollected = false;
    engine::Vector3 originalScale{1.0f, 1.0f, 1.0f};
    engine::RectLayout* rectTransform = nullptr;

private:
    engine::Routine GrowAndGo();

    Services* services_ = nullptr;
};

}  // namespace vortello
