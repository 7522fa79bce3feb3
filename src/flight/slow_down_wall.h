#pragma once

#include <string_view>

#include "engine/component.h"
#include "engine/shared_instance.h"
#include "platform/services.h"

namespace vortello {

// The slow-down button of the flight screen: spends one slow-down of the player's stock to put the
// walls back to their start speed and size, once per flight.
class SlowDownWall : public engine::ComponentOf<SlowDownWall>, public engine::SharedInstance<SlowDownWall> {
public:
    explicit SlowDownWall(Services* services) : services_(services) {}

    std::string_view TypeName() const override { return "SlowDownWall"; }
    void ListMethods(engine::MethodList& methods) override;
    void Start() override;
    void OnDestroy() override;


    // The pointer went down on the slow-down button.
    void OnPointerDown();

private:
    Services* services_ = nullptr;
};

}  // namespace vortello
