#include "script_runner.h"

#include "documents/document_json.h"
#include "engine/input_field.h"
#include "engine/ui_element.h"
#include "game/field_json.h"
#include "printable_text.h"
#include "progress/configuration.h"
#include "value_compare.h"

namespace vortello::sim {

using Json = game::OrderedJson;

namespace {

// Times show as the device's local time to the second, as scripts write them.
Json FieldsJson(const DocumentFields& fields) {
    // Starts as an object so that a document without fields prints {} and not null.
    Json object = Json::object();
    for (const auto& [name, value] : fields) {
        // A time is wrapped in an object under the tag, which keeps it apart from a plain string
        // field. The first 19 characters are exactly "YYYY-MM-DD HH:MM:SS"; anything finer is cut
        // off.
        if (const auto* time = std::get_if<Timestamp>(&value))
            object[name] = Json{{std::string(kTimeTag), FormatTimestamp(*time).substr(0, 19)}};
        else
            object[name] = Json(ValueToJson(value));
    }
    return object;
}

std::string PathText(const DocumentPath& path) {
    return path.collection + "/" + path.id;
}

// Works on every answer type that has Ok() and Error().reason, so reads and writes share one
// wording. nullopt means the store succeeded, and callers read Value() only after seeing that.
template <class Answer>
std::optional<std::string> StoreProblem(const std::string& command, const Answer& answer) {
    if (answer.Ok()) return std::nullopt;
    return command + ": the store failed: " + answer.Error().reason;
}

}  // namespace

// Keeps references and pointers without owning them: the runtime, the output, the pilot and the
// cloud store must outlive the runner. The pilot and the cloud may be null; commands that need
// them then fail as script errors.
ScriptRunner::ScriptRunner(game::GameRuntime& runtime, const SimOutput& output, Pilot* pilot,
                           CloudOperator* cloud)
    : runtime_(runtime),
      adapters_(runtime.AdaptersAs<game::TestAdapters>()),
      inspector_(runtime.Scene()),
      output_(output),
      pilot_(pilot),
      cloud_(cloud) {}

ScriptRunner::Outcome ScriptRunner::Run(std::istream& script) {
    std::string text;
    long long number = 0;
    long long commands = 0;
    while (std::getline(script, text)) {
        // Counted before parsing, so blank lines and comments count too and the number in a
        // message, starting from 1, matches the script as an editor shows it.
        ++number;
        const ScriptLine line = ParseScriptLine(text);
        if (!line.error.empty()) return Report(number, {Outcome::ScriptError, line.error, std::nullopt});
        if (!line.command) continue;
        ++commands;
        // Nothing is rolled back on a failure: the game stays as the earlier commands left it.
        if (auto failure = Execute(*line.command)) return Report(number, std::move(*failure));
    }
    if (script.bad())
        return Report(number + 1, {Outcome::ScriptError, "cannot read the script", std::nullopt});
    // Without this check an empty script, or one with only comments, would pass. The message
    // bypasses Report because there is no line to name.
    if (commands == 0) {
        error_ = "the script has no commands: nothing ran";
        output_.Error(error_);
        return Outcome::ScriptError;
    }
    return Outcome::Passed;
}

// Stores the message for ErrorMessage() in every case, then writes it once. A script error goes to
// the error channel with its line; a failed expect counts as a result and goes out as an object
// with --json, or as a plain line otherwise.
ScriptRunner::Outcome ScriptRunner::Report(long long line, Failure failure) {
    error_ = "line " + std::to_string(line) + ": " + failure.message;
    if (failure.outcome != Outcome::ExpectFailed) {
        output_.Error(error_, line);
    } else if (output_.Json() && failure.expectation) {
        // Copied so that the line number can be added here: Execute builds the expectation without
        // knowing which line it runs.
        Json object = *failure.expectation;
        object["line"] = line;
        output_.Object(object);
    } else {
        output_.Line(error_);
    }
    return failure.outcome;
}

// Overload resolution picks the handler for the held type. Each type in the variant needs its own
// overload: one without it would convert back to ScriptCommand and land here again, recursing
// without end, and the compiler would accept it.
ScriptRunner::Result ScriptRunner::Execute(const ScriptCommand& command) {
    return std::visit([this](const auto& c) { return Execute(c); }, command);
}

ScriptRunner::Result ScriptRunner::Execute(const NowCommand& now) {
    adapters_.SetDeviceTime(now.time);
    return std::nullopt;
}

ScriptRunner::Result ScriptRunner::Execute(const FramesCommand& frames) {
    RunFrames(frames.count);
    return std::nullopt;
}

// The command already holds frames, not seconds, so from here on a wait is the same as `frames`.
ScriptRunner::Result ScriptRunner::Execute(const WaitCommand& wait) {
    RunFrames(wait.frames);
    return std::nullopt;
}

// The pilot acts before each frame, so that frame already runs with whatever it did. This also
// holds for the single frame that a tap, a press or typed text runs. A count of 0 does nothing.
void ScriptRunner::RunFrames(long long count) {
    for (long long i = 0; i < count; ++i) {
        if (pilotOn_ && pilot_ != nullptr) pilot_->BeforeFrame(runtime_);
        runtime_.Frame();
    }
}

// The scene chooses the point, so the script needs no coordinates. The tap is only queued; the one
// frame run after it lets the next script line see its effect.
ScriptRunner::Result ScriptRunner::Execute(const TapCommand&) {
    const auto point = runtime_.Scene().FreeTapPoint();
    if (!point) return Failure{Outcome::ScriptError, "no free place on the screen for a tap", std::nullopt};
    runtime_.Scene().Pointer().QueueTap(*point);
    RunFrames(1);
    return std::nullopt;
}

ScriptRunner::Result ScriptRunner::Execute(const PressCommand& press) {
    engine::GameObject* object = runtime_.Scene().Find(press.path);
    // The && order matters: the lambda dereferences the object and runs only once it is known to
    // exist and to be active. One element that is both enabled and a raycast target is enough, so
    // an object whose first element is disabled and whose second qualifies can be pressed.
    const bool isControl = object != nullptr && object->ActiveInHierarchy() && [&] {
        for (const auto* element : object->GetComponents<engine::UiElement>())
            if (element->raycastTarget && element->IsActiveAndEnabled()) return true;
        return false;
    }();
    // A missing, a hidden and an untouchable object all give the same error, so a script cannot
    // press what takes no pointer input.
    if (!isControl)
        return Failure{Outcome::ScriptError, "no such control: " + Quoted(press.path), std::nullopt};
    runtime_.Scene().Pointer().QueuePress(*object);
    RunFrames(1);
    return std::nullopt;
}

ScriptRunner::Result ScriptRunner::Execute(const TreeCommand& tree) {
    const auto lines = inspector_.Tree(tree.path);
    // Only a named path with no lines is an error. With an empty path the whole scene was asked
    // for, and having no roots simply prints nothing.
    if (!tree.path.empty() && lines.empty())
        return Failure{Outcome::ScriptError, "no such object: " + Quoted(tree.path), std::nullopt};
    for (const auto& line : lines) output_.Either(line, Json{{"tree", line}});
    return std::nullopt;
}

// Here a missing value is the failure sign, whereas `call` may succeed without one. The text line
// and the JSON object carry the same value.
ScriptRunner::Result ScriptRunner::Execute(const PrintCommand& print) {
    const auto result = inspector_.Read(print.target);
    if (!result.value) return Failure{Outcome::ScriptError, result.error, std::nullopt};
    Json object;
    object["print"] = print.target;
    object["value"] = game::ToJson(*result.value);
    output_.Either(print.target + " = " + game::ToJsonText(*result.value), object);
    return std::nullopt;
}

ScriptRunner::Result ScriptRunner::Execute(const SetCommand& set) {
    // Write reports through its string: empty means the value was written. No frame runs, so the
    // game has not yet reacted to the new value when the next line starts.
    const std::string error = inspector_.Write(set.target, set.value);
    if (!error.empty()) return Failure{Outcome::ScriptError, error, std::nullopt};
    return std::nullopt;
}

ScriptRunner::Result ScriptRunner::Execute(const CallCommand& call) {
    const auto result = inspector_.Call(call.target, call.arguments);
    if (!result.error.empty()) return Failure{Outcome::ScriptError, result.error, std::nullopt};
    // A call that returns nothing is still a success and prints nothing, so the error has to be
    // tested separately from the value.
    if (result.value) {
        Json object;
        object["call"] = call.target;
        object["value"] = game::ToJson(*result.value);
        output_.Either(call.target + " = " + game::ToJsonText(*result.value), object);
    }
    return std::nullopt;
}

ScriptRunner::Result ScriptRunner::Execute(const PilotCommand& pilot) {
    // Only switching on needs a pilot; `pilot off` is accepted without one. The flag is read in
    // RunFrames, so a switch takes effect with the next frame.
    if (pilot.on && pilot_ == nullptr)
        return Failure{Outcome::ScriptError, "no pilot in this runner", std::nullopt};
    pilotOn_ = pilot.on;
    return std::nullopt;
}

// Keeps a broken script apart from a broken expectation. An unreadable target or an operator that
// does not fit the values is a ScriptError (2); a comparison that applies and comes out false is
// an ExpectFailed (1).
ScriptRunner::Result ScriptRunner::Execute(const ExpectCommand& expect) {
    const auto actual = inspector_.Read(expect.target);
    if (!actual.value) return Failure{Outcome::ScriptError, actual.error, std::nullopt};
    const auto verdict = Compare(*actual.value, expect.op, expect.expected);
    if (!verdict)
        return Failure{Outcome::ScriptError, "expect: " + expect.op + " does not apply to these values",
                       std::nullopt};
    if (*verdict) return std::nullopt;
    // Uses VALUE as the script wrote it rather than formatting it again, so the message can be
    // found in the script. For target T, operator OP, VALUE 10 and an actual 7, the whole message
    // reads "expect T OP 10 failed: expected OP 10, actual 7".
    const std::string written = expect.target + " " + expect.op + " " + expect.valueText;
    Json shown;
    shown["expect"] = written;
    shown["expected"] = game::ToJson(expect.expected);
    shown["actual"] = game::ToJson(*actual.value);
    return Failure{Outcome::ExpectFailed,
                   "expect " + written + " failed: expected " + expect.op + " " + expect.valueText +
                       ", actual " + game::ToJsonText(*actual.value),
                   shown};
}

ScriptRunner::Result ScriptRunner::Execute(const LogCommand&) {
    const auto lines = adapters_.CapturedLog().Lines();
    // Resumes where the last `log` stopped: with 5 lines printed and 8 captured, i runs from 5 to
    // 7 and the mark moves to 8. This relies on the captured list only growing. Events, relay,
    // opened and mail work the same way.
    for (std::size_t i = logPrinted_; i < lines.size(); ++i) output_.Either(lines[i], Json{{"log", lines[i]}});
    logPrinted_ = lines.size();
    return std::nullopt;
}

ScriptRunner::Result ScriptRunner::Execute(const EventsCommand&) {
    const auto events = adapters_.Analytics().Events();
    for (std::size_t i = eventsPrinted_; i < events.size(); ++i) {
        Json parameters = Json::object();
        // Each value is a variant; visiting it stores the held type, so numbers stay numbers in
        // the JSON. If a name occurs twice, the later value replaces the earlier one.
        for (const auto& p : events[i].parameters)
            std::visit([&](const auto& v) { parameters[p.name] = v; }, p.value);
        Json object;
        object["event"] = events[i].name;
        object["parameters"] = parameters;
        output_.Either(events[i].name + " " + game::DumpJson(parameters), object);
    }
    eventsPrinted_ = events.size();
    return std::nullopt;
}

// The operator's cloud commands must call this before they touch cloud_, which may be null. `cloud
// fail` and `cloud delay` skip it because they act on the game's own cloud adapter.
ScriptRunner::Result ScriptRunner::NeedCloud(const std::string& command) const {
    if (cloud_ != nullptr) return std::nullopt;
    return Failure{Outcome::ScriptError, command + ": no cloud store in this runner", std::nullopt};
}

ScriptRunner::Result ScriptRunner::Execute(const CloudPutCommand& put) {
    if (auto missing = NeedCloud("cloud put")) return missing;
    if (auto problem = StoreProblem("cloud put", cloud_->Set(put.path, put.fields)))
        return Failure{Outcome::ScriptError, *problem, std::nullopt};
    return std::nullopt;
}

ScriptRunner::Result ScriptRunner::Execute(const CloudAddCommand& add) {
    if (auto missing = NeedCloud("cloud add")) return missing;
    const auto added = cloud_->Add(add.collection, add.fields);
    if (auto problem = StoreProblem("cloud add", added)) return Failure{Outcome::ScriptError, *problem, std::nullopt};
    // Put and delete are silent on success; add prints what the store returned, which the script
    // did not supply itself.
    output_.Either("cloud add = " + game::DumpJson(Json(added.Value())),
                   Json{{"cloud add", add.collection}, {"value", added.Value()}});
    return std::nullopt;
}

ScriptRunner::Result ScriptRunner::Execute(const CloudGetCommand& get) {
    if (auto missing = NeedCloud("cloud get")) return missing;
    const auto read = cloud_->Get(get.path);
    if (auto problem = StoreProblem("cloud get", read)) return Failure{Outcome::ScriptError, *problem, std::nullopt};
    // A missing document is no error and prints null, which differs from the {} of a document that
    // exists without fields.
    const Json value = read.Value().exists ? FieldsJson(read.Value().document.fields) : Json(nullptr);
    const std::string path = PathText(get.path);
    output_.Either("cloud get " + path + " = " + game::DumpJson(value), Json{{"cloud get", path}, {"value", value}});
    return std::nullopt;
}

ScriptRunner::Result ScriptRunner::Execute(const CloudQueryCommand& query) {
    if (auto missing = NeedCloud("cloud query")) return missing;
    // No sort keys: the store orders by document id.
    const auto found = cloud_->Query({.collection = query.collection, .conditions = query.conditions});
    if (auto problem = StoreProblem("cloud query", found))
        return Failure{Outcome::ScriptError, *problem, std::nullopt};
    // Starts as an array so that a query without matches prints [] and not null.
    Json documents = Json::array();
    for (const Document& document : found.Value().documents)
        documents.push_back(Json{{"id", document.id}, {"fields", FieldsJson(document.fields)}});
    output_.Either("cloud query " + query.collection + " = " + game::DumpJson(documents),
                   Json{{"cloud query", query.collection}, {"value", documents}});
    return std::nullopt;
}

ScriptRunner::Result ScriptRunner::Execute(const CloudDeleteCommand& remove) {
    if (auto missing = NeedCloud("cloud delete")) return missing;
    if (auto problem = StoreProblem("cloud delete", cloud_->Delete(remove.path)))
        return Failure{Outcome::ScriptError, *problem, std::nullopt};
    return std::nullopt;
}

ScriptRunner::Result ScriptRunner::Execute(const CloudFailCommand& fail) {
    // Every injected failure has the kind Offline. Without a collection in the command, the empty
    // optional is passed on.
    adapters_.Cloud().FailNext(fail.count, FailureKind::Offline, fail.collection);
    return std::nullopt;
}

ScriptRunner::Result ScriptRunner::Execute(const CloudDelayCommand& delay) {
    adapters_.Cloud().DelayCompletions(delay.frames);
    return std::nullopt;
}

ScriptRunner::Result ScriptRunner::Execute(const OnlineCommand& online) {
    adapters_.SetOnline(online.on);
    return std::nullopt;
}

ScriptRunner::Result ScriptRunner::Execute(const SignInCommand& signIn) {
    // Only stores the answer, so this line must come before the frames in which the game signs in.
    // The same goes for the Facebook and Apple answers.
    adapters_.GamesService().SetNextAnswer(signIn.answer);
    return std::nullopt;
}

ScriptRunner::Result ScriptRunner::Execute(const FacebookCommand& facebook) {
    adapters_.SocialLogin().SetNextAnswer(facebook.answer);
    return std::nullopt;
}

ScriptRunner::Result ScriptRunner::Execute(const AppleCommand& apple) {
    adapters_.AppleSignIn().SetNextAnswer(apple.answer);
    return std::nullopt;
}

ScriptRunner::Result ScriptRunner::Execute(const AdsCommand& ads) {
    using Answer = AdsCommand::Answer;
    // Both values are worked out, but only the one matching isLoad is used. NoFill gives load =
    // NoFill and show = Reward, yet isLoad is true, so only ScriptLoad is called and the Reward
    // goes nowhere.
    const auto load = ads.answer == Answer::NoFill ? LocalLoadAnswer::NoFill : LocalLoadAnswer::Fill;
    const auto show = ads.answer == Answer::Fail ? LocalShowAnswer::Fail : LocalShowAnswer::Reward;
    const bool isLoad = ads.answer == Answer::Fill || ads.answer == Answer::NoFill;
    if (ads.network == 1) {
        if (isLoad)
            adapters_.FirstAds().ScriptLoad(load);
        else
            adapters_.FirstAds().ScriptShow(show);
    } else if (isLoad) {
        adapters_.SecondAds().ScriptLoad(load);
    } else {
        adapters_.SecondAds().ScriptShow(show);
    }
    return std::nullopt;
}

ScriptRunner::Result ScriptRunner::Execute(const RelayCommand&) {
    // The result is dropped on purpose: the call has to come before Deployment() is read on the
    // next line.
    runtime_.Scene();  // the runtime's own deployment settings
    const std::string base = Configuration::Deployment().RELAY_BASE_ADDRESS;
    const auto& requests = adapters_.WebRequests().Requests();
    for (std::size_t i = requestsPrinted_; i < requests.size(); ++i) {
        const RecordedWebRequest& request = requests[i];
        // The added slash makes the base end at a path boundary: a base ending in "/api" would
        // otherwise also match "/api2/x". Requests to other addresses are not shown, but the mark
        // below still moves past them.
        if (!request.url.starts_with(base + "/")) continue;
        Json form = Json::object();
        for (const FormField& field : request.fields) form[field.name] = field.value;
        // Cutting exactly the base's length leaves the slash in place: a base ending in "/api" and
        // a request to "/api/score" under it show the path "/score".
        const Json shown{{"method", request.method}, {"path", request.url.substr(base.size())}, {"form", form}};
        output_.Either("relay = " + game::DumpJson(shown), Json{{"relay", shown}});
    }
    requestsPrinted_ = requests.size();
    return std::nullopt;
}

ScriptRunner::Result ScriptRunner::Execute(const PushCommand& push) {
    adapters_.Push().Inject({.from = "", .title = push.title, .body = push.message});
    return std::nullopt;
}

ScriptRunner::Result ScriptRunner::Execute(const OpenedCommand&) {
    const auto& opened = adapters_.Browser().Opened();
    for (std::size_t i = openedPrinted_; i < opened.size(); ++i)
        output_.Either("opened = " + game::DumpJson(Json(opened[i])), Json{{"opened", opened[i]}});
    openedPrinted_ = opened.size();
    return std::nullopt;
}

ScriptRunner::Result ScriptRunner::Execute(const ClipboardCommand&) {
    // Has no mark, unlike the other recorders: each `clipboard` prints the current text, even if
    // it has not changed since the last one.
    const std::string& text = adapters_.RecordedClipboard().Text();
    output_.Either("clipboard = " + game::DumpJson(Json(text)), Json{{"clipboard", text}});
    return std::nullopt;
}

ScriptRunner::Result ScriptRunner::Execute(const MailCommand&) {
    const auto& mails = adapters_.Mail().Sent();
    for (std::size_t i = mailsPrinted_; i < mails.size(); ++i) {
        const Json shown{{"to", mails[i].to}, {"subject", mails[i].subject}, {"body", mails[i].body}};
        output_.Either("mail = " + game::DumpJson(shown), Json{{"mail", shown}});
    }
    mailsPrinted_ = mails.size();
    return std::nullopt;
}

ScriptRunner::Result ScriptRunner::Execute(const TypeCommand& type) {
    engine::GameObject* object = runtime_.Scene().Find(type.path);
    // The component is looked up only on an existing, active object. A wrong path, a hidden object
    // and one without an input field all end as a null field and share the error below.
    engine::InputField* field =
        object != nullptr && object->ActiveInHierarchy() ? object->GetComponent<engine::InputField>() : nullptr;
    if (field == nullptr || !field->IsActiveAndEnabled())
        return Failure{Outcome::ScriptError, "no such input field: " + Quoted(type.path), std::nullopt};
    // What the player's typing leaves: the field's limit holds, and an inert field takes nothing.
    field->Submit(type.text);
    RunFrames(1);
    return std::nullopt;
}

}  // namespace vortello::sim
