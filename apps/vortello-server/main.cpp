// vortello-server: the shared cloud, an HTTP/1.1 + JSON service over PostgreSQL.
#include <httplib.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <thread>

#include "adapters/postgres_document_database.h"
#include "adapters/postgres_migrations.h"
#include "adapters/stderr_log.h"
#include "adapters/system_clock.h"
#include "adapters/worker_thread.h"
#include "server_api.h"
#include "server_loop.h"
#include "server_settings.h"
#include "session_tokens.h"

// POSIX leaves this declaration to the program. The list ends with a null pointer, which is where
// Environment stops.
extern char** environ;

namespace {

constexpr const char* kUsage = R"(usage: vortello-server [--settings FILE]
       vortello-server --help

Serves the shared cloud over HTTP/1.1 with JSON bodies under /v1, on PostgreSQL.
)";

// A signal handler receives no context, so the server it must stop is reached through this
// pointer. It is set only while `http` is bound and alive.
httplib::Server* gServer = nullptr;

void StopOnSignal(int) {
    if (gServer != nullptr) gServer->stop();
}

std::map<std::string, std::string> Environment() {
    std::map<std::string, std::string> values;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        // Splits at the first '=', so "A=b=c" gives "A" the value "b=c". An entry without '=' is
        // left out.
        const char* equals = std::strchr(*entry, '=');
        if (equals != nullptr) values[std::string(*entry, static_cast<std::size_t>(equals - *entry))] = equals + 1;
    }
    return values;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace vortello;
    std::string settingsFile;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--help" || argument == "-h") {
            std::printf("%s\n%s", kUsage, server::kSettingsHelp);
            return 0;
        }
        // As the last argument, --settings has no file after it and falls through to the
        // unknown-argument error. Given twice, the last file counts.
        if (argument == "--settings" && i + 1 < argc) {
            settingsFile = argv[++i];
            continue;
        }
        std::fprintf(stderr, "vortello-server: unknown argument '%s'\n%s", argument.c_str(), kUsage);
        return 2;
    }
    server::SettingsRead read = server::ReadServerSettings(settingsFile, Environment());
    if (!read.settings) {
        std::fprintf(stderr, "vortello-server: %s (see --help)\n", read.problem.c_str());
        return 2;
    }
    const server::ServerSettings& settings = *read.settings;
    StderrLog log;
    // Runs before the store is built and the port is bound, so no request is served unless the
    // migrations succeeded.
    if (Status migrated = ApplyPostgresMigrations(settings.database, log); !migrated.Ok()) {
        std::fprintf(stderr, "vortello-server: the database is not usable: %s\n", migrated.Error().reason.c_str());
        return 1;
    }

    // Declared outside the block below so that it outlives the store, the worker and the API,
    // which all hold a reference to it.
    server::ServerLoop loop;
    std::thread loopThread([&loop] { loop.Run(); });
    int exitCode = 0;
    {
        PostgresDocumentDatabase store(settings.database, settings.connections, loop, log);
        SystemClock clock;
        const server::SessionTokens tokens(settings.identityKey, settings.sessionLifetime);
        WorkerThread work(loop, log);
        server::ServerApi api(store, loop, work, tokens, {settings.operatorKey, settings.gameVariables}, clock, log);
        httplib::Server http;
        api.Register(http);
        if (!http.bind_to_port(settings.host, settings.port)) {
            std::fprintf(stderr, "vortello-server: cannot listen on %s:%d: %s\n", settings.host.c_str(), settings.port,
                         std::strerror(errno));
            exitCode = 1;
        } else {
            // Set before the handlers are installed, so a signal that reaches them already finds
            // the server to stop.
            gServer = &http;
            std::signal(SIGTERM, StopOnSignal);
            std::signal(SIGINT, StopOnSignal);
            std::printf("vortello-server: listening on %s:%d\n", settings.host.c_str(), settings.port);
            // Output to a pipe or file is buffered, and the next call blocks until the server
            // stops; without the flush the line would show only at the end.
            std::fflush(stdout);
            http.listen_after_bind();
            // Cleared before `http` is destroyed at the end of the block, so a late signal does
            // nothing.
            gServer = nullptr;
        }
        // Done on both paths, also when the port could not be bound: destroying a thread that was
        // not joined ends the program. Joining inside the block means the loop thread has finished
        // before the API, the worker and the store are destroyed.
        loop.Stop();
        loopThread.join();
    }
    return exitCode;
}
