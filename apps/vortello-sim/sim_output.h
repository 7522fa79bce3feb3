#pragma once

#include <cstdio>
#include <string>

#include "game/field_json.h"

namespace vortello::sim {

// Writes the simulator's results, as text lines or as one JSON object per line.
class SimOutput {
public:
    SimOutput(std::FILE* out, bool json) : out_(out), json_(json) {}

    bool Json() const { return json_; }
    void Line(const std::string& text) const;
    void Object(const game::OrderedJson& object) const;
    // Text mode writes the line; JSON mode writes the object.
    void Either(const std::string& text, const game::OrderedJson& object) const;

private:
    std::FILE* out_;
    bool json_;
};

}  // namespace vortello::sim
