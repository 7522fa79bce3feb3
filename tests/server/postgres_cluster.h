#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "adapters/temporary_folder.h"

namespace vortello::testing {

// A PostgreSQL cluster of its own for a test: made with initdb in a temporary folder, listening on
// loopback only (no socket file), on a port that was free, and stopped when this goes. Run as the
// unprivileged "postgres" system user when the test runs as root, since the server refuses root.
class PostgresCluster {
public:
    PostgresCluster();
    ~PostgresCluster();
    PostgresCluster(const PostgresCluster&) = delete;
    PostgresCluster& operator=(const PostgresCluster&) = delete;

    int Port() const { return port_; }
    // A libpq connection string to `database` of this cluster.
    std::string Connection(const std::string& database = "postgres") const;
    // A new, empty database; returns its connection string.
    std::string CreateDatabase(const std::string& name) const;

private:
    bool Start();
    int Run(std::vector<std::string> command) const;

    TemporaryFolder folder_{"vortello-postgres"};
    std::filesystem::path data_;
    int port_ = 0;
    bool running_ = false;
};

// Runs `command` (no shell) in `folder` (when given) and waits; its output goes to `output`. Returns
// the exit code, -1 when it could not be run.
int RunProgram(const std::vector<std::string>& command, const std::filesystem::path& output,
               const std::filesystem::path& folder = {});

// A TCP port on 127.0.0.1 that nothing listened on a moment ago.
int FreeLoopbackPort();

}  // namespace vortello::testing
