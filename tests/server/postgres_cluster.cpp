/*
 * Runs a throwaway PostgreSQL server for tests and spawns the outside programs that this takes.
 * The constructor prepares the folder, runs initdb and then starts the server; connection strings
 * use the port chosen by the latest start, and the destructor stops what was started. PostgreSQL's
 * own tools go through Run, which switches user under root, and on to RunProgram, which appends
 * their output to a log that the constructor quotes when it fails.
 */
#include "server/postgres_cluster.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <pwd.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iostream>
#include <iterator>
#include <pqxx/pqxx>
#include <stdexcept>

extern char** environ;

namespace vortello::testing {

namespace fs = std::filesystem;

namespace {

const fs::path kBin = "/usr/lib/postgresql/15/bin";
constexpr int kStartAttempts = 5;

bool RunningAsRoot() {
    return geteuid() == 0;
}

// A file that cannot be opened reads as empty, so a failure message can still be built when no log
// was written.
std::string ReadText(const fs::path& path) {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

int RunProgram(const std::vector<std::string>& command, const fs::path& output, const fs::path& folder) {
    // These pointers borrow from `command`, which must stay unchanged until the spawn returns; the
    // null ends the list.
    std::vector<char*> argv;
    for (const std::string& part : command) argv.push_back(const_cast<char*>(part.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child performs these in order: stderr copies an already redirected stdout, and a
    // relative `output` is resolved before the folder changes.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    if (!folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    pid_t child = 0;
    const int spawned = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return -1;
    int status = 0;
    if (waitpid(child, &status, 0) != child) return -1;
    // A child ended by a signal has no exit code and also gives -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int FreeLoopbackPort() {
    const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel choose; getsockname then reads the choice back.
    address.sin_port = 0;
    socklen_t length = sizeof address;
    const bool bound = bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                       getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length) == 0;
    close(socket);
    if (!bound) throw std::runtime_error("no free port on loopback");
    return ntohs(address.sin_port);
}

PostgresCluster::PostgresCluster() : data_(folder_.Path() / "data") {
    if (RunningAsRoot()) {
        const passwd* postgres = getpwnam("postgres");
        if (postgres == nullptr) throw std::runtime_error("no \"postgres\" system user to run the test cluster");
        // initdb runs as postgres and must create data_ in here, so this comes before the first
        // Run.
        if (chown(folder_.Path().c_str(), postgres->pw_uid, postgres->pw_gid) != 0) {
            throw std::runtime_error("cannot hand the cluster's folder to the postgres user");
        }
    }
    if (Run({(kBin / "initdb").string(), "-D", data_.string(), "-U", "vortello", "-A", "trust", "--locale=C",
             "-E", "UTF8", "--no-sync"}) != 0) {
        throw std::runtime_error("initdb failed: " + ReadText(folder_.Path() / "commands.log"));
    }
    // Each attempt picks a new port, since another process may take one between the probe and the
    // server's start.
    for (int attempt = 0; attempt < kStartAttempts && !running_; ++attempt) running_ = Start();
    if (!running_) throw std::runtime_error("the test cluster did not start: " + ReadText(folder_.Path() / "server.log"));
}

PostgresCluster::~PostgresCluster() {
    // Waits for the stop, because folder_ is destroyed right after this body.
    if (running_) Run({(kBin / "pg_ctl").string(), "-D", data_.string(), "-m", "immediate", "-w", "stop"});
}

bool PostgresCluster::Start() {
    port_ = FreeLoopbackPort();
    const std::string options =
        "-p " + std::to_string(port_) + " -c listen_addresses=127.0.0.1 -c unix_socket_directories=''";
    return Run({(kBin / "pg_ctl").string(), "-D", data_.string(), "-l", (folder_.Path() / "server.log").string(),
                "-w", "-t", "60", "-o", options, "start"}) == 0;
}

int PostgresCluster::Run(std::vector<std::string> command) const {
    if (RunningAsRoot()) command.insert(command.begin(), {"runuser", "-u", "postgres", "--"});
    return RunProgram(command, folder_.Path() / "commands.log", folder_.Path());
}

std::string PostgresCluster::Connection(const std::string& database) const {
    return "host=127.0.0.1 port=" + std::to_string(port_) + " user=vortello dbname=" + database;
}

std::string PostgresCluster::CreateDatabase(const std::string& name) const {
    pqxx::connection db{Connection()};
    // PostgreSQL refuses CREATE DATABASE inside a transaction block.
    pqxx::nontransaction work{db};
    work.exec("CREATE DATABASE " + work.quote_name(name));
    return Connection(name);
}

}  // namespace vortello::testing
