// libFuzzer entry for the simulator's script values: the split of a `call` argument list into JSON
// values, and the JSON value reader behind `set`, `expect` and `call`. The whole input is read as one
// value, as `set` and `expect` read the rest of their line, and split as `call` splits its arguments.
// Every value read must write back to a text that reads as the same value, and compare equal to itself.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/inspector.h"
#include "game/field_json.h"
#include "script_runner.h"
#include "value_compare.h"

namespace {

using namespace vortello;

[[noreturn]] void Fail(const char* what, const std::string& text) {
    std::fprintf(stderr, "sim_values_fuzzer: %s\n%s\n", what, text.c_str());
    std::abort();
}

void CheckValue(const std::string& text) {
    const auto value = game::ParseFieldValue(text);
    if (!value) return;
    const std::string written = game::ToJsonText(*value);
    const auto reread = game::ParseFieldValue(written);
    if (!reread || !(*reread == *value)) Fail("a value does not read back from its own text", text);
    if (sim::Compare(*value, "==", *value) != true) Fail("a value is not equal to itself", text);
    if (sim::Compare(*value, "!=", *value) != false) Fail("a value differs from itself", text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    CheckValue(text);

    const auto values = sim::SplitJsonValues(text);
    if (!values) return 0;
    std::size_t searchFrom = 0;
    for (const std::string& value : *values) {
        // The pieces are the text's own words, in order, none of them empty.
        const std::size_t at = text.find(value, searchFrom);
        if (value.empty() || at == std::string::npos) Fail("a split piece is not part of the text", text);
        searchFrom = at + value.size();
        CheckValue(value);
    }
    return 0;
}
