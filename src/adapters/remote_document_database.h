#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/document_database.h"
#include "platform/local_settings.h"
#include "platform/log.h"
#include "platform/main_loop.h"

namespace vortello {

// The shared cloud across the network: the documents of a vortello-server, asked over its /v1 HTTP
// API. One worker thread owns one libcurl connection, kept alive from request to request, and does
// all network I/O; completions are posted to the main loop. While the server cannot be reached every
// operation fails Offline, and the next one tries again, so the game comes back by itself.
//
// A player signs in with a device credential made once and kept in the local settings, and refreshes
// its session before it expires; the operator role (tools, the simulator's `cloud` commands) sends
// its key instead. Every write, a conditional Commit included, is one request that the server applies
// in one step of its store, under the same access rules as any other write.
class RemoteDocumentDatabase : public DocumentDatabase {
public:
    struct Options {
        std::string address = {};      // "http://host:port" or "https://host:port", no path
        std::string operatorKey = {};  // not empty: act as the operator, without a player session
        std::chrono::milliseconds connectTimeout{3000};
        std::chrono::milliseconds requestTimeout{10000};
    };

    // The local settings key that holds the device credential.
    static constexpr const char* kCredentialKey = "cloudDeviceCredential";

    // Reads (or makes and keeps) the device credential on the calling thread, the main one; the
    // operator needs none.
    RemoteDocumentDatabase(Options options, LocalSettings& settings, MainLoop& mainLoop, Log& log);
    // Runs the operations already issued (their completions are still posted), then closes.
    ~RemoteDocumentDatabase() override;
    RemoteDocumentDatabase(const RemoteDocumentDatabase&) = delete;
    RemoteDocumentDatabase& operator=(const RemoteDocumentDatabase&) = delete;

    void Get(DocumentPath path, GetDone done) override;
    void Set(DocumentPath path, DocumentFields fields, WriteDone done) override;
    void Merge(DocumentPath path, DocumentFields fields, WriteDone done) override;
    void Add(std::string collection, DocumentFields fields, AddDone done) override;
    void Delete(DocumentPath path, WriteDone done) override;
    void Query(DocumentQuery query, QueryDone done) override;
    void Stream(DocumentQuery query, std::shared_ptr<DocumentSink> sink, WriteDone done) override;
    void Commit(ConditionalWrite write, WriteDone done) override;

    // Waits until the worker has run every operation issued so far (their completions are posted, not
    // run). For tests, tools and the simulator; never from a player's frame.
    void WaitIdle();

    class Connection;

private:
    void Enqueue(std::function<void(Connection&)> task);
    void Run();

    MainLoop& mainLoop_;
    std::unique_ptr<Connection> connection_;
    std::mutex mutex_;
    std::condition_variable work_;
    std::condition_variable idle_;
    std::deque<std::function<void(Connection&)>> tasks_;
    bool busy_ = false;
    bool stopping_ = false;
    std::thread worker_;
};

}  // namespace vortello
