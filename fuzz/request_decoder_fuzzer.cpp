// libFuzzer entry for the server's request decoder. Any body reads without a crash or an exception;
// a body read either has a problem named or a JSON object of the known keys; fields read write back
// to JSON that reads to the same fields; a query read keeps every condition and order key.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "request_decoder.h"

namespace {

using namespace vortello;
using namespace vortello::server;

[[noreturn]] void Fail(const char* what, std::string_view text) {
    std::fprintf(stderr, "request_decoder_fuzzer: %s: \"%.*s\"\n", what, static_cast<int>(text.size()), text.data());
    std::abort();
}

void CheckFields(const DocumentJson& json, std::string_view text) {
    std::string problem;
    const std::optional<DocumentFields> fields = FieldsOf(json, problem);
    if (!fields) {
        if (problem.empty()) Fail("fields refused without a reason", text);
        return;
    }
    DocumentJson written = DocumentJson::object();
    for (const auto& [name, value] : *fields) written[name] = ValueToJson(value);
    std::string again;
    if (FieldsOf(written, again) != fields) Fail("fields written back read differently", text);
}

void CheckQuery(const DocumentJson& json, std::string_view text) {
    std::string problem;
    const std::optional<DocumentQuery> query = QueryOf(json, problem);
    if (!query) {
        if (problem.empty()) Fail("a query refused without a reason", text);
        return;
    }
    const auto count = [&](const char* key) { return json.contains(key) ? json.at(key).size() : 0; };
    if (query->conditions.size() != count("conditions") || query->order.size() != count("order") ||
        query->fields.size() != count("fields")) {
        Fail("a query read lost a part", text);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const Body document = ReadBody(text, {"fields"});
    if (document.json.has_value() == !document.problem.empty()) Fail("a body is neither read nor refused", text);
    if (document.json) {
        if (!document.json->is_object()) Fail("a body read is no object", text);
        if (document.json->contains("fields")) CheckFields(document.json->at("fields"), text);
    }
    const Body query = ReadBody(text, {"collection", "conditions", "order", "fields"});
    if (query.json) CheckQuery(*query.json, text);
    const Body present = ReadBody(text, {"player", "coins", "gems", "confirmationNumber"});
    if (present.json) {
        for (const char* key : {"coins", "gems", "confirmationNumber"}) {
            const std::optional<int> amount = NumberAt(*present.json, key, 0, 1000, 0);
            if (amount && (*amount < 0 || *amount > 1000)) Fail("a number read beyond its range", text);
        }
        (void)TextAt(*present.json, "player");
    }
    return 0;
}
