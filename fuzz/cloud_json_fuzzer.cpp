// libFuzzer entry for the operator tool's JSON reader: the fields of put, merge and add, and the value
// of query --where. Whatever it takes, what the tool prints of it reads back as the same fields, so a
// get can always be put back; whatever it refuses, it says why.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <variant>

#include "strict_json.h"

namespace {

using namespace vortello;
using namespace vortello::cloudtool;

[[noreturn]] void Fail(const char* what, std::string_view text) {
    std::fprintf(stderr, "cloud_json_fuzzer: %s\n%.*s\n", what, static_cast<int>(text.size()), text.data());
    std::abort();
}

template <class T>
const T* Taken(const Parsed<T>& parsed, std::string_view text) {
    if (const auto* problem = std::get_if<std::string>(&parsed)) {
        if (problem->empty()) Fail("a refusal gave no reason", text);
        return nullptr;
    }
    return &std::get<T>(parsed);
}

void CheckFields(std::string_view text) {
    const Parsed<DocumentFields> parsed = ParseFields(text);
    const DocumentFields* fields = Taken(parsed, text);
    if (fields == nullptr) return;
    const std::string printed = Printed(FieldsJson(*fields));
    const Parsed<DocumentFields> again = ParseFields(printed);
    const DocumentFields* back = Taken(again, printed);
    if (back == nullptr || *back != *fields) Fail("printed fields do not read back the same", text);
}

void CheckValue(std::string_view text) {
    const Parsed<DocumentValue> parsed = ParseValue(text);
    const DocumentValue* value = Taken(parsed, text);
    if (value == nullptr) return;
    const std::string printed = Printed(ValueToJson(*value));
    const Parsed<DocumentValue> again = ParseValue(printed);
    const DocumentValue* back = Taken(again, printed);
    if (back == nullptr || *back != *value) Fail("a printed value does not read back the same", text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    CheckFields(text);
    CheckValue(text);
    return 0;
}
