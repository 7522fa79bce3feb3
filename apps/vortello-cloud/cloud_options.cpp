/*
 * Turns the argument list into one complete CloudOptions or a single refusal text.
 * ParseCloudOptions reads the leading options, looks up the command and settles the database path,
 * then CommandOperands passes the remaining arguments to the reader for that kind. Readers fill
 * the options as they go and return a Problem; the first one that holds text ends parsing, and the
 * half-filled options are dropped. No database is touched here, and the only file read is the one
 * given to import.
 */
#include "cloud_options.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <fstream>
#include <map>
#include <span>
#include <sstream>
#include <utility>
#include <variant>

#include "strict_json.h"

namespace vortello::cloudtool {

namespace {

using Arguments = std::span<const std::string>;

// Names match exactly, case included. A new command needs an entry here, a case in CommandOperands
// and one in Command::Run, and a look at Writes.
const std::map<std::string, CommandKind, std::less<>> kCommands = {
    {"get", CommandKind::Get},       {"put", CommandKind::Put},       {"merge", CommandKind::Merge},
    {"add", CommandKind::Add},       {"delete", CommandKind::Delete}, {"query", CommandKind::Query},
    {"import", CommandKind::Import}, {"export", CommandKind::Export}, {"populate", CommandKind::Populate},
};

const char* const kDatabaseFile = "cloud.db";

// Accepts the text only if all of it is a number in range: from_chars takes no leading space or
// plus sign, reports empty and overflowing text as errors, and the check on `end` refuses trailing
// characters, as in "12x". `out` changes only on success, so defaults survive a refusal.
template <class T>
bool WholeNumber(const std::string& text, T low, T high, T& out) {
    T number{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (error != std::errc() || end != text.data() + text.size() || number < low || number > high)
        return false;
    out = number;
    return true;
}

// What is wrong with the command line; nullopt when the part read is fine.
using Problem = std::optional<std::string>;

// `written` is true for put, merge and add. Reading a "$" name is let through, and so is deleting
// from one, since neither stores a document under it.
Problem CheckCollection(const std::string& name, bool written) {
    if (name.empty()) return "the collection name is empty";
    if (!IsUtf8(name)) return "the collection name is not UTF-8 text";
    if (written && name.starts_with(kSeedNote))
        return "collection names starting with \"$\" are notes in the seed file's form; none is written";
    return std::nullopt;
}

Problem CheckId(const std::string& id) {
    if (!IsUtf8(id)) return "the document id is not UTF-8 text";
    return std::nullopt;
}

// Parsed holds either an error text or the value, so the text is looked for first; `fields` stays
// untouched when there is one.
Problem TakeFields(const std::string& text, DocumentFields& fields) {
    Parsed<DocumentFields> parsed = ParseFields(text);
    if (auto* problem = std::get_if<std::string>(&parsed)) return *problem;
    fields = std::get<DocumentFields>(std::move(parsed));
    return std::nullopt;
}

// Must run before operands are indexed: PathOperands and the cases in CommandOperands read fixed
// positions without checking the size again.
Problem Operands(const std::string& command, Arguments operands, std::size_t wanted, const char* shape) {
    if (operands.size() == wanted) return std::nullopt;
    return command + " needs " + shape;
}

Problem PathOperands(Arguments operands, bool written, CloudOptions& options) {
    options.path = {operands[0], operands[1]};
    if (Problem problem = CheckCollection(operands[0], written)) return problem;
    return CheckId(operands[1]);
}

// Splits at the first '=', so a value may contain more of them: note="a=b" gives the field note
// and the JSON text "a=b". An '=' in front leaves no field name and is refused. Repeated
// conditions are appended.
Problem Where(const std::string& condition, DocumentQuery& query) {
    const std::size_t equals = condition.find('=');
    if (equals == std::string::npos || equals == 0)
        return "--where needs FIELD=VALUE with VALUE in JSON, e.g. used=false or user='\"abc\"'; got '" +
               condition + "'";
    Parsed<DocumentValue> value = ParseValue(std::string_view(condition).substr(equals + 1));
    if (auto* problem = std::get_if<std::string>(&value)) return "--where " + condition + ": " + *problem;
    query.conditions.push_back({condition.substr(0, equals), std::get<DocumentValue>(std::move(value))});
    return std::nullopt;
}

// Takes off at most one suffix: "score:desc" has 10 characters, less 5 leaves "score", descending.
// A field whose own name ends in ":desc" can be reached as "x:desc:asc", which sorts "x:desc"
// ascending. Without a suffix the direction is SortKey's default. Keys are appended in the order
// given.
Problem Order(const std::string& key, DocumentQuery& query) {
    SortKey sort{.field = key};
    for (auto [suffix, direction] :
         {std::pair{":desc", SortDirection::Descending}, std::pair{":asc", SortDirection::Ascending}}) {
        if (key.ends_with(suffix)) {
            sort = {key.substr(0, key.size() - std::string_view(suffix).size()), direction};
            break;
        }
    }
    // Catches an empty argument as well as a bare ":desc", which has nothing left once its suffix
    // is gone.
    if (sort.field.empty()) return "--order needs FIELD or FIELD:desc, got '" + key + "'";
    query.order.push_back(std::move(sort));
    return std::nullopt;
}

Problem ReadSeedFile(const std::string& file, std::vector<SeedDocument>& documents) {
    // Binary mode hands the parser the file's bytes without line-end translation.
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    if (!in || !(text << in.rdbuf())) return "cannot read " + file + ": " + std::strerror(errno);
    Parsed<std::vector<SeedDocument>> parsed = ParseSeedFile(text.str());
    if (auto* problem = std::get_if<std::string>(&parsed))
        return file + ": " + *problem + "; nothing was imported";
    // Reached only once the whole file has parsed, so one bad entry keeps every document out of
    // the import.
    documents = std::get<std::vector<SeedDocument>>(std::move(parsed));
    return std::nullopt;
}

Problem QueryOperands(Arguments operands, CloudOptions& options) {
    if (operands.empty()) return "query needs COLLECTION [--where FIELD=VALUE]... [--order FIELD[:desc]]...";
    options.query.collection = operands[0];
    if (Problem problem = CheckCollection(operands[0], false)) return problem;
    // After the collection, arguments come in pairs: option at i, value at i + 1. The option's
    // name is checked first, so a misspelt last argument is called unknown instead of lacking a
    // value.
    for (std::size_t i = 1; i < operands.size(); i += 2) {
        const std::string& option = operands[i];
        if (option != "--where" && option != "--order") return "query: unknown argument '" + option + "'";
        if (i + 1 == operands.size()) return option + " needs a value";
        Problem problem = option == "--where" ? Where(operands[i + 1], options.query)
                                              : Order(operands[i + 1], options.query);
        if (problem) return problem;
    }
    return std::nullopt;
}

Problem PopulateOperands(Arguments operands, PopulateOptions& populate) {
    if (operands.empty()) return "populate needs N [--seasons K] [--seed S]";
    if (!WholeNumber(operands[0], 1, kMaxPlayers, populate.players))
        return "populate needs N, a whole number from 1 to " + std::to_string(kMaxPlayers) + ", got '" +
               operands[0] + "'";
    for (std::size_t i = 1; i < operands.size(); i += 2) {
        const std::string& option = operands[i];
        // A missing value becomes empty text, which WholeNumber refuses, so "--seasons" at the end
        // gets the same message as a bad number. When an option is repeated, the last one counts.
        const std::string value = i + 1 < operands.size() ? operands[i + 1] : "";
        if (option == "--seasons") {
            if (!WholeNumber(value, 0, kMaxSeasons, populate.seasons))
                return "--seasons needs a whole number from 0 to " + std::to_string(kMaxSeasons) + ", got '" +
                       value + "'";
        } else if (option == "--seed") {
            // The typed zero is needed: all bounds must deduce the same T as populate.seed, and a
            // plain 0 would be an int and fail to compile.
            if (!WholeNumber(value, std::uint64_t{0}, UINT64_MAX, populate.seed))
                return "--seed needs a whole number from 0 to 18446744073709551615, got '" + value + "'";
        } else {
            return "populate: unknown argument '" + option + "'";
        }
    }
    return std::nullopt;
}

// Expects options.kind to be set already; `command` serves only for the messages.
Problem CommandOperands(const std::string& command, Arguments operands, CloudOptions& options) {
    switch (options.kind) {
        case CommandKind::Get:
        case CommandKind::Delete:
            if (Problem problem = Operands(command, operands, 2, "COLLECTION ID")) return problem;
            return PathOperands(operands, false, options);
        case CommandKind::Put:
        case CommandKind::Merge:
            if (Problem problem = Operands(command, operands, 3, "COLLECTION ID JSON")) return problem;
            if (Problem problem = PathOperands(operands, true, options)) return problem;
            return TakeFields(operands[2], options.fields);
        case CommandKind::Add:
            if (Problem problem = Operands(command, operands, 2, "COLLECTION JSON")) return problem;
            options.path.collection = operands[0];
            if (Problem problem = CheckCollection(operands[0], true)) return problem;
            return TakeFields(operands[1], options.fields);
        case CommandKind::Query:
            return QueryOperands(operands, options);
        case CommandKind::Import:
            if (Problem problem = Operands(command, operands, 1, "FILE")) return problem;
            return ReadSeedFile(operands[0], options.documents);
        case CommandKind::Export:
            for (const std::string& collection : operands) {
                if (Problem problem = CheckCollection(collection, false)) return problem;
            }
            // With no operands this leaves the list empty, which Export takes to mean every
            // collection.
            options.collections.assign(operands.begin(), operands.end());
            return std::nullopt;
        case CommandKind::Populate:
            return PopulateOperands(operands, options.populate);
    }
    return std::nullopt;
}

ParsedCloudOptions Refused(std::string error) {
    return {std::nullopt, std::move(error), false};
}

}  // namespace

// Lists the kinds that only read, so a newly added kind counts as writing until it is named here.
// Delete counts as writing too, so it may create a missing database.
bool Writes(CommandKind kind) {
    return kind != CommandKind::Get && kind != CommandKind::Query && kind != CommandKind::Export;
}

ParsedCloudOptions ParseCloudOptions(const std::vector<std::string>& arguments,
                                     const std::optional<std::string>& defaultDataFolder) {
    std::optional<std::string> databaseFile, dataFolder;
    std::size_t at = 0;
    // Stops at the first argument without "--". For --db a.db get users p1, the body takes a.db by
    // moving `at` to 1, the loop moves it to 2, "get" ends the loop, and the operands begin at 3.
    for (; at < arguments.size() && arguments[at].starts_with("--"); ++at) {
        const std::string& option = arguments[at];
        // Answered as soon as it is met, though a fault further left is reported first. After the
        // command name, --help is just an operand.
        if (option == "--help") return {std::nullopt, "", true};
        if (option != "--db" && option != "--data") return Refused("unknown option '" + option + "'");
        if (at + 1 == arguments.size() || arguments[at + 1].empty())
            return Refused(option == "--db" ? "--db needs a file name" : "--data needs a folder name");
        // Refuses a repeated option as well as the two together, so no later value silently
        // replaces an earlier one.
        if (databaseFile || dataFolder)
            return Refused("--db and --data name the database: give one of them, once");
        (option == "--db" ? databaseFile : dataFolder) = arguments[++at];
    }
    if (at == arguments.size()) return Refused("no command given");
    const std::string& command = arguments[at];
    auto known = kCommands.find(command);
    if (known == kCommands.end()) return Refused("unknown command '" + command + "'");

    CloudOptions options;
    options.kind = known->second;
    if (databaseFile) {
        // A folder given with --data wins over the default; the branch is skipped only when
        // neither is known. --db needs no folder at all.
        options.database = *databaseFile;
    } else if (const std::optional<std::string>& folder = dataFolder ? dataFolder : defaultDataFolder) {
        options.database = std::filesystem::path(*folder) / kDatabaseFile;
    } else {
        return Refused("no data folder is known (neither $XDG_DATA_HOME nor $HOME is set): give --db FILE");
    }
    // A view into `arguments`, not a copy. The command is at `at`, so at + 1 is at most the size,
    // and a command without operands gets an empty span.
    const Arguments operands = Arguments(arguments).subspan(at + 1);
    if (Problem problem = CommandOperands(command, operands, options)) return Refused(std::move(*problem));
    return {std::move(options), "", false};
}

}  // namespace vortello::cloudtool
