#pragma once

#include <istream>
#include <string>
#include <vector>

#include "game/game_runtime.h"
#include "game/test_adapters.h"
#include "game/state_inspector.h"
#include "pilot.h"
#include "sim_output.h"

namespace vortello::sim {

// Runs a scenario script line by line against a running game.
class ScriptRunner {
public:
    enum class Outcome { Passed = 0, ExpectFailed = 1, ScriptError = 2 };

    ScriptRunner(game::GameRuntime& runtime, const SimOutput& output, Pilot* pilot);

    Outcome Run(std::istream& script);
    const std::string& ErrorMessage() const { return error_; }

private:
    struct Failure {
        Outcome outcome;
        std::string message;
    };

    std::optional<Failure> Execute(const std::string& command, const std::string& rest);
    void RunFrame();
    std::optional<Failure> Tap();
    std::optional<Failure> Press(const std::string& path);
    std::optional<Failure> Print(const std::string& target);
    std::optional<Failure> Set(const std::string& rest);
    std::optional<Failure> Call(const std::string& rest);
    std::optional<Failure> Expect(const std::string& rest);
    void PrintLog();
    void PrintEvents();

    game::GameRuntime& runtime_;
    game::TestAdapters& adapters_;
    game::StateInspector inspector_;
    const SimOutput& output_;
    Pilot* pilot_;
    bool pilotOn_ = false;
    std::size_t logPrinted_ = 0;
    std::size_t eventsPrinted_ = 0;
    std::string error_;
};

// Splits a list of JSON values written one after another ("1 \"two words\" true").
std::optional<std::vector<std::string>> SplitJsonValues(const std::string& text);

}  // namespace vortello::sim
