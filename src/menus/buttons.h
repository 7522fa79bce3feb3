#pragma once

#include <string_view>

#include "engine/component.h"
#include "engine/shared_instance.h"
#include "platform/services.h"

namespace vortello {

namespace engine {
class GameObject;
}

// Handlers of the navigation and command buttons. For now: the flight-screen commands (carried
// out by GameManager) and the way back from a flight to the main menu.
class Buttons : public engine::ComponentOf<Buttons>, public engine::SharedInstance<Buttons> {
public:
    explicit Buttons(Services* services) : services_(services) {}

    std::string_view TypeName() const override { return "Buttons"; }
    void ListFields(engine::FieldList& fields) override;
    void RemapReferences(const engine::CopyMap& map) override;
    void ListMethods(engine::MethodList& methods) override;
    void Awake() override;
    void OnDestroy() override;


    void RestartGame();
    void ContinueGame();
    void ContinueGameLive();
    void ContinueGameAD();
    void QuitGame();

    engine::GameObject* mainMenu = nullptr;
    engine::GameObject* gameMenu = nullptr;

private:
    void Info(std::string_view line) const;

    Services* services_ = nullptr;
};

}  // namespace vortello
