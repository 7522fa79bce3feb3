#pragma once

// JSON text from outside the program (an operator's command line or file, a script line): read with
// its nesting bounded, so that nothing recursive (printing, copying, comparing a value) can run out of
// stack on it, and with a number beyond the range of a double refused rather than thrown.

#include <optional>
#include <string>
#include <string_view>

#include "documents/document_json.h"

namespace vortello {

// Documents nest two levels ({"field": {"$time": ...}}) and a seed file four; this leaves room for
// any honest text and keeps recursion over what is read shallow.
inline constexpr int kMaxJsonNesting = 64;

struct BoundedJson {
    std::optional<DocumentJson> json;
    // When json is empty, why: the parser's own words with line and column, the nesting, or the number.
    std::string problem;
    bool malformed = false;  // no JSON at all, as opposed to JSON nested too deeply or a number too large
};

BoundedJson ReadBoundedJson(std::string_view text);

// Whether the value nests at most `levels` deep (a scalar: 0); looks no deeper than that, so it is
// safe on a tree of any depth. For either kind of nlohmann tree (ordered or not).
template <class Json>
bool NestsWithin(const Json& json, int levels) {
    if (!json.is_structured()) return true;
    if (levels == 0) return false;
    for (const Json& item : json) {
        if (!NestsWithin(item, levels - 1)) return false;
    }
    return true;
}

}  // namespace vortello
