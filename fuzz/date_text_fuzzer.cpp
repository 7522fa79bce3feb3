// libFuzzer entry for the date text readers: the stored "dd.MM.yyyy HH:mm:ss" form and the simulator's
// "YYYY-MM-DD HH:MM:SS". A text that parses must format back to itself, and the two forms of one moment
// must read as the same time.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/date_text.h"

namespace {

using namespace vortello;

[[noreturn]] void Fail(const char* what, std::string_view text) {
    std::fprintf(stderr, "date_text_fuzzer: %s: \"%.*s\"\n", what, static_cast<int>(text.size()), text.data());
    std::abort();
}

// "YYYY-MM-DD HH:MM:SS" rewritten as "DD.MM.YYYY HH:MM:SS".
std::string StoredFormOf(std::string_view simulatorTime) {
    std::string text;
    text += simulatorTime.substr(8, 2);
    text += '.';
    text += simulatorTime.substr(5, 2);
    text += '.';
    text += simulatorTime.substr(0, 4);
    text += simulatorTime.substr(10);
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    if (auto stored = ParseDateText(text)) {
        if (FormatDateText(*stored) != text) Fail("a stored date text does not format back to itself", text);
        if (DaysBetween(*stored, *stored) != 0) Fail("a day is not zero days from itself", text);
    }

    if (auto simulator = ParseSimulatorTime(text)) {
        const std::string stored = StoredFormOf(text);
        const auto same = ParseDateText(stored);
        if (!same || *same != *simulator) Fail("the two forms of one time read differently", text);
        if (FormatDateText(*simulator) != stored) Fail("a simulator time formats to another moment", text);
    }
    return 0;
}
