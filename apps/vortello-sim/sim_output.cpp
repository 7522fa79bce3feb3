#include "sim_output.h"

namespace vortello::sim {

void SimOutput::Line(const std::string& text) const {
    std::fputs(text.c_str(), out_);
    std::fputc('\n', out_);
    std::fflush(out_);
}

void SimOutput::Object(const game::OrderedJson& object) const { Line(object.dump()); }

void SimOutput::Either(const std::string& text, const game::OrderedJson& object) const {
    if (json_)
        Object(object);
    else
        Line(text);
}

}  // namespace vortello::sim
