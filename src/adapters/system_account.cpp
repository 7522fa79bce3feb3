/*
 * Looks up the effective user's passwd entry and picks a display name from its text.
 */
#include "adapters/system_account.h"

#include <pwd.h>
#include <unistd.h>

#include <string_view>

namespace vortello {

std::string AccountDisplayName(const char* comment, const char* login) {
    if (comment != nullptr) {
        const std::string_view text(comment);
        // With no comma, find returns npos and the whole text is kept; ",Room 5" gives an empty
        // name, so the login is tried.
        const std::string_view fullName = text.substr(0, text.find(','));
        if (!fullName.empty()) return std::string(fullName);
    }
    if (login != nullptr && *login != '\0') return login;
    return "Player";
}

std::string SystemAccountName() {
    const passwd* account = getpwuid(geteuid());
    if (account == nullptr) return AccountDisplayName(nullptr, nullptr);
    return AccountDisplayName(account->pw_gecos, account->pw_name);
}

}  // namespace vortello
