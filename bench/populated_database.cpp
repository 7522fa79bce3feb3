/*
 * Returns a database of the given number of players, populating it on first use and reusing the
 * cached file afterwards. An empty path means populating failed.
 */
#include "populated_database.h"

#include <cstdio>
#include <string>

#include "adapters/stderr_log.h"
#include "blocking_database.h"
#include "cloud_commands.h"

namespace vortello::bench {

namespace fs = std::filesystem;

fs::path PopulatedDatabase(int players) {
    const fs::path folder = VORTELLO_BENCH_CACHE;
    const fs::path file = folder / ("ranking-" + std::to_string(players) + ".db");
    if (fs::exists(file)) return file;
    fs::create_directories(folder);
    const fs::path building = folder / ("ranking-" + std::to_string(players) + ".building.db");
    // An interrupted run may have left a partial database and SQLite's side files, which mustn't
    // mix with the new one.
    for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(building.string() + suffix);
    std::fprintf(stderr, "bench: populating %d players into %s (once)\n", players, file.c_str());
    {
        StderrLog log;
        cloudtool::BlockingDatabase database(building, VORTELLO_CLOUD_SEED, log);
        cloudtool::CloudOptions options;
        options.database = building;
        options.kind = cloudtool::CommandKind::Populate;
        options.populate.players = players;
        if (database.Problem() ||
            cloudtool::RunCommand(options, database, stdout, stderr) != cloudtool::kSucceeded)
            return {};
    }
    // Renamed only after success and after the block has closed the database, so the final name
    // never marks a half-filled file.
    fs::rename(building, file);
    return file;
}

}  // namespace vortello::bench
