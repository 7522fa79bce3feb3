/*
 * Checks how one line of script text becomes either a typed command or an error message. Most
 * tests hand a line to `ParseScriptLine`; where a command is wanted, `Parsed` unwraps it so its
 * fields can be compared, and where the line must be refused, the test looks at the absent command
 * and at the error text. A line with nothing to run gives neither. A further theme is that errors
 * stay short and free of control bytes whatever the line held, which is why `Printable` has a
 * table of its own here and `HasControlBytes` scans messages. The tests share no state, so their
 * order does not matter.
 */
#include "script_line.h"

#include <gtest/gtest.h>

#include <random>

#include "game/field_json.h"
#include "platform/date_text.h"
#include "printable_text.h"

namespace vortello::sim {
namespace {

using engine::FieldValue;

// Both checks are non-fatal: a wrong line is reported with its text and the caller goes on with a
// default-built `Command`, so later comparisons in the same test still run and may fail too.
// `Command` therefore has to be default-constructible as well as an alternative of the variant.
template <class Command>
Command Parsed(std::string_view line) {
    const ScriptLine parsed = ParseScriptLine(line);
    EXPECT_EQ(parsed.error, "") << line;
    // The order matters: the optional is tested before it is dereferenced, and the alternative
    // before `std::get` below, which would throw `std::bad_variant_access` on another command and
    // end the test at that point.
    if (!parsed.command || !std::holds_alternative<Command>(*parsed.command)) {
        ADD_FAILURE() << "not the command wanted: " << line;
        return {};
    }
    return std::get<Command>(*parsed.command);
}

// True for bytes 0x00 to 0x1F and for 0x7F. Bytes from 0x80 up pass, since they may belong to
// UTF-8 text; a C1 control written as UTF-8 is therefore not caught here, and the table for
// `Printable` covers it instead.
bool HasControlBytes(const std::string& text) {
    // The cast inside the loop is needed where `char` is signed: there 0xC3 would be -61, less
    // than 0x20, and accented letters would count as controls.
    for (const char c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return true;
    return false;
}

// Nothing to run is a result of its own: no command, yet an empty error too. A caller cannot take
// a missing command alone as a sign of a mistake.
TEST(ParseScriptLineTest, BlankLinesAndCommentsRunNothing) {
    for (const char* line : {"", "   ", "\t \r", "# a comment", "  #indented"}) {
        const ScriptLine parsed = ParseScriptLine(line);
        EXPECT_FALSE(parsed.command.has_value()) << line;
        EXPECT_EQ(parsed.error, "") << line;
    }
}

TEST(ParseScriptLineTest, TabsSeparateThePartsLikeSpaces) {
    // The trailing `\r` is what a file with CRLF endings leaves on each line; it has to count as a
    // blank, or the value would be "2\r" and not the number 2.
    const auto expect = Parsed<ExpectCommand>("expect\tGameManager.continueCliced\t==\t2\r");
    EXPECT_EQ(expect.target, "GameManager.continueCliced");
    EXPECT_EQ(expect.op, "==");
    EXPECT_EQ(expect.expected, FieldValue(2));
    // A target that starts with `object` spans two words. Whatever blanks stood between them, the
    // parsed target joins them with one space, so a tab in the script still gives "object
    // Game/Score".
    const auto object = Parsed<ExpectCommand>("expect object\tGame/Score \t!=\t\"a  b\"");
    EXPECT_EQ(object.target, "object Game/Score");
    EXPECT_EQ(object.expected, FieldValue("a  b")) << "blanks inside VALUE are kept";
    EXPECT_EQ(Parsed<PrintCommand>("print object\tMenu/PlayButton").target, "object Menu/PlayButton");
    EXPECT_EQ(Parsed<FramesCommand>("frames\t3").count, 3);
    EXPECT_EQ(Parsed<NowCommand>("now 2026-06-02\t08:30:00").time, MakeLocalTime(2026, 6, 2, 8, 30, 0));
    const auto set = Parsed<SetCommand>("set\tCloudVariables.coins\t40");
    EXPECT_EQ(set.target, "CloudVariables.coins");
    EXPECT_EQ(set.value, FieldValue(40));
    // Arguments are separate JSON values with blanks between them, not one array. The blank inside
    // "two words" does not split it, so three values come out of four blank-separated pieces.
    const auto call = Parsed<CallCommand>("call\tGameManager.setPlayer\t2 \"two words\"\ttrue");
    EXPECT_EQ(call.target, "GameManager.setPlayer");
    EXPECT_EQ(call.arguments, (engine::FieldArray{FieldValue(2), FieldValue("two words"), FieldValue(true)}));
}

TEST(ParseScriptLineTest, CountsAndWaitsStayWithinADay) {
    EXPECT_EQ(Parsed<FramesCommand>("frames 0").count, 0);
    // The upper limit itself is accepted: 5184000 is 86400 seconds at 60 frames each. The table
    // below tries 5184001 to pin the other side of the edge.
    EXPECT_EQ(Parsed<FramesCommand>("frames 5184000").count, kMaxFrames);
    // Seconds are turned into frames at 60 a second: 0.5 gives 30, 1 gives 60, and 86400 gives
    // 5184000, the same limit as for `frames`.
    EXPECT_EQ(Parsed<WaitCommand>("wait 0.5").frames, 30);
    EXPECT_EQ(Parsed<WaitCommand>("wait 1").frames, 60);
    EXPECT_EQ(Parsed<WaitCommand>("wait 86400").frames, kMaxFrames);
    struct Case {
        const char* line;
        const char* error;
    };
    // The first row for each command spells out the whole message; the others give just its end,
    // as the check is a substring search. The large numbers matter most: 1e20 and 1e15 seconds are
    // finite but their frame counts exceed an `int`, 1e400 does not fit a double, and nan fails
    // every ordered comparison, so a range test has to be written to refuse it.
    const Case cases[] = {
        {"frames -1", "frames needs a whole number from 0 to 5184000 (a day of game time), got '-1'"},
        {"frames 1.5", "got '1.5'"},
        {"frames +2", "got '+2'"},
        {"frames 99999999999999999999", "got '99999999999999999999'"},
        {"frames 5184001", "got '5184001'"},
        {"frames", "got ''"},
        {"wait 1e20", "wait needs seconds from 0 to 86400 (a day of game time), got '1e20'"},
        {"wait 1e15", "got '1e15'"},
        {"wait 1e400", "got '1e400'"},
        {"wait inf", "got 'inf'"},
        {"wait nan", "got 'nan'"},
        {"wait -0.5", "got '-0.5'"},
        {"wait 86400.1", "got '86400.1'"},
        {"wait 2s", "got '2s'"},
    };
    for (const Case& c : cases) {
        const ScriptLine parsed = ParseScriptLine(c.line);
        EXPECT_FALSE(parsed.command.has_value()) << c.line;
        EXPECT_NE(parsed.error.find(c.error), std::string::npos) << c.line << ": " << parsed.error;
    }
}

TEST(ParseScriptLineTest, MalformedCommandsSayWhatIsWrong) {
    struct Case {
        const char* line;
        const char* error;
    };
    // Rows that look alike reach different refusals. In "expect object Game ==" the target takes
    // two words, so the value is what is missing. An unclosed bracket or quote stops the arguments
    // from being split at all, while `nope` splits off as a piece and is then refused by name.
    const Case cases[] = {
        {"jump 3", "unknown command 'jump'"},
        {"expect GameManager.coins", "expect needs TARGET OP VALUE"},
        {"expect GameManager.coins =~ 3", "expect needs TARGET OP VALUE"},
        {"expect object Game ==", "expect needs TARGET OP VALUE"},
        {"expect GameManager.coins == three", "expect: the value is not JSON: 'three'"},
        {"set CloudVariables.coins", "set needs Component.field VALUE"},
        {"set CloudVariables.coins {", "set: the value is not JSON: '{'"},
        {"call", "call needs Component.Method"},
        {"call Buttons.Go [1, 2", "call: the arguments are not JSON values"},
        {"call Buttons.Go \"open", "call: the arguments are not JSON values"},
        {"call Buttons.Go nope", "call: not a JSON value: 'nope'"},
        {"press", "press needs the PATH of a control"},
        {"print", "print needs a TARGET"},
        {"pilot maybe", "pilot needs on or off, got 'maybe'"},
        {"tap twice", "tap takes nothing after it"},
        {"log all", "log takes nothing after it"},
        {"now tomorrow", "now needs YYYY-MM-DD HH:MM:SS, got 'tomorrow'"},
    };
    for (const Case& c : cases) {
        const ScriptLine parsed = ParseScriptLine(c.line);
        EXPECT_FALSE(parsed.command.has_value()) << c.line;
        EXPECT_NE(parsed.error.find(c.error), std::string::npos) << c.line << ": " << parsed.error;
    }
}

TEST(ParseScriptLineTest, BytesFromABinaryFileAreEscapedAndCutShortInErrors) {
    // The length is given because the text holds a NUL; built from the bare literal, the string
    // would end after "J". The 14 bytes include the blank and the 0xFF after it.
    const std::string line("fr\x1b[2J\0ames\x01 \xff", 14);
    const ScriptLine parsed = ParseScriptLine(line);
    // The command word ends at the first blank, so the final 0xFF is not quoted. The NUL in the
    // middle does not end the word and is shown as \x00.
    EXPECT_EQ(parsed.error, "unknown command 'fr\\x1b[2J\\x00ames\\x01'");
    const ScriptLine long_line = ParseScriptLine("print " + std::string(5000, '\x07'));
    ASSERT_TRUE(long_line.command.has_value()) << "print takes any target; the inspector rejects it";
    // Unlike `print`, `set` parses its value and quotes it back. Each 0x07 becomes four characters
    // when escaped, so 5000 of them would make 20000; the message must stay under 400 and show
    // "..." before the closing quote where it was cut.
    const ScriptLine long_value = ParseScriptLine("set A.b " + std::string(5000, '\x07'));
    EXPECT_LT(long_value.error.size(), 400u);
    EXPECT_FALSE(HasControlBytes(long_value.error));
    EXPECT_NE(long_value.error.find("...'"), std::string::npos);
}

TEST(PrintableTest, EscapesControlsAndBrokenUtf8Only) {
    struct Case {
        std::string text;
        std::string shown;
    };
    // Valid UTF-8 of two, three and four bytes passes unchanged, as does a lone backslash. The C1
    // row is written as two literals because a hex escape takes every hex digit that follows:
    // "\x9bcsi" would read the c as part of the number.
    const Case cases[] = {
        {"plain text: [1, 2] \\ ok", "plain text: [1, 2] \\ ok"},
        {"tab\there\r\n", "tab\\there\\r\\n"},
        {std::string("nul\0cut", 7), "nul\\x00cut"},
        {"\x1b[31mred\x7f", "\\x1b[31mred\\x7f"},
        {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x9a\x80", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x9a\x80"},
        {"\xc2\x9b"
         "csi",
         "\\xc2\\x9bcsi"},                             // C1 control
        {"\xff\xfe", "\\xff\\xfe"},                    // not UTF-8
        {"\xc3", "\\xc3"},                             // cut short
        {"\xc0\xaf", "\\xc0\\xaf"},                    // overlong
        {"\xed\xa0\x80", "\\xed\\xa0\\x80"},           // surrogate
        {"\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},  // past U+10FFFF
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Printable(c.text), c.shown);
        // Holds because escapes are plain ASCII and a backslash is not itself escaped. Text
        // already made printable can thus be put into a larger message and passed through again.
        // The price is that a typed \x07 and an escaped byte 0x07 look the same.
        EXPECT_EQ(Printable(Printable(c.text)), c.shown) << "escaping twice changes nothing";
    }
}

// Random lines made of script words, JSON pieces and stray bytes: reading them never fails hard,
// and what an error shows stays printable.
TEST(ParseScriptLineTest, AnyBytesGiveACommandOrAPrintableError) {
    // The pieces mix command words with fragments of JSON, dates and UTF-8, including a sequence
    // cut short. The NUL is built with a count since "\0" as a C string would give an empty piece.
    const std::vector<std::string> pieces = {"expect",
                                             "set",
                                             "call",
                                             "wait",
                                             "frames",
                                             "now",
                                             "print",
                                             "object",
                                             "press",
                                             "tree",
                                             "pilot",
                                             "on",
                                             "==",
                                             "<=",
                                             " ",
                                             "\t",
                                             "\r",
                                             "\"",
                                             "\\",
                                             "[",
                                             "]",
                                             "{",
                                             "}",
                                             ":",
                                             ",",
                                             "1e308",
                                             "-",
                                             "9",
                                             "0.5",
                                             "true",
                                             "null",
                                             "#",
                                             std::string(1, '\0'),
                                             "\x1b",
                                             "\xff",
                                             "\xc3",
                                             "\xe2\x82\xac",
                                             "2026-06-01",
                                             "12:00:00"};
    // A fixed seed, and plain remainders in place of the library's distributions, whose results
    // vary between implementations, keep the sequence repeatable: a line that fails once fails on
    // the next run.
    std::mt19937 random(7);
    for (int round = 0; round < 20000; ++round) {
        std::string line;
        const int count = static_cast<int>(random() % 12);
        for (int i = 0; i < count; ++i) {
            // One piece in four is a raw byte, the rest come from the list, so that many lines get
            // past the command word and into the argument parsing. A count of 0 gives the empty
            // line.
            if (random() % 4 == 0)
                line += static_cast<char>(random() % 256);
            else
                line += pieces[random() % pieces.size()];
        }
        const ScriptLine parsed = ParseScriptLine(line);
        // Command and error exclude each other, but both may be missing, as for a blank line or a
        // comment. The line is shown through `Printable` since it may hold any byte.
        EXPECT_FALSE(parsed.command.has_value() && !parsed.error.empty()) << Printable(line);
        EXPECT_FALSE(HasControlBytes(parsed.error)) << Printable(line);
        // The results of this call and the next are dropped on purpose: what counts is that both
        // return on arbitrary input without throwing or crashing, even when handed the whole line
        // and not just a value.
        game::ParseFieldValue(line);
        SplitJsonValues(line);
    }
}

TEST(ParseScriptLineTest, CloudCommandsReadPathsFieldsAndConditions) {
    const auto put = Parsed<CloudPutCommand>(
        R"(cloud put scores0/p1 {"name": "Ann Lee", "score": 12, "ok": true, "when": {"$time": "2026-06-01 10:00:00"}})");
    EXPECT_EQ(put.path, (DocumentPath{"scores0", "p1"}));
    EXPECT_EQ(put.fields.at("name"), DocumentValue(std::string("Ann Lee")));
    EXPECT_EQ(put.fields.at("score"), DocumentValue(std::int32_t{12}));
    EXPECT_EQ(put.fields.at("ok"), DocumentValue(true));
    // An object whose key is `$time` is not kept as a nested object but becomes a `Timestamp`,
    // which is how a script writes a time that JSON has no type for.
    EXPECT_TRUE(std::holds_alternative<Timestamp>(put.fields.at("when")));

    // Each condition is a field, an equals sign and a JSON value. The quotes protect both the
    // blank and the second equals sign in "a b=c", so the line yields two conditions and not more.
    const auto query = Parsed<CloudQueryCommand>(R"(cloud query users android="a b=c" score=3)");
    EXPECT_EQ(query.collection, "users");
    ASSERT_EQ(query.conditions.size(), 2u);
    EXPECT_EQ(query.conditions[0].field, "android");
    EXPECT_EQ(query.conditions[0].value, DocumentValue(std::string("a b=c"))) << "blanks and = inside a text";
    EXPECT_EQ(query.conditions[1].value, DocumentValue(std::int32_t{3}));

    EXPECT_EQ(Parsed<CloudFailCommand>("cloud fail 2 users").collection, std::optional<std::string>("users"));
    // Without a name the collection stays empty as an optional, which is distinct from a
    // collection whose name is an empty text.
    EXPECT_EQ(Parsed<CloudFailCommand>("cloud fail 2").collection, std::nullopt);
    EXPECT_EQ(Parsed<CloudDelayCommand>("cloud delay 5").frames, 5);
    EXPECT_FALSE(Parsed<OnlineCommand>("online off").on);
    EXPECT_EQ(Parsed<SignInCommand>("signin ok").answer, SignInStatus::Success);
    EXPECT_EQ(Parsed<SignInCommand>("signin fail").answer, SignInStatus::InternalError);
    EXPECT_EQ(Parsed<SignInCommand>("signin\tcancel").answer, SignInStatus::Canceled);
    using Facebook = LocalSocialLogin::Answer::Kind;
    EXPECT_EQ(Parsed<FacebookCommand>("facebook ok 1234").answer.userId, "1234");
    EXPECT_EQ(Parsed<FacebookCommand>("facebook cancel").answer.kind, Facebook::Cancel);
    EXPECT_EQ(Parsed<FacebookCommand>("facebook fail").answer.kind, Facebook::Fail);
    using Apple = LocalAppleSignIn::Answer::Kind;
    const auto apple = Parsed<AppleCommand>("apple ok 001.abc");
    EXPECT_EQ(apple.answer.kind, Apple::Success);
    EXPECT_EQ(apple.answer.userId, "001.abc");
    EXPECT_EQ(Parsed<AppleCommand>("apple revoked").answer.kind, Apple::Revoked);
    EXPECT_EQ(Parsed<AppleCommand>("apple fail").answer.kind, Apple::Fail);
    // The title is quoted because it may contain blanks; the message is the rest of the line as it
    // stands, without quotes.
    const auto push = Parsed<PushCommand>(R"(push "Big news" the league has begun)");
    EXPECT_EQ(push.title, "Big news");
    EXPECT_EQ(push.message, "the league has begun");
    // The command has no field to compare, so the checks inside `Parsed` are the whole test.
    Parsed<MailCommand>("mail");
    // The text is read as a JSON string, so \" inside it becomes a plain quote.
    const auto type = Parsed<TypeCommand>(R"(type Menu/userMenu/GiftForm/GiftCodeInput "a \"b\" c")");
    EXPECT_EQ(type.path, "Menu/userMenu/GiftForm/GiftCodeInput");
    EXPECT_EQ(type.text, R"(a "b" c)");
}

TEST(ParseScriptLineTest, CloudMistakesAreRefused) {
    // Near misses of the accepted forms: `put` needs a collection and one id, so "notes",
    // "notes/a/b" and "/a" fail, while `add` takes a bare collection and refuses "notes/a".
    // Answers are matched by case and in full, so neither "OK" nor "canceled" passes for `signin`.
    // Just the presence of a message is checked, not its wording.
    for (const char* line : {"cloud", "cloud put notes {}", "cloud put notes/a/b {}", "cloud put /a {}",
                             "cloud put notes/a", "cloud put notes/a [1]", R"(cloud put notes/a {"x": null})",
                             R"(cloud put notes/a {"x": [1]})", "cloud add notes/a {}", "cloud get notes",
                             "cloud delete", "cloud query notes x", "cloud query notes x=", "cloud query notes x=[1]",
                             "cloud fail", "cloud fail -1", "cloud fail 1 two words", "cloud delay 1.5",
                             "online", "signin", "signin OK", "signin ok now", "signin canceled", "relay x", "push", "push title", R"(push "open title)",
                             "facebook", "facebook ok", "facebook ok a b", "facebook cancel now", "apple",
                             "apple ok", "apple cancel", "apple revoked 12", "type Menu/a", R"(type "text")",
                             R"(type Menu/a "open)", R"(type Menu/a "a" "b")"}) {
        const ScriptLine parsed = ParseScriptLine(line);
        EXPECT_FALSE(parsed.command.has_value()) << line;
        EXPECT_NE(parsed.error, "") << line;
    }
}

// Fields an operator cannot mean: refused with a short printable reason, never a crash or a
// message as long as the line.
TEST(ParseScriptLineTest, CloudFieldsBeyondReachAreRefusedWithTheReason) {
    // A million open brackets would exhaust the stack of a reader that recurses without a limit.
    // The closed form below must be refused for its depth, the unclosed one for not being an
    // object.
    const std::string deep(1'000'000, '[');
    std::string ones;
    // Makes an array of some 6000 characters that is valid JSON but no field value, to show that
    // the quoted value is cut: the case expects just its beginning, and the message stays under
    // 400.
    for (int i = 0; i < 3000; ++i) ones += "1,";
    const std::pair<std::string, std::string> cases[] = {
        {"cloud put notes/a {\"x\": " + deep + std::string(deep.size(), ']') + "}", "nested deeper than 64 levels"},
        {"cloud put notes/a " + deep, "not a JSON object"},
        {R"(cloud put notes/a {"x": 1e400})", "the number 1e400 is beyond the range of numbers"},
        {R"(cloud add notes {"x": -1e999})", "the number -1e999 is beyond the range of numbers"},
        {R"(cloud put notes/a {"\u0007\u001b[2J": null})", R"(field "\x07\x1b[2J" holds null)"},
        {"cloud put notes/a {\"x\": [" + ones + "1]}", R"(field "x" holds [1,1,1,)"},
    };
    for (const auto& [line, reason] : cases) {
        const ScriptLine parsed = ParseScriptLine(line);
        // Just the start of the line is shown on failure, as the longest case has about two
        // million characters.
        EXPECT_FALSE(parsed.command.has_value()) << line.substr(0, 60);
        EXPECT_NE(parsed.error.find(reason), std::string::npos) << parsed.error.substr(0, 300);
        EXPECT_FALSE(HasControlBytes(parsed.error)) << Printable(parsed.error);
        EXPECT_LT(parsed.error.size(), 400u) << parsed.error.substr(0, 300);
    }
}

TEST(ParseScriptLineTest, OpenedTakesNothingAfterIt) {
    EXPECT_TRUE(std::holds_alternative<OpenedCommand>(*ParseScriptLine("opened").command));
    EXPECT_FALSE(ParseScriptLine("opened now").command.has_value());
}

}  // namespace
}  // namespace vortello::sim

namespace vortello::sim {
namespace {

// Networks are numbered 1 and 2, so 0 and 3 mark both edges. As with `signin`, the answer is
// matched by case, and a word after it makes the line fail.
TEST(ParseScriptLineTest, AdsNamesANetworkAndAnAnswer) {
    using Answer = AdsCommand::Answer;
    struct Case {
        const char* line;
        int network;
        Answer answer;
    };
    for (const Case c : {Case{"ads 1 fill", 1, Answer::Fill}, Case{"ads 2 nofill", 2, Answer::NoFill},
                         Case{"ads\t1 reward", 1, Answer::Reward}, Case{"ads 2 fail", 2, Answer::Fail}}) {
        const auto ads = Parsed<AdsCommand>(c.line);
        EXPECT_EQ(ads.network, c.network) << c.line;
        EXPECT_EQ(ads.answer, c.answer) << c.line;
    }
    for (const char* line :
         {"ads", "ads 1", "ads 3 fill", "ads 0 fill", "ads one fill", "ads 1 FILL", "ads 1 fill now"}) {
        const ScriptLine parsed = ParseScriptLine(line);
        EXPECT_FALSE(parsed.command.has_value()) << line;
        EXPECT_NE(parsed.error, "") << line;
    }
}

}  // namespace
}  // namespace vortello::sim
