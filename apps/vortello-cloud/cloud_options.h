#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "documents/document.h"
#include "documents/document_json.h"
#include "documents/document_query.h"

namespace vortello::cloudtool {

enum class CommandKind { Get, Put, Merge, Add, Delete, Query, Import, Export, Populate };

struct PopulateOptions {
    int players = 0;
    int seasons = 2;
    std::uint64_t seed = 1;
};

// One run of the tool, every operand already checked and parsed.
struct CloudOptions {
    std::filesystem::path database;
    CommandKind kind = CommandKind::Get;
    DocumentPath path;                     // get, put, merge, delete; add and query: the collection
    DocumentFields fields;                 // put, merge, add
    DocumentQuery query;                   // query
    std::vector<SeedDocument> documents;   // import: the whole file, read before the database opens
    std::vector<std::string> collections;  // export; empty: all
    PopulateOptions populate;
};

struct ParsedCloudOptions {
    std::optional<CloudOptions> options;
    std::string error;
    bool help = false;
};

// `defaultDataFolder`: where the desktop game keeps its files, when there is such a place.
ParsedCloudOptions ParseCloudOptions(const std::vector<std::string>& arguments,
                                     const std::optional<std::string>& defaultDataFolder);

// Reads leave a missing database missing; writes make it, seeded as the game would.
bool Writes(CommandKind kind);

inline constexpr int kMaxPlayers = 10'000'000;
inline constexpr int kMaxSeasons = 99;

inline constexpr const char* kUsage =
    "usage: vortello-cloud [--db FILE | --data FOLDER] COMMAND ...\n"
    "       vortello-cloud --help\n"
    "commands:\n"
    "  get COLLECTION ID          print the document's fields as a JSON object\n"
    "  put COLLECTION ID JSON     make the document hold exactly these fields\n"
    "  merge COLLECTION ID JSON   change only these fields (a missing document is made)\n"
    "  add COLLECTION JSON        add a document under a new id and print the id\n"
    "  delete COLLECTION ID       remove the document (a missing one is no error)\n"
    "  query COLLECTION [--where FIELD=VALUE]... [--order FIELD[:desc]]...\n"
    "                             print the matching documents in order, as a JSON list of\n"
    "                             {\"id\": ..., \"fields\": {...}}; VALUE is JSON (\"text\", 5, true)\n"
    "  import FILE                write every document of a file in the seed file's form, all or\n"
    "                             nothing (documents already there are replaced)\n"
    "  export [COLLECTION...]     print the collections (default: all) in the seed file's form\n"
    "  populate N [--seasons K] [--seed S]\n"
    "                             make N players (\"users\") with a score in \"scores0\" and in each\n"
    "                             season \"scores1\" to \"scoresK\" (default K 2, S 1); the same N, K\n"
    "                             and S make the same players, so a second run rewrites them\n"
    "options:\n"
    "  --db FILE      the cloud database (default: cloud.db in the game's data folder,\n"
    "                 $XDG_DATA_HOME/vortello or ~/.local/share/vortello)\n"
    "  --data FOLDER  use FOLDER/cloud.db\n"
    "Fields are a JSON object of texts, true or false, whole numbers from -2147483648 to 2147483647\n"
    "and times written {\"$time\": \"YYYY-MM-DD HH:MM:SS\"}. A missing database is made (from the seed)\n"
    "only by a command that writes. Exit status: 0 done, 1 the operation failed, 2 wrong usage.";

}  // namespace vortello::cloudtool
