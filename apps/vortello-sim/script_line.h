#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "adapters/local_apple_sign_in.h"
#include "adapters/local_social_login.h"
#include "documents/document.h"
#include "documents/document_query.h"
#include "engine/inspector.h"
#include "platform/clock.h"
#include "platform/games_service.h"

namespace vortello::sim {

// The longest stretch one `frames` or `wait` runs: a day of game time. Longer ones are typing
// mistakes that would keep a run busy for hours.
inline constexpr double kMaxWaitSeconds = 24.0 * 60.0 * 60.0;
inline constexpr long long kMaxFrames = 24LL * 60 * 60 * 60;

struct NowCommand {
    LocalTime time;
};
struct FramesCommand {
    long long count = 0;
};
struct WaitCommand {
    long long frames = 0;  // the frames that make up the wait
};
struct TapCommand {};
struct PressCommand {
    std::string path;
};
struct TreeCommand {
    std::string path;  // empty: every root
};
struct PrintCommand {
    std::string target;
};
struct SetCommand {
    std::string target;
    engine::FieldValue value;
};
struct CallCommand {
    std::string target;
    engine::FieldArray arguments;
};
struct PilotCommand {
    bool on = false;
};
struct ExpectCommand {
    std::string target;
    std::string op;
    engine::FieldValue expected;
    std::string valueText;  // VALUE as written
};
struct LogCommand {};
struct EventsCommand {};
// The operator's hand on the cloud: straight to the store, never through the faults.
struct CloudPutCommand {
    DocumentPath path;
    DocumentFields fields;
};
struct CloudAddCommand {
    std::string collection;
    DocumentFields fields;
};
struct CloudGetCommand {
    DocumentPath path;
};
struct CloudQueryCommand {
    std::string collection;
    std::vector<FieldEquals> conditions;
};
struct CloudDeleteCommand {
    DocumentPath path;
};
// Faults in the game's own operations.
struct CloudFailCommand {
    int count = 0;
    std::optional<std::string> collection;
};
struct CloudDelayCommand {
    int frames = 0;
};
struct OnlineCommand {
    bool on = true;
};
struct RelayCommand {};
// The games service's answer to its next sign-in.
struct SignInCommand {
    SignInStatus answer = SignInStatus::Success;
};
struct PushCommand {
    std::string title;
    std::string message;
};
// Prints the web addresses opened since the last `opened`.
struct OpenedCommand {};
// The social login's answer to its next login.
struct FacebookCommand {
    LocalSocialLogin::Answer answer;
};
// Apple sign-in's next answer; the first makes it available.
struct AppleCommand {
    LocalAppleSignIn::Answer answer;
};

// Advertisement network 1 or 2: how its next load or show ends.
struct AdsCommand {
    enum class Answer { Fill, NoFill, Reward, Fail };
    int network = 1;
    Answer answer = Answer::Fill;
};
// Prints what the game last put on the clipboard.
struct ClipboardCommand {};
// Prints the mails submitted since the last `mail`.
struct MailCommand {};
// The player's typing into an input field.
struct TypeCommand {
    std::string path;
    std::string text;
};

using ScriptCommand =
    std::variant<NowCommand, FramesCommand, WaitCommand, TapCommand, PressCommand, TreeCommand, PrintCommand,
                 SetCommand, CallCommand, PilotCommand, ExpectCommand, LogCommand, EventsCommand,
                 CloudPutCommand, CloudAddCommand, CloudGetCommand, CloudQueryCommand, CloudDeleteCommand,
                 CloudFailCommand, CloudDelayCommand, OnlineCommand, SignInCommand, RelayCommand, PushCommand,
                 OpenedCommand, FacebookCommand, AppleCommand, AdsCommand, ClipboardCommand, MailCommand,
                 TypeCommand>;

// One script line read without running anything: a command, nothing (a blank line or a comment),
// or an error saying what is wrong with it. Spaces and tabs separate the parts alike. Safe on any
// bytes; user text in errors is escaped and cut short.
struct ScriptLine {
    std::optional<ScriptCommand> command;
    std::string error;
};
ScriptLine ParseScriptLine(std::string_view line);

// Splits a list of JSON values written one after another ("1 \"two words\" true"); nullopt when a
// string or bracket is left open.
std::optional<std::vector<std::string>> SplitJsonValues(std::string_view text);

}  // namespace vortello::sim
