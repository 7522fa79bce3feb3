/*
 * Reads deployment settings from a JSON file into a map of texts, and separately checks such a map
 * against the configuration. Reading loads the whole file and passes it to the parser, which stops
 * at the first error and returns either values or a message. Parsing checks only the shape of the
 * data; whether a setting is acceptable is found by DeploymentProblems.
 */
#include "game/deployment_file.h"

#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

#include "engine/world_scope.h"
#include "progress/configuration.h"

namespace vortello::game {

namespace {

// Where a parse stopped, as line and column; the text itself is never shown.
std::string Position(const std::string& text, std::size_t byte) {
    std::size_t line = 1;
    std::size_t column = 1;
    for (std::size_t i = 0; i + 1 < byte && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

std::optional<std::string> SettingText(const nlohmann::json& value) {
    if (value.is_string()) return value.get<std::string>();
    // Tested before the signed case, which also accepts unsigned numbers: 18446744073709551615
    // read as signed would turn into -1.
    if (value.is_number_unsigned()) return std::to_string(value.get<std::uint64_t>());
    if (value.is_number_integer()) return std::to_string(value.get<std::int64_t>());
    // Booleans, null, nested values and reals end here, even 1.0.
    return std::nullopt;
}

}  // namespace

DeploymentFile ParseDeploymentText(const std::string& text, const std::string& shownName) {
    nlohmann::json json;
    try {
        json = nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& error) {
        return {std::nullopt, "the deployment file " + shownName + " is not valid JSON at " +
                                  Position(text, error.byte)};
    } catch (const nlohmann::json::out_of_range&) {
        // A number beyond what JSON numbers can hold here (1e400) ends the parse without a position.
        return {std::nullopt, "the deployment file " + shownName + " holds a number out of range"};
    }
    if (!json.is_object())
        return {std::nullopt, "the deployment file " + shownName + " must hold one JSON object, name to value"};
    DeploymentValues values;
    for (const auto& [name, value] : json.items()) {
        const auto setting = SettingText(value);
        if (!setting)
            return {std::nullopt, "the deployment file " + shownName + ": " + name +
                                      ": the value must be text or a whole number"};
        values[name] = *setting;
    }
    // An empty object is a success with no settings, so callers must test `values`, not whether
    // the map is empty.
    return {values, ""};
}

DeploymentFile ReadDeploymentFile(const std::filesystem::path& file) {
    const std::string shown = "\"" + file.string() + "\"";
    std::error_code ignored;
    // Tested first because some systems let a folder be opened like a file. If the test itself
    // fails, the open below reports the problem.
    if (std::filesystem::is_directory(file, ignored))
        return {std::nullopt, "the deployment file " + shown + " is a folder, not a file"};
    std::ifstream in(file, std::ios::binary);
    if (!in) return {std::nullopt, "cannot read the deployment file " + shown};
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return ParseDeploymentText(text, shown);
}

std::vector<std::string> DeploymentProblems(const DeploymentValues& values) {
    engine::WorldScope& previous = engine::WorldScope::Current();
    std::vector<std::string> problems;
    engine::WorldScope scratch;
    scratch.MakeCurrent();
    Configuration::ApplyDeploymentSettings(values, &problems);
    // The caller's world becomes current again before `scratch` is destroyed at the end of the
    // function.
    previous.MakeCurrent();
    return problems;
}

}  // namespace vortello::game
