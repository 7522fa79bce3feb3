// libFuzzer entry for the deployment file reader: the JSON text of deployment.json, then the check of
// every setting it names. Values are secrets, so no message about the file may repeat one.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/deployment_file.h"

namespace {

using namespace vortello;

[[noreturn]] void Fail(const char* what, const std::string& text) {
    std::fprintf(stderr, "deployment_file_fuzzer: %s\n%s\n", what, text.c_str());
    std::abort();
}

// Values long enough not to be part of a message's own words or of a setting's name.
bool CouldBeInAMessageByChance(const std::string& value) {
    return value.size() < 12 ||
           std::all_of(value.begin(), value.end(), [](char c) { return (c >= 'A' && c <= 'Z') || c == '_'; });
}

void ExpectNoValueIn(const game::DeploymentValues& values, const std::string& message, const std::string& input) {
    for (const auto& [name, value] : values)
        if (!CouldBeInAMessageByChance(value) && message.find(value) != std::string::npos)
            Fail("a message repeats a setting's value", input);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const game::DeploymentFile file = game::ParseDeploymentText(text, "deployment.json");
    if (!file.values) {
        if (file.error.empty()) Fail("a refused file gave no reason", text);
        return 0;
    }
    for (const std::string& problem : game::DeploymentProblems(*file.values)) ExpectNoValueIn(*file.values, problem, text);
    return 0;
}
