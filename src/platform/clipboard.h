#pragma once

#include <string>

namespace vortello {

// The system clipboard. Called on the main loop only; the text is on the clipboard when the call
// returns (the platforms set it at once, nothing to wait for).
class Clipboard {
public:
    virtual ~Clipboard() = default;

    virtual void SetText(const std::string& text) = 0;
};

}  // namespace vortello
