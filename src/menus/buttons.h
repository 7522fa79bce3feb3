#pragma once

#include <string>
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
    // Collects the reward of the mission whose card holds the pressed reward button; the cards are
    // refreshed and the progress saved whatever the card names.
    void GetReward(engine::GameObject* button);
    void GetStreakReward(engine::GameObject* button);

    engine::GameObject* mainMenu = nullptr;
    engine::GameObject* gameMenu = nullptr;

private:
    void Info(std::string_view line) const;
    void ReportReward(const std::string& event, const std::string& mission) const;
    void SaveAfterReward();

    Services* services_ = nullptr;
};

}  // namespace vortello
