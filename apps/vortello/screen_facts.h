#pragma once

#include "screen_notes.h"

namespace vortello::desktop {

// What the flight's notes need to know, read from the game's components as they are this frame.
ScreenFacts ReadScreenFacts();

}  // namespace vortello::desktop
