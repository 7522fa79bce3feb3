#pragma once

#include <string_view>

#include "engine/component.h"

namespace vortello {

namespace engine {
class GameObject;
}

// The in-flight missions panel and its collapsed tab: the panel folds into the tab as a flight gets
// under way, so it never covers the walls coming in, and either one pressed shows the other.
class MissionsPanelToggle : public engine::ComponentOf<MissionsPanelToggle> {
public:
    std::string_view TypeName() const override { return "MissionsPanelToggle"; }
    void DeclareFields(engine::FieldTable& fields) override;
    void ListMethods(engine::MethodList& methods) override;
    void Update() override;

    void Expand() { Show(true); }
    void Collapse() { Show(false); }

    engine::GameObject* panel = nullptr;
    engine::GameObject* collapsed = nullptr;

private:
    void Show(bool expanded);

    bool wasFlying_ = false;
};

}  // namespace vortello
