#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace vortello::game {

using DeploymentValues = std::map<std::string, std::string>;

// A deployment file: one JSON object, setting name to value (text, or a whole number such as the
// vector byte). Messages name the file and the setting but never show a value: most are secrets.
struct DeploymentFile {
    std::optional<DeploymentValues> values;
    std::string error;
};
DeploymentFile ReadDeploymentFile(const std::filesystem::path& file);
DeploymentFile ParseDeploymentText(const std::string& text, const std::string& shownName);

// What Configuration::ApplyDeploymentSettings would refuse, one line per setting, checked in a
// world of its own so that no running game's settings change.
std::vector<std::string> DeploymentProblems(const DeploymentValues& values);

}  // namespace vortello::game
