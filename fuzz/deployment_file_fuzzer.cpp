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

// Messages are fixed words and setting names; a value holding a byte outside printable ASCII can
// only be in one by being repeated, once the names are taken out.
bool HasUnusualByte(const std::string& value) {
    return std::any_of(value.begin(), value.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte > 0x7e;
    });
}

// The stretches of the message outside every place any name stands, each on its own. Names are cut
// out all at once: taken out one by one, a short name inside a longer one would leave the rest of
// the longer one behind, looking like a repeated value.
std::vector<std::string> WordsBetweenNames(const std::string& message, const game::DeploymentValues& values) {
    std::vector<bool> inName(message.size(), false);
    for (const auto& entry : values) {
        const std::string& name = entry.first;
        if (name.empty()) continue;
        for (std::size_t at = message.find(name); at != std::string::npos; at = message.find(name, at + 1))
            std::fill_n(inName.begin() + static_cast<std::ptrdiff_t>(at), name.size(), true);
    }
    std::vector<std::string> words(1);
    for (std::size_t i = 0; i < message.size(); ++i) {
        if (!inName[i]) {
            words.back() += message[i];
        } else if (!words.back().empty()) {
            words.emplace_back();
        }
    }
    return words;
}

void ExpectNoValueIn(const game::DeploymentValues& values, const std::string& message, const std::string& input) {
    const std::vector<std::string> words = WordsBetweenNames(message, values);
    for (const auto& [name, value] : values) {
        if (!HasUnusualByte(value)) continue;
        for (const std::string& stretch : words)
            if (stretch.find(value) != std::string::npos) Fail("a message repeats a setting's value", input);
    }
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
