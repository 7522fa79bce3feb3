#pragma once

#include <string_view>

#include "engine/component.h"
#include "platform/services.h"

namespace vortello {

namespace engine {
class GameObject;
}

class ClickToCollect;

// The gift canvas of the main menu: places a copy of the gift template just above the top edge,
// from where it drifts down. The main menu's hourly rule decides when; SpawnGift places one now.
class GiftSpawner : public engine::ComponentOf<GiftSpawner> {
public:
    static constexpr float EDGE_MARGIN = 100.0f;  // pixels from the sides, and above the top

    explicit GiftSpawner(Services* services) : services_(services) {}

    std::string_view TypeName() const override { return "GiftSpawner"; }
    void DeclareFields(engine::FieldTable& fields) override;
    void ListMethods(engine::MethodList& methods) override;

    // Returns the placed gift, or null without a template.
    ClickToCollect* SpawnGift();

    engine::GameObject* giftPrefab = nullptr;

private:
    Services* services_ = nullptr;
};

}  // namespace vortello
