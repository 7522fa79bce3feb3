/*
 * Turns one line of a simulator script into a typed command or an error message, without running
 * anything. ParseScriptLine takes the first word and hands the trimmed remainder to the reader for
 * that command; the readers share small number, path and JSON helpers and end in Run or Fail. Text
 * travels as views into the caller's line, which some readers use to compute offsets, and is
 * copied into strings once a command is built. SplitJsonValues finds where values end and leaves
 * their validity to the JSON parsers. No state passes from one line to the next.
 */
#include "script_line.h"

#include <charconv>
#include <cmath>

#include "documents/bounded_json.h"
#include "documents/document_json.h"
#include "game/field_json.h"
#include "game/game_runtime.h"
#include "platform/date_text.h"
#include "printable_text.h"
#include "value_compare.h"

namespace vortello::sim {

namespace {

// The carriage return counts as a blank, so a script with Windows line ends parses like any other.
constexpr std::string_view kBlanks = " \t\r";

std::string_view Trim(std::string_view text) {
    // Text of blanks alone has no first character to keep and must leave here: npos cannot serve
    // as a start for substr.
    const std::size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

// Both parts are views into the text that was split, so they stay valid only as long as that text
// does.
struct Split {
    std::string_view first;
    std::string_view rest;  // trimmed
};

// Leading blanks are dropped first, so an empty first word means there was nothing but blanks. The
// rest keeps its inner blanks: "set  A.b  [1, 2]" gives "set" and "A.b  [1, 2]".
Split FirstWord(std::string_view text) {
    text = Trim(text);
    const std::size_t blank = text.find_first_of(kBlanks);
    if (blank == std::string_view::npos) return {text, {}};
    return {text.substr(0, blank), Trim(text.substr(blank))};
}

// Splits at blanks alone and knows nothing of quotes: a JSON string with a space in it comes out
// as two words. Readers that take such values go back to the raw text.
std::vector<std::string_view> Words(std::string_view text) {
    std::vector<std::string_view> words;
    for (Split s = FirstWord(text); !s.first.empty(); s = FirstWord(s.rest)) words.push_back(s.first);
    return words;
}

// TARGET as the inspector reads it: "object PATH" with one space, whatever blanks were written.
std::string Target(std::string_view text) {
    // A lone "object" without a path falls through and is returned as it is. Blanks inside the
    // path are kept.
    const Split s = FirstWord(text);
    if (s.first == "object" && !s.rest.empty()) return "object " + std::string(s.rest);
    return std::string(Trim(text));
}

// A refused line: no command, and the message to show.
ScriptLine Fail(std::string message) {
    return {std::nullopt, std::move(message)};
}
// A finished line: the command with an empty message. It executes nothing.
ScriptLine Run(ScriptCommand command) {
    return {std::move(command), ""};
}

// Reads a whole number that fills the text entirely, from 0 to kMaxFrames. "12x", "1.5", "+5" and
// the empty text all give nullopt.
std::optional<long long> FrameCount(std::string_view text) {
    if (text.empty()) return std::nullopt;
    // Unsigned, so from_chars refuses a minus sign by itself; a number too large for the type
    // comes back as an error rather than wrapping round.
    unsigned long long count = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), count);
    if (error != std::errc() || end != text.data() + text.size() ||
        count > static_cast<unsigned long long>(kMaxFrames))
        return std::nullopt;
    return static_cast<long long>(count);
}

// Accepts fractions and exponents, such as "0.5" or "1e2", and turns the seconds into a number of
// frames.
std::optional<long long> WaitFrames(std::string_view text) {
    if (text.empty()) return std::nullopt;
    double seconds = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seconds);
    // from_chars also reads "inf" and "nan". The finite check is needed for the latter, since a
    // NaN passes both range comparisons.
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(seconds) ||
        seconds < 0.0 || seconds > kMaxWaitSeconds)
        return std::nullopt;
    // Counted in frames so that a paused game (time scale 0) cannot make a script hang.
    return static_cast<long long>(std::ceil(seconds / game::GameRuntime::kFrameSeconds - 1e-9));
}

ScriptLine ReadNow(std::string_view rest) {
    std::string written;
    // Rejoined with single spaces, so the date and the time may be written any number of blanks
    // apart.
    for (std::string_view word : Words(rest)) written += (written.empty() ? "" : " ") + std::string(word);
    const auto time = ParseSimulatorTime(written);
    if (!time) return Fail("now needs YYYY-MM-DD HH:MM:SS, got " + Quoted(rest));
    return Run(NowCommand{*time});
}

ScriptLine ReadFrames(std::string_view rest) {
    const auto count = FrameCount(rest);
    if (!count)
        return Fail("frames needs a whole number from 0 to " + std::to_string(kMaxFrames) +
                    " (a day of game time), got " + Quoted(rest));
    // Zero is a valid count.
    return Run(FramesCommand{*count});
}

ScriptLine ReadWait(std::string_view rest) {
    const auto frames = WaitFrames(rest);
    if (!frames)
        return Fail("wait needs seconds from 0 to " +
                    std::to_string(static_cast<long long>(kMaxWaitSeconds)) + " (a day of game time), got " +
                    Quoted(rest));
    return Run(WaitCommand{*frames});
}

ScriptLine ReadSet(std::string_view rest) {
    const Split s = FirstWord(rest);
    // An empty rest covers both a missing name and a name without a value. The value is the whole
    // remainder, so JSON with spaces needs no further quoting.
    if (s.rest.empty()) return Fail("set needs Component.field VALUE");
    const auto value = game::ParseFieldValue(std::string(s.rest));
    if (!value) return Fail("set: the value is not JSON: " + Quoted(s.rest));
    return Run(SetCommand{std::string(s.first), *value});
}

ScriptLine ReadCall(std::string_view rest) {
    const Split s = FirstWord(rest);
    if (s.first.empty()) return Fail("call needs Component.Method [ARG ...]");
    // With nothing after the name this is an empty list, not a failure, so a method without
    // arguments needs no special case.
    const auto texts = SplitJsonValues(s.rest);
    if (!texts) return Fail("call: the arguments are not JSON values: " + Quoted(s.rest));
    CallCommand call{std::string(s.first), {}};
    for (const std::string& text : *texts) {
        // The split found only the boundaries; a bare word such as foo gets this far and is judged
        // here. One bad argument refuses the whole call.
        const auto value = game::ParseFieldValue(text);
        if (!value) return Fail("call: not a JSON value: " + Quoted(text));
        call.arguments.push_back(*value);
    }
    return Run(std::move(call));
}

// The operator's place depends on the first word: index 2 after "object PATH", otherwise 1. The
// path is a single word here, since a blank in it would move the operator.
ScriptLine ReadExpect(std::string_view rest) {
    const std::vector<std::string_view> words = Words(rest);
    // TARGET is one word, or "object PATH"; OP follows; VALUE is the rest of the line.
    const std::size_t opIndex = !words.empty() && words[0] == "object" ? 2 : 1;
    // The size is tested first, which keeps the index into words in range and ensures at least one
    // word of value after the operator.
    if (words.size() < opIndex + 2 || !IsComparisonOperator(std::string(words[opIndex])))
        return Fail("expect needs TARGET OP VALUE, OP one of == != < <= > >=, got " + Quoted(rest));
    std::string target(words[0]);
    if (opIndex == 2) target += " " + std::string(words[1]);
    const std::string_view op = words[opIndex];
    // The operator is a view into rest, so the pointer difference is its offset. In 'object A.b ==
    // "x  y"' it stands at 11, and the text from 13 on, trimmed, is the value with both inner
    // spaces. Joining the split words would lose one. Copying the words into strings would break
    // this subtraction.
    const std::string_view valueText =
        Trim(rest.substr(static_cast<std::size_t>(op.data() - rest.data()) + op.size()));
    const auto expected = game::ParseFieldValue(std::string(valueText));
    if (!expected) return Fail("expect: the value is not JSON: " + Quoted(valueText));
    return Run(ExpectCommand{std::move(target), std::string(op), *expected, std::string(valueText)});
}

// The largest count of failures one `cloud fail` sets up.
constexpr long long kMaxFailures = 1000000;

// Exactly one slash with text on both sides: "a/b" is split into "a" and "b", while "a", "/b",
// "a/" and "a/b/c" give nullopt.
std::optional<DocumentPath> ReadPath(std::string_view text) {
    const std::size_t slash = text.find('/');
    if (slash == std::string_view::npos || slash == 0 || slash + 1 == text.size() ||
        text.find('/', slash + 1) != std::string_view::npos)
        return std::nullopt;
    return DocumentPath{std::string(text.substr(0, slash)), std::string(text.substr(slash + 1))};
}

// A document's fields written as a JSON object; the error names what cannot be stored.
std::optional<DocumentFields> ReadFields(std::string_view text, std::string& error) {
    const BoundedJson read = ReadBoundedJson(text);
    // JSON that was refused for a reason other than its syntax has its own explanation in problem.
    // This must be tested before the next check, which would report it as not being an object.
    if (!read.json && !read.malformed) {
        error = "the fields cannot be read: " + read.problem;
        return std::nullopt;
    }
    if (!read.json || !read.json->is_object()) {
        error = "the fields are not a JSON object: " + Quoted(text);
        return std::nullopt;
    }
    std::vector<std::string> problems;
    // Problems are gathered in a list. A single one refuses all the fields, so a document is never
    // stored in part, and the first is the one reported.
    DocumentFields fields = FieldsFromJson(*read.json, problems);
    if (!problems.empty()) {
        // Field names and values come from the line: shown printable and cut short.
        error = "the fields cannot be stored: " + Quoted(problems.front());
        return std::nullopt;
    }
    return fields;
}

// The cast relies on the callers' limits fitting an int. FrameCount has its own cap, so a limit
// above kMaxFrames would have no effect.
std::optional<int> WholeCount(std::string_view text, long long highest) {
    const auto count = FrameCount(text);
    if (!count || *count > highest) return std::nullopt;
    return static_cast<int>(*count);
}

// The first JSON value written in the text, as a view into it; empty when there is none.
std::string_view FirstJsonValue(std::string_view text) {
    // The whole text is split to find its first value, so a string or bracket left open further on
    // also gives an empty result.
    const auto values = SplitJsonValues(text);
    if (!values || values->empty()) return {};
    const std::size_t start = text.find_first_not_of(kBlanks);
    // The split returns copies, but callers need a position in their own text. The copy is
    // verbatim, so its length measured from the first non-blank character gives the same piece as
    // a view.
    return text.substr(start, values->front().size());
}

ScriptLine ReadCloudPut(std::string_view rest) {
    const Split s = FirstWord(rest);
    const auto path = ReadPath(s.first);
    // The path is one word, and everything after it is the JSON object.
    if (!path || s.rest.empty()) return Fail("cloud put needs COLLECTION/ID JSON");
    std::string error;
    auto fields = ReadFields(s.rest, error);
    if (!fields) return Fail("cloud put: " + error);
    return Run(CloudPutCommand{*path, std::move(*fields)});
}

ScriptLine ReadCloudAdd(std::string_view rest) {
    const Split s = FirstWord(rest);
    // A collection stands alone here, so a slash, which would make it a document path, is refused.
    if (s.first.empty() || s.first.find('/') != std::string_view::npos || s.rest.empty())
        return Fail("cloud add needs COLLECTION JSON");
    std::string error;
    auto fields = ReadFields(s.rest, error);
    if (!fields) return Fail("cloud add: " + error);
    return Run(CloudAddCommand{std::string(s.first), std::move(*fields)});
}

// No conditions is a valid query. Otherwise each turn of the loop takes one FIELD=JSON off the
// front: "a=1 b=2" yields a with 1, leaving "b=2" for the next turn.
ScriptLine ReadCloudQuery(std::string_view rest) {
    const Split s = FirstWord(rest);
    if (s.first.empty() || s.first.find('/') != std::string_view::npos)
        return Fail("cloud query needs COLLECTION [FIELD=JSON ...]");
    CloudQueryCommand query{std::string(s.first), {}};
    std::string_view conditions = s.rest;
    while (!conditions.empty()) {
        const std::size_t equals = conditions.find('=');
        // Without an equals sign this takes all the remaining text, and the next check refuses it.
        // Blanks around the sign are allowed, but not within the field name.
        const std::string_view field = Trim(conditions.substr(0, equals));
        if (equals == std::string_view::npos || field.empty() || field.find_first_of(kBlanks) != std::string_view::npos)
            return Fail("cloud query: a condition needs FIELD=JSON, got " + Quoted(conditions));
        const std::string_view valueText = FirstJsonValue(conditions.substr(equals + 1));
        if (valueText.empty()) return Fail("cloud query: no JSON value for " + Quoted(field));
        // The last argument turns exceptions off, so malformed JSON comes back as a discarded
        // value and becomes an error message like the others.
        const DocumentJson json = DocumentJson::parse(valueText, nullptr, false);
        const auto value = json.is_discarded() ? std::nullopt : ValueFromJson(json);
        if (!value) return Fail("cloud query: not a document value: " + Quoted(valueText));
        query.conditions.push_back({std::string(field), *value});
        // Continues right after the value just read, at an offset taken from its view into
        // conditions. This always moves forward, as an empty value has already been refused, so
        // the loop ends.
        conditions = Trim(conditions.substr(static_cast<std::size_t>(valueText.data() - conditions.data()) +
                                            valueText.size()));
    }
    return Run(std::move(query));
}

ScriptLine ReadCloudFail(std::string_view rest) {
    const Split s = FirstWord(rest);
    const auto count = WholeCount(s.first, kMaxFailures);
    // The rest is already trimmed, so a blank in it means a second word.
    if (!count || s.rest.find_first_of(kBlanks) != std::string_view::npos ||
        s.rest.find('/') != std::string_view::npos)
        return Fail("cloud fail needs N (0 to " + std::to_string(kMaxFailures) + ") and an optional COLLECTION, got " +
                    Quoted(rest));
    // "cloud fail 3" leaves the collection unset, while "cloud fail 3 scores" names one. A count
    // of 0 is accepted.
    CloudFailCommand fail{*count, std::nullopt};
    if (!s.rest.empty()) fail.collection = std::string(s.rest);
    return Run(std::move(fail));
}

// Splits off a second word and dispatches on it, as ParseScriptLine does on the first. Get and
// delete share the path check and differ only in the command they build.
ScriptLine ReadCloud(std::string_view rest) {
    const Split s = FirstWord(rest);
    if (s.first == "put") return ReadCloudPut(s.rest);
    if (s.first == "add") return ReadCloudAdd(s.rest);
    if (s.first == "query") return ReadCloudQuery(s.rest);
    if (s.first == "fail") return ReadCloudFail(s.rest);
    if (s.first == "get" || s.first == "delete") {
        const auto path = ReadPath(s.rest);
        if (!path) return Fail("cloud " + std::string(s.first) + " needs COLLECTION/ID, got " + Quoted(s.rest));
        if (s.first == "get") return Run(CloudGetCommand{*path});
        return Run(CloudDeleteCommand{*path});
    }
    if (s.first == "delay") {
        const auto frames = WholeCount(s.rest, kMaxFrames);
        if (!frames)
            return Fail("cloud delay needs FRAMES, a whole number from 0 to " + std::to_string(kMaxFrames) +
                        ", got " + Quoted(s.rest));
        return Run(CloudDelayCommand{*frames});
    }
    return Fail("cloud needs put, add, get, query, delete, fail or delay, got " + Quoted(s.first));
}

// A JSON string's text, or the words as written.
std::optional<std::string> TextPart(std::string_view text) {
    // Text that does not open with a quote is taken literally, blanks included. Once it opens with
    // one, it must be a single JSON string to its end: '"a" b' is refused.
    if (text.empty() || text.front() != '"') return std::string(text);
    const auto json = game::ParseFieldValue(std::string(text));
    // The pointer leads into json, so the text is copied out before json goes away.
    const std::string* content = json ? json->AsString() : nullptr;
    if (content == nullptr) return std::nullopt;
    return *content;
}

ScriptLine ReadPush(std::string_view rest) {
    const std::string_view titleText = FirstJsonValue(rest);
    // The rest arrives trimmed, so the title starts at its first character and its length is also
    // where the message begins. For '"Big news" come back' the title takes 10 characters, quotes
    // included, and the message is "come back".
    const std::string_view after =
        titleText.empty() ? std::string_view{} : Trim(rest.substr(titleText.size()));
    if (after.empty()) return Fail("push needs TITLE MESSAGE");
    const auto title = TextPart(titleText);
    const auto message = TextPart(after);
    if (!title || !message) return Fail("push: TITLE and MESSAGE are words or JSON strings, got " + Quoted(rest));
    return Run(PushCommand{*title, *message});
}

// PATH, then TEXT as one JSON string, the last thing on the line.
ScriptLine ReadType(std::string_view rest) {
    // The first quote ends the path, which may therefore contain blanks but no quote.
    const std::size_t quote = rest.find('"');
    const std::string_view path = Trim(rest.substr(0, quote == std::string_view::npos ? rest.size() : quote));
    if (quote == std::string_view::npos || path.empty()) return Fail("type needs PATH and TEXT (a JSON string)");
    const auto json = game::ParseFieldValue(std::string(Trim(rest.substr(quote))));
    const std::string* text = json ? json->AsString() : nullptr;
    if (text == nullptr) return Fail("type: TEXT is not one JSON string: " + Quoted(rest.substr(quote)));
    return Run(TypeCommand{std::string(path), *text});
}

// Commands that take nothing after their name.
ScriptLine ReadSignIn(std::string_view rest) {
    // The whole rest is compared, so an extra word after "ok" is refused.
    if (rest == "ok") return Run(SignInCommand{SignInStatus::Success});
    if (rest == "fail") return Run(SignInCommand{SignInStatus::InternalError});
    if (rest == "cancel") return Run(SignInCommand{SignInStatus::Canceled});
    return Fail("signin needs ok, fail or cancel, got " + Quoted(rest));
}

// "ok ID": the id, one word; nullopt otherwise.
std::optional<std::string> OkWithId(std::string_view rest) {
    // Splitting twice shows whether a third word follows; "ok 12 x" is refused rather than cut to
    // 12.
    const Split s = FirstWord(rest);
    const Split id = FirstWord(s.rest);
    if (s.first != "ok" || id.first.empty() || !id.rest.empty()) return std::nullopt;
    return std::string(id.first);
}

// The answers without an id are matched in full and carry an empty userId; what is left must be
// "ok ID".
ScriptLine ReadFacebook(std::string_view rest) {
    using Kind = LocalSocialLogin::Answer::Kind;
    if (rest == "cancel") return Run(FacebookCommand{{.kind = Kind::Cancel, .userId = {}}});
    if (rest == "fail") return Run(FacebookCommand{{.kind = Kind::Fail, .userId = {}}});
    if (const auto id = OkWithId(rest)) return Run(FacebookCommand{{.kind = Kind::Success, .userId = *id}});
    return Fail("facebook needs ok ID, cancel or fail, got " + Quoted(rest));
}

ScriptLine ReadApple(std::string_view rest) {
    using Kind = LocalAppleSignIn::Answer::Kind;
    if (rest == "fail") return Run(AppleCommand{{.kind = Kind::Fail, .userId = {}}});
    if (rest == "revoked") return Run(AppleCommand{{.kind = Kind::Revoked, .userId = {}}});
    if (const auto id = OkWithId(rest)) return Run(AppleCommand{{.kind = Kind::Success, .userId = *id}});
    return Fail("apple needs ok ID, fail or revoked, got " + Quoted(rest));
}

ScriptLine ReadAds(std::string_view rest) {
    const Split s = FirstWord(rest);
    // Compared as text, so "01" is refused, and past this point anything but "1" is network 2.
    if (s.first != "1" && s.first != "2") return Fail("ads needs network 1 or 2, got " + Quoted(s.first));
    using Answer = AdsCommand::Answer;
    const int network = s.first == "1" ? 1 : 2;
    if (s.rest == "fill") return Run(AdsCommand{network, Answer::Fill});
    if (s.rest == "nofill") return Run(AdsCommand{network, Answer::NoFill});
    if (s.rest == "reward") return Run(AdsCommand{network, Answer::Reward});
    if (s.rest == "fail") return Run(AdsCommand{network, Answer::Fail});
    return Fail("ads N needs fill, nofill, reward or fail, got " + Quoted(s.rest));
}

// Finishes commands without arguments. The caller has already built the command, which is dropped
// when something follows the name.
ScriptLine Bare(std::string_view command, std::string_view rest, ScriptCommand parsed) {
    if (!rest.empty()) return Fail(std::string(command) + " takes nothing after it, got " + Quoted(rest));
    return Run(std::move(parsed));
}

}  // namespace

ScriptLine ParseScriptLine(std::string_view line) {
    const Split s = FirstWord(line);
    const std::string_view command = s.first;
    const std::string_view rest = s.rest;
    // A blank line or a comment gives neither a command nor a message, which sets it apart from a
    // failure. The mark counts only at the start of the first word; later on the line it is
    // ordinary text.
    if (command.empty() || command.front() == '#') return {};
    if (command == "now") return ReadNow(rest);
    if (command == "frames") return ReadFrames(rest);
    if (command == "wait") return ReadWait(rest);
    if (command == "tap") return Bare(command, rest, TapCommand{});
    if (command == "press") {
        if (rest.empty()) return Fail("press needs the PATH of a control");
        // The whole rest is the path, so names with blanks work unquoted.
        return Run(PressCommand{std::string(rest)});
    }
    // The path is optional here, unlike for press and print, and goes on empty when left out.
    if (command == "tree") return Run(TreeCommand{std::string(rest)});
    if (command == "print") {
        if (rest.empty()) return Fail("print needs a TARGET");
        return Run(PrintCommand{Target(rest)});
    }
    if (command == "set") return ReadSet(rest);
    if (command == "call") return ReadCall(rest);
    if (command == "pilot") {
        if (rest != "on" && rest != "off") return Fail("pilot needs on or off, got " + Quoted(rest));
        // The check above leaves just two words, so anything that is not "on" is "off".
        return Run(PilotCommand{rest == "on"});
    }
    if (command == "expect") return ReadExpect(rest);
    if (command == "log") return Bare(command, rest, LogCommand{});
    if (command == "events") return Bare(command, rest, EventsCommand{});
    if (command == "cloud") return ReadCloud(rest);
    if (command == "online") {
        if (rest != "on" && rest != "off") return Fail("online needs on or off, got " + Quoted(rest));
        return Run(OnlineCommand{rest == "on"});
    }
    if (command == "signin") return ReadSignIn(rest);
    if (command == "relay") return Bare(command, rest, RelayCommand{});
    if (command == "push") return ReadPush(rest);
    if (command == "opened") return Bare(command, rest, OpenedCommand{});
    if (command == "facebook") return ReadFacebook(rest);
    if (command == "apple") return ReadApple(rest);
    if (command == "ads") return ReadAds(rest);
    if (command == "clipboard") return Bare(command, rest, ClipboardCommand{});
    if (command == "mail") return Bare(command, rest, MailCommand{});
    if (command == "type") return ReadType(rest);
    return Fail("unknown command " + Quoted(command));
}

// Cuts the text into raw pieces, quotes and brackets included: '1 "a b" [2, "]"]' gives three.
// Blank text gives an empty list; nullopt means a string or bracket was never closed.
std::optional<std::vector<std::string>> SplitJsonValues(std::string_view text) {
    std::vector<std::string> values;
    std::size_t i = 0;
    while (i < text.size()) {
        if (kBlanks.find(text[i]) != std::string_view::npos) {
            ++i;
            continue;
        }
        const std::size_t start = i;
        if (text[i] == '"') {
            ++i;
            while (i < text.size() && text[i] != '"') i += text[i] == '\\' ? 2 : 1;
            // A backslash steps over the character after it, so an escaped quote does not end the
            // string. If it is the last character, the index lands one past the end, hence the
            // comparison with >=.
            if (i >= text.size()) return std::nullopt;
            ++i;
        } else if (text[i] == '[' || text[i] == '{') {
            // Both kinds of bracket share one count, so "[1}" passes as closed here and is left
            // for the JSON parser to refuse.
            std::size_t depth = 0;
            // Brackets inside a string are text: without this flag, the "]" in '["]"]' would end
            // the array early.
            bool inString = false;
            for (; i < text.size(); ++i) {
                const char c = text[i];
                if (inString) {
                    if (c == '\\')
                        ++i;
                    else if (c == '"')
                        inString = false;
                } else if (c == '"') {
                    inString = true;
                } else if (c == '[' || c == '{') {
                    ++depth;
                } else if ((c == ']' || c == '}') && --depth == 0) {
                    // The break skips the loop's own step, so the closing bracket is passed here
                    // to become part of the piece.
                    ++i;
                    break;
                }
            }
            // The text ran out with a bracket still open; a string left open inside the brackets
            // ends up here too.
            if (depth != 0) return std::nullopt;
        } else {
            while (i < text.size() && kBlanks.find(text[i]) == std::string_view::npos) ++i;
        }
        values.emplace_back(text.substr(start, std::min(i, text.size()) - start));
    }
    return values;
}

}  // namespace vortello::sim
