#pragma once

#include <string>
#include <string_view>

#include "engine/component.h"
#include "engine/shared_instance.h"
#include "platform/services.h"

namespace vortello {

// The main menu screen. Minimal for now: the ranking type, the on-screen flag, the play path and
// the message entry points that a flight's quit uses.
class MainMenu : public engine::ComponentOf<MainMenu>, public engine::SharedInstance<MainMenu> {
public:
    explicit MainMenu(Services* services) : services_(services) {}

    std::string_view TypeName() const override { return "MainMenu"; }
    void ListFields(engine::FieldList& fields) override;
    void ListMethods(engine::MethodList& methods) override;
    void Awake() override;
    void OnDestroy() override;


    void PlayGame();
    void DisableEnableSaveOptions(bool enable) { saveOptionsEnabled = enable; }
    void ShowMessage(const std::string& title, const std::string& text);

    bool mainMenuActive = false;
    int highScoreType = 0;
    // Stand-ins for the message panel until the menu screens exist.
    bool saveOptionsEnabled = true;
    std::string messageTitle;
    std::string messageText;

private:
    Services* services_ = nullptr;
};

}  // namespace vortello
