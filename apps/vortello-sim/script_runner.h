#pragma once

#include <istream>
#include <optional>
#include <string>

#include "cloud_operator.h"
#include "game/game_runtime.h"
#include "game/test_adapters.h"
#include "game/state_inspector.h"
#include "pilot.h"
#include "script_line.h"
#include "sim_output.h"

namespace vortello::sim {

// Runs a scenario script line by line against a running game. The first failure ends the run and
// is reported on the output once: a failed `expect` as a result, anything else as an error.
class ScriptRunner {
public:
    enum class Outcome { Passed = 0, ExpectFailed = 1, ScriptError = 2 };

    // `cloud` serves the operator's `cloud` commands; without it they are script errors.
    ScriptRunner(game::GameRuntime& runtime, const SimOutput& output, Pilot* pilot,
                 CloudOperator* cloud = nullptr);

    Outcome Run(std::istream& script);
    // The failure's message ("line N: ..."), empty after a passed run.
    const std::string& ErrorMessage() const { return error_; }

private:
    struct Failure {
        Outcome outcome;
        std::string message;
        std::optional<game::OrderedJson> expectation;  // what a failed expect shows with --json
    };
    using Result = std::optional<Failure>;

    Outcome Report(long long line, Failure failure);
    Result Execute(const ScriptCommand& command);
    Result Execute(const NowCommand& now);
    Result Execute(const FramesCommand& frames);
    Result Execute(const WaitCommand& wait);
    Result Execute(const TapCommand& tap);
    Result Execute(const PressCommand& press);
    Result Execute(const TreeCommand& tree);
    Result Execute(const PrintCommand& print);
    Result Execute(const SetCommand& set);
    Result Execute(const CallCommand& call);
    Result Execute(const PilotCommand& pilot);
    Result Execute(const ExpectCommand& expect);
    Result Execute(const LogCommand& log);
    Result Execute(const EventsCommand& events);
    Result Execute(const CloudPutCommand& put);
    Result Execute(const CloudAddCommand& add);
    Result Execute(const CloudGetCommand& get);
    Result Execute(const CloudQueryCommand& query);
    Result Execute(const CloudDeleteCommand& remove);
    Result Execute(const CloudFailCommand& fail);
    Result Execute(const CloudDelayCommand& delay);
    Result Execute(const OnlineCommand& online);
    Result Execute(const SignInCommand& signIn);
    Result Execute(const RelayCommand& relay);
    Result Execute(const PushCommand& push);
    Result Execute(const OpenedCommand& opened);
    Result Execute(const FacebookCommand& facebook);
    Result Execute(const AppleCommand& apple);
    Result Execute(const AdsCommand& ads);
    Result Execute(const ClipboardCommand& clipboard);
    Result Execute(const MailCommand& mail);
    Result Execute(const TypeCommand& type);
    // The operator's store, or the failure that ends the run without one.
    Result NeedCloud(const std::string& command) const;
    void RunFrames(long long count);

    game::GameRuntime& runtime_;
    game::TestAdapters& adapters_;
    game::StateInspector inspector_;
    const SimOutput& output_;
    Pilot* pilot_;
    bool pilotOn_ = false;
    // From the very start: the first `log` shows what was written while the scene was built.
    std::size_t logPrinted_ = 0;
    std::size_t eventsPrinted_ = 0;
    std::size_t requestsPrinted_ = 0;
    std::size_t openedPrinted_ = 0;
    std::size_t mailsPrinted_ = 0;
    CloudOperator* cloud_;
    std::string error_;
};

}  // namespace vortello::sim
