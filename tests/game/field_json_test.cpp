/*
 * Holds the JSON field reader to its limits on depth, stray bytes and number range, and the writer
 * to valid output.
 */
#include "game/field_json.h"

#include <gtest/gtest.h>

#include <string>

namespace vortello::game {
namespace {

using engine::FieldValue;

TEST(ValueReaderTest, RefusesWhatItCannotHoldSafely) {
    // 64 nested arrays are accepted and 65 refused; 200000 must fail just as cleanly.
    EXPECT_TRUE(ParseFieldValue(std::string(64, '[') + std::string(64, ']')).has_value());
    EXPECT_FALSE(ParseFieldValue(std::string(65, '[') + std::string(65, ']')).has_value());
    EXPECT_FALSE(ParseFieldValue(std::string(200000, '[') + std::string(200000, ']')).has_value());
    EXPECT_FALSE(ParseFieldValue(std::string("1\0junk", 6)).has_value()) << "a NUL does not end the text";
    EXPECT_FALSE(ParseFieldValue("\"\xff\"").has_value()) << "strings must be UTF-8";
    EXPECT_EQ(*ParseFieldValue("9223372036854775807"), FieldValue(std::int64_t{9223372036854775807}));
    EXPECT_EQ(*ParseFieldValue("18446744073709551615"), FieldValue(18446744073709551615.0))
        << "past the signed range a whole number is kept as a real, not wrapped";
    // The bytes e2 82 start a three-byte character that lacks its end; the writer puts U+FFFD (ef
    // bf bd) there.
    EXPECT_EQ(ToJsonText(FieldValue(std::string("cut \xe2\x82"))), "\"cut \xef\xbf\xbd\"");
}

}  // namespace
}  // namespace vortello::game
