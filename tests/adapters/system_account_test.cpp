/*
 * Checks in a table how a display name is picked from an account's comment field and login name.
 */
#include "adapters/system_account.h"

#include <gtest/gtest.h>

#include <vector>

namespace vortello {
namespace {

TEST(SystemAccountTest, TheNameIsTheFullNameElseTheLoginElsePlayer) {
    struct Case {
        const char* comment;
        const char* login;
        const char* name;
    };
    // The full name is the comment up to its first comma. If that part is empty or the comment is
    // null, the login is used, and "Player" if that is empty or null as well.
    const std::vector<Case> cases = {
        {"Ada Lovelace,Room 1,555-1234,,", "ada", "Ada Lovelace"},
        {"Ada Lovelace", "ada", "Ada Lovelace"},
        {",Room 1,555-1234", "ada", "ada"},  // the full name left out
        {"", "ada", "ada"},
        {nullptr, "ada", "ada"},
        {"", "", "Player"},
        {nullptr, nullptr, "Player"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.comment ? c.comment : "(none)") + " / " + (c.login ? c.login : "(none)"));
        EXPECT_EQ(AccountDisplayName(c.comment, c.login), c.name);
    }
}

}  // namespace
}  // namespace vortello
