#pragma once

#include <string>

#include "engine/math.h"
#include "engine/shared_instance.h"

namespace vortello {

// What the logic tells the player: messages, rewards, bubbles and the boost badges. The main menu
// shows them; the layers below reach it here, and find none until the menu has woken.
class Notices : public engine::SharedInstance<Notices> {
public:
    virtual ~Notices() = default;

    // A title and a text on the message panel; a new message replaces the one on screen.
    virtual void ShowMessage(const std::string& title, const std::string& text) = 0;
    virtual void ShowMessageFullText(const std::string& message) = 0;
    virtual void HideMessage() = 0;
    // Coins and gems just credited.
    virtual void ShowReward(int coins, int gems, bool async) = 0;
    virtual void ShowBubble(const std::string& message, engine::Vector2 position) = 0;
    virtual void ShowBubbleLeagueInfo(const std::string& message, const std::string& message2,
                                      engine::Vector2 position) = 0;
    // Screen position of the finger or the mouse, where a bubble points.
    virtual engine::Vector2 GetPointerPosition() const = 0;
    // The answers of the boost checks and grants.
    virtual void ShowHideSubscriptionBadge(bool show) = 0;
    virtual void ShowHideCoinsSubscriptionBadge(bool show) = 0;
    virtual void ShowHideGemsSubscriptionBadge(bool show) = 0;
};

}  // namespace vortello
