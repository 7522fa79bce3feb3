// A document's fields in one flat list, read and written as a map by name.
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "documents/document.h"

namespace vortello {
namespace {

using namespace std::string_literals;

// Keeps the order in which the fields are walked, so a test can check that order and not just
// which names are there.
std::vector<std::string> Names(const DocumentFields& fields) {
    std::vector<std::string> names;
    for (const auto& [name, value] : fields) names.push_back(name);
    return names;
}

TEST(DocumentFieldsTest, FieldsGoInNameOrderWhateverOrderTheyCameIn) {
    struct Case {
        const char* what;
        std::vector<std::string> added;
    };
    // In the last case each name begins the next, and the shorter sorts first: u, us, user.
    const std::vector<Case> cases = {
        {"in order", {"android", "save", "user"}},
        {"reversed", {"user", "save", "android"}},
        {"one in the middle last", {"android", "user", "save"}},
        {"a name that starts another", {"user", "us", "u"}},
    };
    for (const Case& c : cases) {
        DocumentFields fields;
        for (const std::string& name : c.added) EXPECT_TRUE(fields.emplace(name, name + "-value").second) << c.what;
        std::vector<std::string> sorted = c.added;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(Names(fields), sorted) << c.what;
        // Each value is made from its own name, so a value that came apart from its name while the
        // list was put in order would show here.
        for (const std::string& name : c.added) {
            const std::string* value = FieldAs<std::string>(fields, name);
            ASSERT_NE(value, nullptr) << c.what << ": " << name;
            EXPECT_EQ(*value, name + "-value") << c.what;
        }
        // Absent names are tried at both ends: "a" sorts before all the names in each case and
        // "zz" after them. "user2" begins with a stored name, so a match on the beginning alone
        // would wrongly find it.
        EXPECT_FALSE(fields.contains("a")) << c.what;
        EXPECT_FALSE(fields.contains("zz")) << c.what;
        EXPECT_FALSE(fields.contains("user2")) << c.what;
    }
}

TEST(DocumentFieldsTest, ANameGivenTwiceKeepsItsFirstValueUnlessAssigned) {
    // Score comes twice, so two fields remain out of three and the 5 stays, not the 9. A later
    // emplace of 7 is refused in the same way.
    DocumentFields fields{{"score", std::int32_t{5}}, {"date", "d"s}, {"score", std::int32_t{9}}};
    EXPECT_EQ(fields.size(), 2u);
    EXPECT_EQ(std::get<std::int32_t>(fields.at("score")), 5);
    EXPECT_FALSE(fields.emplace("score", std::int32_t{7}).second);
    EXPECT_EQ(std::get<std::int32_t>(fields.at("score")), 5);

    // False here means that the name was already there, not that nothing happened: score goes from
    // 5 to 7.
    EXPECT_FALSE(fields.insert_or_assign("score", std::int32_t{7}).second);
    // Assigning may change a field's type, here from text to a flag, and adds a name not there
    // yet, as with blocked. Reading with at adds nothing and throws for an unknown name.
    fields["date"] = true;
    fields["blocked"] = true;
    EXPECT_EQ(fields, (DocumentFields{{"blocked", true}, {"date", true}, {"score", std::int32_t{7}}}));
    EXPECT_THROW(fields.at("user"), std::out_of_range);
}

TEST(DocumentFieldsTest, ErasedFieldsAreGoneAndTheRestStillFound) {
    DocumentFields fields{{"a", "1"s}, {"b", "2"s}, {"c", "3"s}};
    // Erase returns how many fields went, so a second erase of the same name gives 0 and is no
    // error.
    EXPECT_EQ(fields.erase("b"), 1u);
    EXPECT_EQ(fields.erase("b"), 0u);
    EXPECT_EQ(Names(fields), (std::vector<std::string>{"a", "c"}));
    EXPECT_TRUE(fields.contains("c"));
    // Equal whatever order the fields came in, as a map is.
    EXPECT_EQ(fields, (DocumentFields{{"c", "3"s}, {"a", "1"s}}));
}

}  // namespace
}  // namespace vortello
