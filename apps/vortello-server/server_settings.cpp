/*
 * Builds the server's settings in steps: the file's lines fill a map by name, environment
 * variables that begin with VORTELLO_ are laid over it, and the merged values are then checked.
 * The first problem ends the read and is returned as text, with no settings. Optional names absent
 * from the map keep the struct's defaults.
 */
#include "server_settings.h"

#include <charconv>
#include <fstream>
#include <string_view>

namespace vortello::server {

namespace {

constexpr std::size_t kMinOperatorKey = 16;
constexpr std::size_t kMinIdentityKey = 32;

std::string Trimmed(std::string_view text) {
    // The carriage return is trimmed too, so a file with CRLF line ends reads the same.
    const std::size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return "";
    const std::size_t last = text.find_last_not_of(" \t\r");
    return std::string(text.substr(first, last - first + 1));
}

std::optional<int> Whole(const std::string& text, int low, int high) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character it cannot use, so the end check is what refuses
    // "80x"; empty text is already an error.
    if (error != std::errc{} || end != text.data() + text.size() || value < low || value > high) return std::nullopt;
    return value;
}

}  // namespace

SettingsRead ReadServerSettings(const std::string& file, const std::map<std::string, std::string>& environment) {
    std::map<std::string, std::string> values;
    if (!file.empty()) {
        std::ifstream in(file);
        if (!in) return {std::nullopt, "cannot read the settings file " + file};
        std::string line;
        for (int number = 1; std::getline(in, line); ++number) {
            const std::string text = Trimmed(line);
            if (text.empty() || text[0] == '#') continue;
            // Only the first equals sign splits the line: "A=b=c" gives A the value "b=c", which a
            // connection string with its own equals signs needs.
            const std::size_t equals = text.find('=');
            if (equals == std::string::npos) {
                return {std::nullopt, file + ":" + std::to_string(number) + ": not a NAME=value line"};
            }
            // A name given twice keeps its later value.
            values[Trimmed(text.substr(0, equals))] = Trimmed(text.substr(equals + 1));
        }
    }
    for (const auto& [name, value] : environment) {
        // Environment values are taken untrimmed, and an empty one still replaces the file's.
        if (name.rfind("VORTELLO_", 0) == 0) values[name] = value;
    }

    ServerSettings settings;
    if (auto listen = values.find("VORTELLO_LISTEN"); listen != values.end()) {
        const std::size_t colon = listen->second.rfind(':');
        const std::optional<int> port =
            colon == std::string::npos ? std::nullopt : Whole(listen->second.substr(colon + 1), 0, 65535);
        if (!port || colon == 0) return {std::nullopt, "VORTELLO_LISTEN must be host:port"};
        settings.host = listen->second.substr(0, colon);
        settings.port = *port;
    }
    if (auto connections = values.find("VORTELLO_DATABASE_CONNECTIONS"); connections != values.end()) {
        const std::optional<int> count = Whole(connections->second, 1, 256);
        if (!count) return {std::nullopt, "VORTELLO_DATABASE_CONNECTIONS must be a whole number from 1 to 256"};
        settings.connections = *count;
    }
    if (auto lifetime = values.find("VORTELLO_SESSION_SECONDS"); lifetime != values.end()) {
        const std::optional<int> seconds = Whole(lifetime->second, 1, 30 * 24 * 3600);
        if (!seconds) return {std::nullopt, "VORTELLO_SESSION_SECONDS must be a whole number of seconds, at most 30 days"};
        settings.sessionLifetime = std::chrono::seconds(*seconds);
    }
    if (auto name = values.find("VORTELLO_GAME_VARIABLES"); name != values.end()) {
        if (name->second.empty()) return {std::nullopt, "VORTELLO_GAME_VARIABLES must not be empty"};
        settings.gameVariables = name->second;
    }
    // Indexing the map yields an empty string for an absent name, so the checks below treat unset
    // and empty alike.
    settings.database = values["VORTELLO_DATABASE"];
    settings.operatorKey = values["VORTELLO_OPERATOR_KEY"];
    settings.identityKey = values["VORTELLO_IDENTITY_KEY"];
    if (settings.database.empty()) return {std::nullopt, "VORTELLO_DATABASE is not set"};
    if (settings.operatorKey.size() < kMinOperatorKey) {
        return {std::nullopt, "VORTELLO_OPERATOR_KEY is not set or shorter than 16 characters"};
    }
    if (settings.identityKey.size() < kMinIdentityKey) {
        return {std::nullopt, "VORTELLO_IDENTITY_KEY is not set or shorter than 32 characters"};
    }
    return {settings, ""};
}

}  // namespace vortello::server
