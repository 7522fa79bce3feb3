// libFuzzer entry for the deployment settings check. An input is a list of "NAME=VALUE" lines, applied
// together. Each entry is either stored exactly as given or refused with the old value kept and an error
// line that never repeats the value (most of them are secrets); the save key stays 32 bytes. The names
// and values come from the check's own list, so every setting is covered as soon as it is added.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "progress/configuration.h"

namespace {

using namespace vortello;
using C = Configuration;

[[noreturn]] void Fail(const char* what, const std::string& name, const std::string& value) {
    std::fprintf(stderr, "deployment_settings_fuzzer: %s: %s = \"%s\"\n", what, name.c_str(), value.c_str());
    std::abort();
}

std::map<std::string, std::string> ReadEntries(std::string_view text) {
    std::map<std::string, std::string> entries;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        const std::size_t equals = line.find('=');
        if (equals != std::string_view::npos) {
            entries[std::string(line.substr(0, equals))] = std::string(line.substr(equals + 1));
        }
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    }
    return entries;
}

// The one error line a refused entry may give: every setting refuses a lone line break, so this
// line cannot hold any part of a real value.
std::string ErrorWithoutValue(const std::string& name) {
    std::vector<std::string> errors;
    C::ApplyDeploymentSettings({{name, "\n"}}, &errors);
    if (errors.size() != 1) Fail("a line break was not refused exactly once", name, "\\n");
    return errors[0];
}

// Every error line is the value-free line of its setting. One that is not, and holds an entry's
// value, shows a value that may be a secret.
void ExpectNoValueRepeated(const std::map<std::string, std::string>& entries,
                           const std::map<std::string, std::string>& valueFree,
                           const std::vector<std::string>& errors) {
    for (const std::string& error : errors) {
        const bool fixed = std::any_of(valueFree.begin(), valueFree.end(),
                                       [&error](const auto& line) { return line.second == error; });
        if (fixed) continue;
        for (const auto& [name, value] : entries)
            if (!value.empty() && error.find(value) != std::string::npos)
                Fail("a refused value is repeated in an error", name, value);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::map<std::string, std::string> defaults = C::DeploymentSettingValues();
    if (!C::ApplyDeploymentSettings(defaults, nullptr)) Fail("the defaults were refused", "", "");

    const auto entries = ReadEntries(std::string_view(reinterpret_cast<const char*>(data), size));
    std::vector<std::string> errors;
    const bool allApplied = C::ApplyDeploymentSettings(entries, &errors);
    if (allApplied != errors.empty()) Fail("the result disagrees with the errors", "", "");
    const auto after = C::DeploymentSettingValues();

    std::map<std::string, std::string> valueFree;
    for (const auto& entry : entries) valueFree[entry.first] = ErrorWithoutValue(entry.first);
    ExpectNoValueRepeated(entries, valueFree, errors);

    std::size_t refused = 0;
    for (const auto& [name, value] : entries) {
        const bool wasRefused = std::find(errors.begin(), errors.end(), valueFree.at(name)) != errors.end();
        const auto known = after.find(name);
        if (!wasRefused) {
            if (known == after.end()) Fail("an unknown name was accepted", name, value);
            // The vector byte is stored as a number; "0x5a" and "90" are one value.
            if (name != "SAVE_IV_BYTE" && known->second != value) Fail("an accepted value was not stored", name, value);
            continue;
        }
        ++refused;
        if (known != after.end() && known->second != defaults.at(name)) Fail("a refused value changed the setting", name, value);
    }
    if (refused != errors.size()) Fail("errors do not match the refused entries", "", "");
    if (C::SaveEncryptionKey().size() != 32) Fail("the save key is not 32 bytes", "", "");
    return 0;
}
