#pragma once

#include <string>
#include <string_view>

namespace vortello {

enum class LogLevel { Info, Warning, Error };

// The platform's debug log. Lines are written whole ("App: WallManager: Level: 3"); never shown to players.
// Any thread may write (background work logs from its worker).
class Log {
public:
    virtual ~Log() = default;
    virtual void Write(LogLevel level, std::string_view line) = 0;

    void Info(std::string_view line) { Write(LogLevel::Info, line); }
    void Warning(std::string_view line) { Write(LogLevel::Warning, line); }
    void Error(std::string_view line) { Write(LogLevel::Error, line); }
};

}  // namespace vortello
