// libFuzzer entry for the simulator's script line reader. Each input is one line of a script. A line
// is a command, nothing, or an error, never two of these; an error may go straight to a terminal, so
// it holds no control bytes and stays short whatever the line held.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "script_line.h"

namespace {

using namespace vortello;

// The longest message a line can cause: its fixed words plus the quoted part, cut after 80 bytes
// and escaped at up to four bytes each.
constexpr std::size_t kLongestError = 1024;

[[noreturn]] void Fail(const char* what, const std::string& text) {
    std::fprintf(stderr, "script_line_fuzzer: %s\n%s\n", what, text.c_str());
    std::abort();
}

bool HasControlByte(const std::string& text) {
    for (const unsigned char c : text)
        if (c < 0x20 || c == 0x7f) return true;
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string line(reinterpret_cast<const char*>(data), size);
    const sim::ScriptLine read = sim::ParseScriptLine(line);
    if (read.command && !read.error.empty()) Fail("a line is both a command and an error", line);
    if (read.error.empty()) return 0;
    if (HasControlByte(read.error)) Fail("an error message holds a control byte", line);
    if (read.error.size() > kLongestError) Fail("an error message is not cut short", line);
    return 0;
}
