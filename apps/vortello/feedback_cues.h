#pragma once

#include <optional>
#include <string>
#include <vector>

#include "screen_notes.h"

namespace vortello::desktop {

// The sounds the game's own sources leave out, from what changed since the previous frame: a press
// of a control or a hold's first tap, a flap, a crash, coins spent (a purchase) or gained off the flight, and a new best at
// a flight's end. Presentation only: it reads the facts and never changes the game.
class FeedbackCues {
public:
    // Call once a frame with that frame's facts and the presses of controls so far.
    std::vector<std::string> Cues(const ScreenFacts& facts, int controlPresses);

private:
    std::optional<ScreenFacts> last_;
    int presses_ = 0;
    BestWatch best_;
    bool bestCalled_ = false;
};

}  // namespace vortello::desktop
