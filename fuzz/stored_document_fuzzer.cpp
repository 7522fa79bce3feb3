// libFuzzer entry for the readers of stored documents: the quick reader of plain bodies, the JSON
// library's reading of any other body, the timestamp text and the seed file. Whatever the quick
// reader accepts, the JSON library must read to the very same fields, and writing those fields must
// give a body the quick reader reads back unchanged; a read of some fields keeps those of the full read.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "documents/document_json.h"

namespace {

using namespace vortello;

[[noreturn]] void Fail(const char* what, std::string_view text) {
    std::fprintf(stderr, "stored_document_fuzzer: %s: \"%.*s\"\n", what, static_cast<int>(text.size()),
                 text.data());
    std::abort();
}

// Reading only some fields (every other one, and one the body lacks) keeps exactly those of a full read.
void CheckSomeFields(std::string_view text, const DocumentFields& all) {
    std::vector<std::string> only{"\x01missing"};
    DocumentFields expected;
    bool take = true;
    for (const auto& [name, value] : all) {
        if (take) {
            only.push_back(name);
            expected.emplace(name, value);
        }
        take = !take;
    }
    if (ReadPlainFields(text, only) != expected) Fail("a read of some fields differs from the full read", text);
}

void CheckQuickReader(std::string_view text) {
    std::optional<DocumentFields> quick = ReadPlainFields(text);
    if (!quick) return;
    const DocumentJson tree = DocumentJson::parse(text, nullptr, false);
    if (tree.is_discarded() || !tree.is_object()) Fail("the quick reader took what is no JSON object", text);
    std::vector<std::string> problems;
    if (FieldsFromJson(tree, problems) != *quick || !problems.empty()) {
        Fail("the quick reader and the JSON library read different fields", text);
    }
    std::string problem;
    std::optional<std::string> written = FieldsToJsonText(*quick, problem);
    if (!written || ReadPlainFields(*written) != quick) Fail("fields read do not write back the same", text);
    CheckSomeFields(text, *quick);
}

void CheckTimestamp(std::string_view text) {
    std::optional<Timestamp> time = ParseTimestamp(text);
    if (!time) return;
    const std::string formatted = FormatTimestamp(*time);
    const std::string expected = text.size() == 23 ? std::string(text) : std::string(text) + ".000";
    if (formatted != expected) Fail("a time does not format back to its text", text);
}

// Any tree the library reads, every value of it read and compared with every other, must not crash.
void CheckAnyBody(std::string_view text) {
    const DocumentJson tree = DocumentJson::parse(text, nullptr, false);
    if (tree.is_discarded() || !tree.is_object()) return;
    std::vector<std::string> problems;
    (void)FieldsFromJson(tree, problems);
    for (const auto& left : tree) {
        for (const auto& right : tree) {
            if ((CompareStored(&left, &right) == 0) != (CompareStored(&right, &left) == 0)) {
                Fail("stored values compare unequal one way only", text);
            }
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    CheckQuickReader(text);
    CheckTimestamp(text);
    CheckAnyBody(text);
    std::string problem;
    (void)ParseSeed(text, problem);
    return 0;
}
