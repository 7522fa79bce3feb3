#pragma once

#include <string>

#include "platform/clipboard.h"

namespace vortello {

// A clipboard that keeps the last text put on it, for tests and the simulator to read back.
class RecordingClipboard : public Clipboard {
public:
    void SetText(const std::string& text) override;

    const std::string& Text() const { return text_; }
    int Copies() const { return copies_; }

private:
    std::string text_;
    int copies_ = 0;
};

}  // namespace vortello
