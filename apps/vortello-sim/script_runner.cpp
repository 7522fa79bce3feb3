#include "script_runner.h"

#include <cmath>
#include <sstream>

#include "engine/ui_element.h"
#include "game/field_json.h"
#include "platform/date_text.h"
#include "value_compare.h"

namespace vortello::sim {

using engine::FieldValue;
using Json = game::OrderedJson;

namespace {

std::string Trim(const std::string& s) {
    const auto first = s.find_first_not_of(" \t\r");
    if (first == std::string::npos) return "";
    const auto last = s.find_last_not_of(" \t\r");
    return s.substr(first, last - first + 1);
}

std::optional<long long> ParseCount(const std::string& text) {
    try {
        std::size_t used = 0;
        const long long n = std::stoll(text, &used);
        if (used != text.size() || n < 0) return std::nullopt;
        return n;
    } catch (...) {
        return std::nullopt;
    }
}

std::optional<double> ParseSeconds(const std::string& text) {
    const auto parsed = game::ParseFieldValue(text);
    if (!parsed) return std::nullopt;
    const auto n = parsed->AsNumber();
    if (!n || *n < 0.0 || !std::isfinite(*n)) return std::nullopt;
    return n;
}

}  // namespace

std::optional<std::vector<std::string>> SplitJsonValues(const std::string& text) {
    std::vector<std::string> values;
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == ' ' || text[i] == '\t') {
            ++i;
            continue;
        }
        const std::size_t start = i;
        if (text[i] == '"') {
            ++i;
            while (i < text.size() && text[i] != '"') i += text[i] == '\\' ? 2 : 1;
            if (i >= text.size()) return std::nullopt;
            ++i;
        } else if (text[i] == '[' || text[i] == '{') {
            int depth = 0;
            bool inString = false;
            for (; i < text.size(); ++i) {
                const char c = text[i];
                if (inString) {
                    if (c == '\\') ++i;
                    else if (c == '"') inString = false;
                } else if (c == '"') {
                    inString = true;
                } else if (c == '[' || c == '{') {
                    ++depth;
                } else if ((c == ']' || c == '}') && --depth == 0) {
                    ++i;
                    break;
                }
            }
            if (depth != 0) return std::nullopt;
        } else {
            while (i < text.size() && text[i] != ' ' && text[i] != '\t') ++i;
        }
        values.push_back(text.substr(start, i - start));
    }
    return values;
}

ScriptRunner::ScriptRunner(game::GameRuntime& runtime, const SimOutput& output, Pilot* pilot)
    : runtime_(runtime),
      adapters_(runtime.AdaptersAs<game::TestAdapters>()),
      inspector_(runtime.Scene()), output_(output), pilot_(pilot) {
    logPrinted_ = adapters_.CapturedLog().Lines().size();
    eventsPrinted_ = adapters_.Analytics().Events().size();
}

ScriptRunner::Outcome ScriptRunner::Run(std::istream& script) {
    std::string line;
    int number = 0;
    while (std::getline(script, line)) {
        ++number;
        const std::string text = Trim(line);
        if (text.empty() || text[0] == '#') continue;
        const auto space = text.find_first_of(" \t");
        const std::string command = text.substr(0, space);
        const std::string rest = space == std::string::npos ? "" : Trim(text.substr(space + 1));
        if (auto failure = Execute(command, rest)) {
            error_ = "line " + std::to_string(number) + ": " + failure->message;
            return failure->outcome;
        }
    }
    return Outcome::Passed;
}

std::optional<ScriptRunner::Failure> ScriptRunner::Execute(const std::string& command, const std::string& rest) {
    const auto usage = [](std::string message) { return Failure{Outcome::ScriptError, std::move(message)}; };
    if (command == "now") {
        const auto time = ParseSimulatorTime(rest);
        if (!time) return usage("now needs YYYY-MM-DD HH:MM:SS, got '" + rest + "'");
        adapters_.SetDeviceTime(*time);
        return std::nullopt;
    }
    if (command == "frames") {
        const auto count = ParseCount(rest);
        if (!count) return usage("frames needs a whole number, got '" + rest + "'");
        for (long long i = 0; i < *count; ++i) RunFrame();
        return std::nullopt;
    }
    if (command == "wait") {
        const auto seconds = ParseSeconds(rest);
        if (!seconds) return usage("wait needs seconds, got '" + rest + "'");
        // Counted in frames so that a paused game (time scale 0) cannot make a script hang.
        const auto frames = static_cast<long long>(std::ceil(*seconds / game::GameRuntime::kFrameSeconds - 1e-9));
        for (long long i = 0; i < frames; ++i) RunFrame();
        return std::nullopt;
    }
    if (command == "tap") return Tap();
    if (command == "press") return Press(rest);
    if (command == "tree") {
        const auto lines = inspector_.Tree(rest);
        if (!rest.empty() && lines.empty()) return usage("no such object: " + rest);
        for (const auto& l : lines) output_.Either(l, Json{{"tree", l}});
        return std::nullopt;
    }
    if (command == "print") return Print(rest);
    if (command == "set") return Set(rest);
    if (command == "call") return Call(rest);
    if (command == "pilot") {
        if (rest != "on" && rest != "off") return usage("pilot needs on or off");
        if (rest == "on" && pilot_ == nullptr) return usage("no pilot in this runner");
        pilotOn_ = rest == "on";
        return std::nullopt;
    }
    if (command == "expect") return Expect(rest);
    if (command == "log") {
        PrintLog();
        return std::nullopt;
    }
    if (command == "events") {
        PrintEvents();
        return std::nullopt;
    }
    return usage("unknown command '" + command + "'");
}

void ScriptRunner::RunFrame() {
    if (pilotOn_ && pilot_ != nullptr) pilot_->BeforeFrame(runtime_);
    runtime_.Frame();
}

std::optional<ScriptRunner::Failure> ScriptRunner::Tap() {
    const auto point = runtime_.Scene().FreeTapPoint();
    if (!point) return Failure{Outcome::ScriptError, "no free place on the screen for a tap"};
    runtime_.Scene().Pointer().QueueTap(*point);
    RunFrame();
    return std::nullopt;
}

std::optional<ScriptRunner::Failure> ScriptRunner::Press(const std::string& path) {
    engine::GameObject* object = runtime_.Scene().Find(path);
    const bool isControl = object != nullptr && object->ActiveInHierarchy() && [&] {
        for (const auto* element : object->GetComponents<engine::UiElement>())
            if (element->raycastTarget && element->IsActiveAndEnabled()) return true;
        return false;
    }();
    if (!isControl) return Failure{Outcome::ScriptError, "no such control: " + path};
    runtime_.Scene().Pointer().QueuePress(*object);
    RunFrame();
    return std::nullopt;
}

std::optional<ScriptRunner::Failure> ScriptRunner::Print(const std::string& target) {
    const auto result = inspector_.Read(target);
    if (!result.value) return Failure{Outcome::ScriptError, result.error};
    Json object;
    object["print"] = target;
    object["value"] = game::ToJson(*result.value);
    output_.Either(target + " = " + game::ToJsonText(*result.value), object);
    return std::nullopt;
}

std::optional<ScriptRunner::Failure> ScriptRunner::Set(const std::string& rest) {
    const auto space = rest.find_first_of(" \t");
    if (space == std::string::npos) return Failure{Outcome::ScriptError, "set needs Component.field VALUE"};
    const std::string target = rest.substr(0, space);
    const auto value = game::ParseFieldValue(Trim(rest.substr(space + 1)));
    if (!value) return Failure{Outcome::ScriptError, "set: the value is not JSON"};
    const std::string error = inspector_.Write(target, *value);
    if (!error.empty()) return Failure{Outcome::ScriptError, error};
    return std::nullopt;
}

std::optional<ScriptRunner::Failure> ScriptRunner::Call(const std::string& rest) {
    const auto space = rest.find_first_of(" \t");
    const std::string target = rest.substr(0, space);
    engine::FieldArray arguments;
    if (space != std::string::npos) {
        const auto texts = SplitJsonValues(rest.substr(space + 1));
        if (!texts) return Failure{Outcome::ScriptError, "call: the arguments are not JSON values"};
        for (const auto& text : *texts) {
            const auto value = game::ParseFieldValue(text);
            if (!value) return Failure{Outcome::ScriptError, "call: not a JSON value: " + text};
            arguments.push_back(*value);
        }
    }
    const auto result = inspector_.Call(target, arguments);
    if (!result.error.empty()) return Failure{Outcome::ScriptError, result.error};
    if (result.value) {
        Json object;
        object["call"] = target;
        object["value"] = game::ToJson(*result.value);
        output_.Either(target + " = " + game::ToJsonText(*result.value), object);
    }
    return std::nullopt;
}

std::optional<ScriptRunner::Failure> ScriptRunner::Expect(const std::string& rest) {
    std::istringstream words(rest);
    std::vector<std::string> tokens;
    for (std::string w; words >> w;) tokens.push_back(w);
    // TARGET is one word, or "object PATH"; OP follows; VALUE is the rest of the line.
    const std::size_t opIndex = !tokens.empty() && tokens[0] == "object" ? 2 : 1;
    if (tokens.size() < opIndex + 2 || !IsComparisonOperator(tokens[opIndex]))
        return Failure{Outcome::ScriptError, "expect needs TARGET OP VALUE"};
    std::string target = tokens[0];
    if (opIndex == 2) target += " " + tokens[1];
    const std::string& op = tokens[opIndex];
    const auto opAt = rest.find(" " + op + " ");
    const std::string valueText = Trim(rest.substr(opAt + op.size() + 2));
    const auto expected = game::ParseFieldValue(valueText);
    if (!expected) return Failure{Outcome::ScriptError, "expect: the value is not JSON: " + valueText};
    const auto actual = inspector_.Read(target);
    if (!actual.value) return Failure{Outcome::ScriptError, actual.error};
    const auto verdict = Compare(*actual.value, op, *expected);
    if (!verdict) return Failure{Outcome::ScriptError, "expect: " + op + " does not apply to these values"};
    if (*verdict) return std::nullopt;
    const std::string actualText = game::ToJsonText(*actual.value);
    if (output_.Json()) {
        Json object;
        object["expect"] = rest;
        object["expected"] = game::ToJson(*expected);
        object["actual"] = game::ToJson(*actual.value);
        output_.Object(object);
    }
    return Failure{Outcome::ExpectFailed, "expect " + rest + " failed: expected " + op + " " + valueText +
                                              ", actual " + actualText};
}

void ScriptRunner::PrintLog() {
    const auto lines = adapters_.CapturedLog().Lines();
    for (std::size_t i = logPrinted_; i < lines.size(); ++i) output_.Either(lines[i], Json{{"log", lines[i]}});
    logPrinted_ = lines.size();
}

void ScriptRunner::PrintEvents() {
    const auto events = adapters_.Analytics().Events();
    for (std::size_t i = eventsPrinted_; i < events.size(); ++i) {
        Json parameters = Json::object();
        for (const auto& p : events[i].parameters)
            std::visit([&](const auto& v) { parameters[p.name] = v; }, p.value);
        Json object;
        object["event"] = events[i].name;
        object["parameters"] = parameters;
        output_.Either(events[i].name + " " + parameters.dump(), object);
    }
    eventsPrinted_ = events.size();
}

}  // namespace vortello::sim
