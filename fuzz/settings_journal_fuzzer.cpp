// libFuzzer entry for the reader of the local settings' change journal. Each input is read as one
// journal line. A line that reads must be the very line writing its changes gives; any other must be
// refused without harm.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "adapters/file_settings_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vortello;
    const std::string input(reinterpret_cast<const char*>(data), size);
    const auto line = ParseChangeLine(input);
    if (line && FormatChangeLine(*line) != input + "\n") {
        std::fprintf(stderr, "settings_journal_fuzzer: a line read to changes that write otherwise\n%s\n",
                     input.c_str());
        std::abort();
    }
    return 0;
}
