#pragma once

#include "engine/shared_instance.h"

namespace vortello {

// What the logic below the menus may switch on them: the options a save depends on, the user menu,
// the blocked and referral panels, quitting; and which ranking the player chose. The main menu
// answers; there is none until it has woken.
class MenuControls : public engine::SharedInstance<MenuControls> {
public:
    virtual ~MenuControls() = default;

    virtual void DisableEnableSaveOptions(bool enable) = 0;
    void DisableEnableLoginOptions(bool enable) { DisableEnableSaveOptions(enable); }
    virtual void CloseUserMenu() = 0;
    virtual void ShowBlockedPanel() = 0;
    virtual void HideRefferalInput() = 0;
    virtual void QuitGame() = 0;
    // 0 the world ranking, 1 the season's.
    virtual int HighScoreType() const = 0;
};

}  // namespace vortello
