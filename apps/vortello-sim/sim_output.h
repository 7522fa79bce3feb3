#pragma once

#include <cstdio>
#include <optional>
#include <string>

#include "game/field_json.h"

namespace vortello::sim {

// Writes the simulator's results, as text lines or as one JSON object per line. Text goes out
// escaped (see Printable), so no script or game text reaches the terminal raw.
class SimOutput {
public:
    SimOutput(std::FILE* out, std::FILE* errors, bool json) : out_(out), errors_(errors), json_(json) {}

    bool Json() const { return json_; }
    void Line(const std::string& text) const;
    void Object(const game::OrderedJson& object) const;
    // Text mode writes the line; JSON mode writes the object.
    void Either(const std::string& text, const game::OrderedJson& object) const;
    // Text mode writes "vortello-sim: MESSAGE" to the error stream; JSON mode writes
    // {"error": MESSAGE, "line": N} to the results like any other object.
    void Error(const std::string& message, std::optional<int> line = std::nullopt) const;

private:
    static void Write(std::FILE* stream, const std::string& text);

    std::FILE* out_;
    std::FILE* errors_;
    bool json_;
};

}  // namespace vortello::sim
