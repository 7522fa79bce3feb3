// libFuzzer entry for the settings file reader. Each input is read as the whole text of a settings
// file. A text that reads as a settings file must write back to a text that reads to the same values
// and the same kept unreadable entries, dropping nothing, and writing that again must give the same
// bytes; a text that does not read must say why.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <variant>
#include <vector>

#include "adapters/file_settings_text.h"

namespace {

using namespace vortello;

[[noreturn]] void Fail(const char* what, const std::string& text) {
    std::fprintf(stderr, "settings_file_fuzzer: %s\n%s\n", what, text.c_str());
    std::abort();
}

// Equal values, where a stored "nan" equals itself.
bool SameValues(const SettingValues& a, const SettingValues& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const auto& x, const auto& y) {
        if (x.first != y.first) return false;
        const float* fx = std::get_if<float>(&x.second);
        const float* fy = std::get_if<float>(&y.second);
        if (fx && fy && std::isnan(*fx) && std::isnan(*fy)) return true;
        return x.second == y.second;
    });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> problems;
    const auto parsed = ParseSettingsText(input, problems);
    if (!parsed) {
        if (problems.empty()) Fail("a rejected settings file gave no reason", input);
        return 0;
    }

    const std::string written = FormatSettingsText(parsed->values, parsed->unreadable);
    std::vector<std::string> rereadProblems;
    const auto reread = ParseSettingsText(written, rereadProblems);
    if (!reread) Fail("a written settings file was rejected", written);
    if (reread->dropped != 0) Fail("a written settings file drops entries", written);
    if (!SameValues(reread->values, parsed->values)) Fail("a written settings file reads to other values", input);
    if (reread->unreadable != parsed->unreadable) Fail("a written settings file lost a kept entry", input);
    if (FormatSettingsText(reread->values, reread->unreadable) != written)
        Fail("writing a read settings file changed it", written);
    return 0;
}
