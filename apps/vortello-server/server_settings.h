#pragma once

#include <chrono>
#include <map>
#include <optional>
#include <string>

namespace vortello::server {

// What the server is started with. Read from the settings file (lines "NAME=value", "#" comments)
// and then the environment, which wins. No secret has a default: a missing one stops the start.
struct ServerSettings {
    std::string host = "127.0.0.1";
    int port = 8080;
    std::string database;         // VORTELLO_DATABASE: a libpq connection string
    int connections = 8;          // VORTELLO_DATABASE_CONNECTIONS
    std::string operatorKey;      // VORTELLO_OPERATOR_KEY: the operator tool's credential
    std::string identityKey;      // VORTELLO_IDENTITY_KEY: signs the session tokens
    std::chrono::seconds sessionLifetime{3600};  // VORTELLO_SESSION_SECONDS
    // VORTELLO_GAME_VARIABLES: the "android" value of the game-variables record, the deployment's
    // GAME_SAVE_NAME; every player may read that record.
    std::string gameVariables = "VortelloGameVars";
};

// The settings, or why they cannot be used (naming the setting, never its value).
struct SettingsRead {
    std::optional<ServerSettings> settings;
    std::string problem;
};

// `file` may be empty (environment only). `environment` is the process's, by name.
SettingsRead ReadServerSettings(const std::string& file, const std::map<std::string, std::string>& environment);

inline constexpr const char* kSettingsHelp = R"(Settings (file lines NAME=value; the environment overrides the file):
  VORTELLO_LISTEN                 address and port to listen on (default 127.0.0.1:8080)
  VORTELLO_DATABASE               PostgreSQL connection string (required)
  VORTELLO_DATABASE_CONNECTIONS   connections in the pool (default 8)
  VORTELLO_OPERATOR_KEY           the operator's credential, 16 characters or more (required)
  VORTELLO_IDENTITY_KEY           the key that signs session tokens, 32 characters or more (required)
  VORTELLO_SESSION_SECONDS        how long a session token holds (default 3600)
  VORTELLO_GAME_VARIABLES         the game-variables record's "android" value (default VortelloGameVars)
)";

}  // namespace vortello::server
