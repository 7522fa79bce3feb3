// libFuzzer entry for the operator tool's import reader: a file in the seed file's form, read all or
// nothing. What it takes, exported in that form, imports again as the same documents in the same
// order; what it refuses, it says why.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <variant>
#include <vector>

#include "strict_json.h"

namespace {

using namespace vortello;
using namespace vortello::cloudtool;

using Documents = std::vector<SeedDocument>;

[[noreturn]] void Fail(const char* what, const std::string& text) {
    std::fprintf(stderr, "cloud_import_fuzzer: %s\n%s\n", what, text.c_str());
    std::abort();
}

// As the tool's export writes them.
std::string Exported(const Documents& documents) {
    DocumentJson seed = DocumentJson::object();
    for (const SeedDocument& document : documents) {
        DocumentJson& members = seed[document.path.collection];
        if (members.is_null()) members = DocumentJson::object();
        members[document.path.id] = FieldsJson(document.fields);
    }
    return Printed(seed);
}

bool Same(const Documents& left, const Documents& right) {
    if (left.size() != right.size()) return false;
    for (std::size_t i = 0; i < left.size(); ++i) {
        if (left[i].path != right[i].path || left[i].fields != right[i].fields) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const Parsed<Documents> parsed = ParseSeedFile(text);
    if (const auto* problem = std::get_if<std::string>(&parsed)) {
        if (problem->empty()) Fail("a refused file gave no reason", text);
        return 0;
    }
    const Documents& documents = std::get<Documents>(parsed);
    const std::string exported = Exported(documents);
    const Parsed<Documents> again = ParseSeedFile(exported);
    const auto* back = std::get_if<Documents>(&again);
    if (back == nullptr) Fail("an export of what was imported is refused", text);
    if (!Same(*back, documents)) Fail("an export of what was imported imports differently", text);
    return 0;
}
