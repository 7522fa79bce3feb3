#pragma once

#include <string>
#include <vector>

#include "engine/math.h"

namespace vortello::engine {

enum class ScreenOrientation { Portrait, LandscapeLeft, LandscapeRight };

// The device screen and the few device facilities the game uses; presenters carry the requests out.
struct Screen {
    int width = 1920;
    int height = 1080;
    Rect safeArea{0.0f, 0.0f, 1920.0f, 1080.0f};
    ScreenOrientation orientation = ScreenOrientation::LandscapeLeft;
};

struct Device {
    int vibrations = 0;
    std::vector<std::string> openedAddresses;
    std::string clipboard;
    bool quitRequested = false;

    void Vibrate() { ++vibrations; }
    void OpenAddress(std::string address) { openedAddresses.push_back(std::move(address)); }
    void Quit() { quitRequested = true; }
};

}  // namespace vortello::engine
