/*
 * Sends each result as one line to a stream, either as escaped text or as dumped JSON according to
 * the mode set at construction, and flushes after each line so a reader at the other end of a pipe
 * gets it at once.
 */
#include "sim_output.h"

#include "printable_text.h"

namespace vortello::sim {

void SimOutput::Write(std::FILE* stream, const std::string& text) {
    // Written whole: a NUL inside must not cut the line.
    std::fwrite(text.data(), 1, text.size(), stream);
    std::fputc('\n', stream);
    std::fflush(stream);
}

void SimOutput::Line(const std::string& text) const {
    Write(out_, Printable(text));
}

void SimOutput::Object(const game::OrderedJson& object) const {
    Write(out_, game::DumpJson(object));
}

void SimOutput::Either(const std::string& text, const game::OrderedJson& object) const {
    if (json_)
        Object(object);
    else
        Line(text);
}

void SimOutput::Error(const std::string& message, std::optional<int> line) const {
    // Escaped before the mode is looked at, so the JSON error holds the printable form too.
    const std::string shown = Printable(message);
    if (!json_) {
        Write(errors_, "vortello-sim: " + shown);
        return;
    }
    game::OrderedJson object;
    object["error"] = shown;
    if (line) object["line"] = *line;
    Object(object);
}

}  // namespace vortello::sim
