#pragma once

#include <string_view>
#include <vector>

#include "engine/component.h"

namespace vortello {

namespace engine {
class GameObject;
}

// A row of panels of which some come and go (a form offered only once, or only when ready): the ones
// on screen are spread evenly about the row's centre, in their order, so a form that goes leaves no
// hole between the others.
class FormRow : public engine::ComponentOf<FormRow> {
public:
    std::string_view TypeName() const override { return "FormRow"; }
    void ListFields(engine::FieldList& fields) override;
    void RemapReferences(const engine::CopyMap& map) override;
    void Update() override;

    std::vector<engine::GameObject*> forms;
    // From one centre to the next.
    float spacing = 620.0f;
};

}  // namespace vortello
