#pragma once

#include <string>
#include <string_view>

#include "engine/component.h"

namespace vortello {

namespace engine {
class GameObject;
class Text;
}  // namespace engine

// The flight's next-mission line on its plate: the plate shows while the line has a text, so the
// text reads on any sky, and a completed mission's line goes after a few seconds of flight instead
// of staying for the rest of it.
class NextMissionLine : public engine::ComponentOf<NextMissionLine> {
public:
    static constexpr double COMPLETED_SECONDS = 3.0;

    std::string_view TypeName() const override { return "NextMissionLine"; }
    void DeclareFields(engine::FieldTable& fields) override;
    void Update() override;

    engine::Text* line = nullptr;
    engine::GameObject* plate = nullptr;
    // The colour preset of a completed mission's line.
    std::string completedPreset = "missionCompleted";

private:
    std::string shown_;
    double shownFor_ = 0.0;
};

}  // namespace vortello
