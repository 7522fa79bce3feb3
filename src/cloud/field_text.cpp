/*
 * Turns one stored document field into text by visiting the variant that holds its value.
 */
#include "cloud/field_text.h"

#include <variant>

#include "platform/date_text.h"

namespace vortello {

std::string TextOf(const Document& document, const std::string& field) {
    const auto found = document.fields.find(field);
    // A stored empty text gives the same result, so a caller cannot tell it from a missing field.
    if (found == document.fields.end()) return "";
    struct Text {
        std::string operator()(const std::string& text) const { return text; }
        std::string operator()(std::int32_t number) const { return std::to_string(number); }
        std::string operator()(bool flag) const { return flag ? "True" : "False"; }
        std::string operator()(Timestamp time) const { return FormatDateText(time); }
    };
    return std::visit(Text{}, found->second);
}

}  // namespace vortello
