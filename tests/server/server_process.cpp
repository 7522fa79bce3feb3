/*
 * Runs the server binary as a child process for a test. The constructor settles the port, builds
 * the environment, spawns the child with its output going to a log file, then polls the health
 * check through Client until the server answers or the start fails with an exception. The
 * destructor asks the child to end and waits for it; Output reads the log file.
 */
#include "server/server_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <thread>
#include <vector>

#include "adapters/hexadecimal.h"
#include "adapters/openssl_crypto.h"
#include "server/postgres_cluster.h"

namespace vortello::testing {

std::string RandomText(std::size_t bytes) {
    return Hexadecimal(OpenSslCrypto().SecureRandomBytes(bytes));
}

ServerProcess::ServerProcess(std::map<std::string, std::string> settings, int port) {
    port_ = port != 0 ? port : FreeLoopbackPort();
    // Replaces a VORTELLO_LISTEN that the caller passed.
    settings["VORTELLO_LISTEN"] = "127.0.0.1:" + std::to_string(port_);
    std::vector<std::string> environment;
    for (const auto& [name, value] : settings) environment.push_back(name + "=" + value);
    std::vector<char*> envp;
    // The pointers lead into environment, which must be complete by now: a later push_back could
    // move its strings. The child gets these variables only and inherits none.
    for (std::string& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::string binary = VORTELLO_SERVER_BINARY;
    char* argv[] = {binary.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::string output = (folder_.Path() / "server.log").string();
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    // Runs after the open above, so stderr shares the log file.
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    const int spawned = posix_spawn(&pid_, binary.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) throw std::runtime_error("cannot start " + binary);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline) {
        if (auto answer = Client()->Get("/v1/health"); answer && answer->status == 200) return;
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            throw std::runtime_error("the server stopped at start: " + Output());
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // A throwing constructor runs no destructor, so the child is killed and reaped here.
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    throw std::runtime_error("the server never answered its health check: " + Output());
}

ServerProcess::~ServerProcess() {
    // kill with 0 or a negative id would signal a group of processes.
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    int status = 0;
    waitpid(pid_, &status, 0);
}

std::unique_ptr<httplib::Client> ServerProcess::Client() const {
    auto client = std::make_unique<httplib::Client>("127.0.0.1", port_);
    client->set_keep_alive(true);
    client->set_read_timeout(30, 0);
    return client;
}

std::string ServerProcess::Output() const {
    std::ifstream in(folder_.Path() / "server.log");
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace vortello::testing
