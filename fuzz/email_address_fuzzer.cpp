// libFuzzer entry for the bug form's address check. Any text is checked without a crash, and an
// address taken is one: a non-empty local part, "@", a non-empty domain, and no blank or line break
// outside a quoted local part.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "accounts/email_address.h"

namespace {

[[noreturn]] void Fail(const char* what, std::string_view text) {
    std::fprintf(stderr, "email_address_fuzzer: %s: \"%.*s\"\n", what, static_cast<int>(text.size()),
                 text.data());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (!vortello::IsValidEmailAddress(text)) return 0;
    const std::size_t at = text.rfind('@');
    if (at == std::string_view::npos || at == 0 || at + 1 == text.size())
        Fail("an address without its parts", text);
    const std::string_view domain = text.substr(at + 1);
    if (domain.find_first_of(" \t\r\n") != std::string_view::npos) Fail("a blank in the domain", text);
    if (text.front() != '"' && text.substr(0, at).find_first_of(" \t\r\n") != std::string_view::npos)
        Fail("a blank in an unquoted local part", text);
    return 0;
}
