#pragma once

#include <httplib.h>
#include <sys/types.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "adapters/temporary_folder.h"

namespace vortello::testing {

// A real vortello-server process on loopback, started with these settings in its environment and
// answering its health check; stopped (SIGTERM, then waited for) when this goes.
class ServerProcess {
public:
    // `port` 0: one that was free; another: that one (a server started again where clients know it).
    explicit ServerProcess(std::map<std::string, std::string> settings, int port = 0);
    ~ServerProcess();
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    int Port() const { return port_; }
    std::string Address() const { return "http://127.0.0.1:" + std::to_string(port_); }
    std::unique_ptr<httplib::Client> Client() const;
    // What the server wrote so far (its log).
    std::string Output() const;

private:
    TemporaryFolder folder_{"vortello-server"};
    int port_ = 0;
    pid_t pid_ = -1;
};

// Random text for keys and credentials, so no test holds a fixed secret.
std::string RandomText(std::size_t bytes);

}  // namespace vortello::testing
