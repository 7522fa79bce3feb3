/*
 * Replaces the kept text and counts every call, repeats included.
 */
#include "adapters/recording_clipboard.h"

namespace vortello {

void RecordingClipboard::SetText(const std::string& text) {
    text_ = text;
    ++copies_;
}

}  // namespace vortello
