// The ports through which the lower logic folders reach the components above them.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "accounts/user.h"
#include "ads/ad_manager.h"
#include "flight/continue_offers.h"
#include "flight/game_manager.h"
#include "flight/score_counter.h"
#include "menus/main_menu.h"
#include "progress/menu_controls.h"
#include "progress/mission_views.h"
#include "progress/notices.h"
#include "progress/progress_saves.h"
#include "support/test_world.h"

namespace vortello::game {
namespace {

// The answers are functions rather than stored pointers, because a port's instance changes as
// worlds run their frames and go away; the test calls them again after each such step.
struct PortCase {
    std::string name;
    // The port's current answer, and the component that should give it; both as the port's type.
    std::function<const void*()> port;
    // Comparing as const void* drops the type, so the component must first be cast to the port's
    // type. A class with several bases can hold them at different addresses, and a plain component
    // address could then differ from the port's even for the same object.
    std::function<const void*()> implementation;
    // The same object once more, as the engine::Component that Destroy takes.
    std::function<engine::Component*()> component;
};

const std::vector<PortCase>& Cases() {
    // The list is built once, yet the lambdas capture nothing and read the static instance when
    // called, so one list serves the worlds of all cases.
    static const std::vector<PortCase> cases = {
        {"Notices", [] { return static_cast<const void*>(Notices::instance); },
         [] { return static_cast<const void*>(static_cast<Notices*>(MainMenu::instance)); },
         [] { return static_cast<engine::Component*>(MainMenu::instance); }},
        {"MenuControls", [] { return static_cast<const void*>(MenuControls::instance); },
         [] { return static_cast<const void*>(static_cast<MenuControls*>(MainMenu::instance)); },
         [] { return static_cast<engine::Component*>(MainMenu::instance); }},
        {"MissionProgressView", [] { return static_cast<const void*>(MissionProgressView::instance); },
         [] { return static_cast<const void*>(static_cast<MissionProgressView*>(ScoreCounter::instance)); },
         [] { return static_cast<engine::Component*>(ScoreCounter::instance); }},
        {"MissionCompleteView", [] { return static_cast<const void*>(MissionCompleteView::instance); },
         [] { return static_cast<const void*>(static_cast<MissionCompleteView*>(GameManager::instance)); },
         [] { return static_cast<engine::Component*>(GameManager::instance); }},
        {"ContinueOffers", [] { return static_cast<const void*>(ContinueOffers::instance); },
         [] { return static_cast<const void*>(static_cast<ContinueOffers*>(AdManager::instance)); },
         [] { return static_cast<engine::Component*>(AdManager::instance); }},
        {"ProgressSaves", [] { return static_cast<const void*>(ProgressSaves::instance); },
         [] { return static_cast<const void*>(static_cast<ProgressSaves*>(User::instance)); },
         [] { return static_cast<engine::Component*>(User::instance); }},
    };
    return cases;
}

// A port that outlived its component would hand the lower layers a dead object; one that another
// world's component answered would show one player's notices to another.
TEST(PortsTest, EachPortIsItsComponentInItsOwnWorldAndNoneOnceTheComponentIsGone) {
    for (const PortCase& port : Cases()) {
        SCOPED_TRACE(port.name);
        // Each case gets two new worlds, since it ends by destroying a component of the first.
        testing::TestWorld first;
        testing::TestWorld second;
        first.Frame();
        // Without this check two null pointers would compare equal below and the case would pass
        // with no component at all.
        ASSERT_NE(port.implementation(), nullptr);
        EXPECT_EQ(port.port(), port.implementation());
        // Kept as a bare address to compare with later; it is never dereferenced.
        const void* firstAnswer = port.port();
        // Running a frame of the second world makes its component the answer. The first world's
        // component is still alive, so the two addresses must differ.
        second.Frame();
        EXPECT_EQ(port.port(), port.implementation());
        EXPECT_NE(port.port(), firstAnswer);

        // The first world has to be the current one again before the Destroy: component() reads
        // the static instance, and after second.Frame() that is the second world's component,
        // which is not in first.Scene().
        first.Frame();
        EXPECT_EQ(port.port(), firstAnswer);
        first.Scene().Destroy(*port.component());
        first.Frame();
        EXPECT_EQ(port.port(), nullptr);
    }
}

}  // namespace
}  // namespace vortello::game
