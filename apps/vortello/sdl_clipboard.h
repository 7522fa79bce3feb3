#pragma once

#include <string>

#include "platform/clipboard.h"

namespace vortello::desktop {

// The desktop's system clipboard through SDL. SDL's video part must be running when a text is set,
// which it is from the window's first frame on; a failure is said on stderr and nothing else changes.
class SdlClipboard : public Clipboard {
public:
    void SetText(const std::string& text) override;
    // Texts put on the clipboard so far, for the window's notice.
    int Copies() const { return copies_; }

private:
    int copies_ = 0;
};

}  // namespace vortello::desktop
