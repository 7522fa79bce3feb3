// libFuzzer entry for the deployment settings check. An input is a list of "NAME=VALUE" lines, applied
// together. Each entry is either stored exactly as given or refused with the old value kept and an error
// line that never repeats the value (most of them are secrets); the save key stays 32 bytes.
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

// The text settings of this world's deployment, by name.
std::map<std::string, std::string*> TextSettings() {
    DeploymentSettings& d = C::Deployment();
    return {
        {"GAME_SAVE_NAME", &d.GAME_SAVE_NAME},
        {"GAME_KEY", &d.GAME_KEY},
        {"APP_OWNER_ID_IOS", &d.APP_OWNER_ID_IOS},
        {"AD_MOB_REWARDED_ID", &d.AD_MOB_REWARDED_ID},
        {"AD_MOB_REWARDED_MENU_ID", &d.AD_MOB_REWARDED_MENU_ID},
        {"AD_MOB_BANNER_ID", &d.AD_MOB_BANNER_ID},
        {"AD_MOB_REWARDED_TEST_ID", &d.AD_MOB_REWARDED_TEST_ID},
        {"AD_MOB_REWARDED_MENU_TEST_ID", &d.AD_MOB_REWARDED_MENU_TEST_ID},
        {"AD_MOB_BANNER_TEST_ID", &d.AD_MOB_BANNER_TEST_ID},
        {"UNITY_ADS_GAME_ID", &d.UNITY_ADS_GAME_ID},
        {"UNITY_ADS_REWARDED_ID", &d.UNITY_ADS_REWARDED_ID},
        {"UNITY_ADS_BANNER_ID", &d.UNITY_ADS_BANNER_ID},
        {"UNITY_ADS_REWARDED_MENU_ID", &d.UNITY_ADS_REWARDED_MENU_ID},
        {"CONNECTIVITY_PROBE_ADDRESS", &d.CONNECTIVITY_PROBE_ADDRESS},
        {"PARTNER_SHOP_NAME", &d.PARTNER_SHOP_NAME}};
}

std::map<std::string, std::string> CurrentValues() {
    std::map<std::string, std::string> values;
    for (const auto& [name, target] : TextSettings()) values[name] = *target;
    values["SAVE_IV_BYTE"] = std::to_string(C::Deployment().SAVE_IV_BYTE);
    return values;
}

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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::map<std::string, std::string> defaults = CurrentValues();
    static const std::uint8_t defaultIvByte = C::Deployment().SAVE_IV_BYTE;
    std::map<std::string, std::string> texts = defaults;
    texts.erase("SAVE_IV_BYTE");
    if (!C::ApplyDeploymentSettings(texts, nullptr)) Fail("the defaults were refused", "", "");
    C::Deployment().SAVE_IV_BYTE = defaultIvByte;

    const auto entries = ReadEntries(std::string_view(reinterpret_cast<const char*>(data), size));
    std::vector<std::string> errors;
    const bool allApplied = C::ApplyDeploymentSettings(entries, &errors);
    if (allApplied != errors.empty()) Fail("the result disagrees with the errors", "", "");
    const auto after = CurrentValues();

    std::size_t refused = 0;
    for (const auto& [name, value] : entries) {
        const std::string error = ErrorWithoutValue(name);
        const bool wasRefused = std::find(errors.begin(), errors.end(), error) != errors.end();
        const auto known = after.find(name);
        if (!wasRefused) {
            if (known == after.end()) Fail("an unknown name was accepted", name, value);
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
