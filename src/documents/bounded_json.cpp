#include "documents/bounded_json.h"

namespace vortello {

namespace {

// nlohmann's message without its "[json.exception.parse_error.101] " tag.
std::string WithoutTag(const std::string& message) {
    const std::size_t tagEnd = message.find("] ");
    return tagEnd == std::string::npos ? message : message.substr(tagEnd + 2);
}

// The number of "number overflow parsing '1e400'", cut short: its digits may run to any length.
std::string OverflowedNumber(const std::string& message) {
    constexpr std::size_t kShown = 32;
    const std::size_t open = message.find('\'');
    const std::size_t close = message.rfind('\'');
    if (open == std::string::npos || close <= open) return "a number";
    const std::string number = message.substr(open + 1, close - open - 1);
    return number.size() <= kShown ? number : number.substr(0, kShown) + "...";
}

}  // namespace

BoundedJson ReadBoundedJson(std::string_view text) {
    // nlohmann's parser and its tree's destructor keep their stacks on the heap, so the text is read
    // whole and only then measured, to a depth of no more than the limit. (Its parser callback could
    // stop at the limit, but it scans every object's members again as each one closes, which makes a
    // large import take minutes.)
    try {
        DocumentJson json = DocumentJson::parse(text);
        if (!NestsWithin(json, kMaxJsonNesting))
            return {std::nullopt, "JSON nested deeper than " + std::to_string(kMaxJsonNesting) + " levels"};
        return {std::move(json), ""};
    } catch (const DocumentJson::parse_error& error) {
        return {std::nullopt, WithoutTag(error.what()), true};
    } catch (const DocumentJson::out_of_range& error) {
        return {std::nullopt, "the number " + OverflowedNumber(error.what()) + " is beyond the range of numbers"};
    }
}

}  // namespace vortello
