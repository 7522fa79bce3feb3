/*
 * Exercises the curl web client against servers on loopback: a real HTTP or HTTPS server, a socket
 * that stays silent and a port that refuses. A request's completion is posted to a main loop and
 * runs when the test drains it, filling an Answer; meanwhile the handlers copy what they received
 * into a list guarded by a mutex. Tests compare the two sides. Routes are added before the server
 * starts, and an Answer must outlive the request that writes into it.
 */
#include "adapters/curl_web_requests.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "adapters/capturing_log.h"
#include "adapters/queued_main_loop.h"
#include "adapters/temporary_folder.h"

namespace vortello {
namespace {

using namespace std::chrono_literals;

// An HTTP server on loopback, on a port of its own, serving on a thread until the test ends.
class LocalServer {
public:
    // Takes ownership of the server; a test that needs TLS passes an SSLServer, others get plain
    // HTTP.
    explicit LocalServer(std::unique_ptr<httplib::Server> server = std::make_unique<httplib::Server>())
        : server_(std::move(server)) {}
    // Stopping makes listen_after_bind return, so the join can finish. A server that was never
    // started has no thread to join.
    ~LocalServer() {
        server_->stop();
        if (thread_.joinable()) thread_.join();
    }

    httplib::Server& Routes() { return *server_; }
    // Binding happens here, so requests made right after are queued by the system, not refused.
    void Start() {
        // The system picks the port. A failed bind gives no positive number, and the assertion
        // then returns before a thread is started.
        port_ = server_->bind_to_any_port("127.0.0.1");
        ASSERT_GT(port_, 0);
        thread_ = std::thread([this] { server_->listen_after_bind(); });
    }
    std::string Url(const std::string& path, const std::string& scheme = "http") const {
        return scheme + "://127.0.0.1:" + std::to_string(port_) + path;
    }

private:
    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    int port_ = 0;
};

// A loopback socket that takes connections (the system queues them) but never reads or answers; or,
// without listening, one that refuses them.
class SilentSocket {
public:
    // The socket stays bound for the object's lifetime, so no other program can take the port.
    // Without listen the system refuses connections to it, which gives a dependable closed port.
    explicit SilentSocket(bool listening) : fd_(::socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        ::bind(fd_, reinterpret_cast<sockaddr*>(&address), length);
        // The system completes up to about 16 handshakes on its own, so clients see a connection
        // and then no answer.
        if (listening) ::listen(fd_, 16);
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
    }
    ~SilentSocket() { ::close(fd_); }

    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }

private:
    int fd_;
    int port_ = 0;
};

// A self-signed certificate for 127.0.0.1 and its key, made for the run; the certificate is also kept as
// a PEM file for a client that is to trust it.
class LoopbackCertificate {
public:
    explicit LoopbackCertificate(const std::filesystem::path& pemFile)
        : key_(EVP_RSA_gen(2048)), certificate_(X509_new()) {
        // Counted from zero, so this is version 3, needed for the extensions.
        X509_set_version(certificate_, 2);
        ASN1_INTEGER_set(X509_get_serialNumber(certificate_), 1);
        X509_gmtime_adj(X509_getm_notBefore(certificate_), -60);
        X509_gmtime_adj(X509_getm_notAfter(certificate_), 24 * 60 * 60);
        X509_set_pubkey(certificate_, key_);
        X509_NAME* name = X509_get_subject_name(certificate_);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"),
                                   -1, -1, 0);
        X509_set_issuer_name(certificate_, name);
        // Both extensions go in before the signing, which covers them. The first lets the
        // certificate act as its own trusted root, the second makes it match the address in the
        // URLs.
        Extend(NID_basic_constraints, "critical,CA:TRUE");
        Extend(NID_subject_alt_name, "IP:127.0.0.1");
        X509_sign(certificate_, key_, EVP_sha256());
        std::FILE* file = std::fopen(pemFile.c_str(), "w");
        PEM_write_X509(file, certificate_);
        std::fclose(file);
    }
    ~LoopbackCertificate() {
        X509_free(certificate_);
        EVP_PKEY_free(key_);
    }

    std::unique_ptr<httplib::Server> Server() const {
        return std::make_unique<httplib::SSLServer>(certificate_, key_);
    }

private:
    // Adds one extension given in OpenSSL's text form. The certificate serves as both issuer and
    // subject of the context because it signs itself, and it keeps its own copy, so the extension
    // is freed here.
    void Extend(int nid, const char* value) {
        X509V3_CTX context;
        X509V3_set_ctx_nodb(&context);
        X509V3_set_ctx(&context, certificate_, certificate_, nullptr, nullptr, 0);
        X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
        X509_add_ext(certificate_, extension, -1);
        X509_EXTENSION_free(extension);
    }

    EVP_PKEY* key_;
    X509* certificate_;
};

// A copy of what a handler saw, as the request itself is gone once the handler returns. The
// parameters are the decoded form fields, in a multimap because a name may occur more than once.
struct Received {
    std::string method;
    std::string path;
    std::string contentType;
    std::string body;
    std::multimap<std::string, std::string> params;
};

// Requests on a real main loop, drained by the test as frames would drain it.
class CurlWebRequestsTest : public ::testing::Test {
protected:
    // Records the completion of one request.
    struct Answer {
        // Empty until the completion has run, which is how tests tell no answer from a failed one.
        std::optional<Result<int>> result;
        std::thread::id thread;
    };

    // The completion keeps a reference, so the answer must neither move nor go out of scope while
    // the request can still complete.
    WebRequests::Completion Into(Answer& answer) {
        return [&answer](Result<int> result) {
            answer.result = std::move(result);
            answer.thread = std::this_thread::get_id();
        };
    }

    // Drains frame after frame until the answer came; a broken adapter that never answers fails here
    // instead of hanging the suite.
    bool DrainUntilAnswered(const Answer& answer) {
        const auto deadline = std::chrono::steady_clock::now() + 20s;
        while (std::chrono::steady_clock::now() < deadline) {
            loop.Drain();
            if (answer.result) return true;
            std::this_thread::sleep_for(2ms);
        }
        return false;
    }

    // Runs on the server's threads while the test runs on its own, hence the lock here and in
    // Seen.
    void Record(const httplib::Request& request) {
        std::lock_guard lock(mutex);
        received.push_back({request.method, request.path, request.get_header_value("Content-Type"), request.body,
                            request.params});
    }
    // Returns a copy, so the caller can read it without holding the lock.
    std::vector<Received> Seen() {
        std::lock_guard lock(mutex);
        return received;
    }

    // The loop is given a pointer to the log, so the log is declared first and destroyed after it.
    CapturingLog log;
    QueuedMainLoop loop{&log};
    // Before the server, whose handlers record into them.
    std::mutex mutex;
    std::vector<Received> received;
    LocalServer server;
    // Last, so it stops before what its requests reach.
    std::optional<CurlWebRequests> requests{std::in_place, loop, log};
};

TEST_F(CurlWebRequestsTest, APostDeliversEveryFieldIntactInOrder) {
    server.Routes().Post("/rewards/.*", [this](const httplib::Request& request, httplib::Response& response) {
        Record(request);
        response.status = 200;
    });
    server.Start();
    // Sent raw, the first value would be cut at the ampersand, its plus would turn into a space
    // and its %20 would be decoded. The others check UTF-8 and that an empty field is still sent.
    const WebForm form{
        {"recipientId", "a&b=c+d e%20"},
        {"title", "Your Reward Has Landed! ✈ Ünïcødé 雲"},
        {"message", ""},
    };
    Answer answer;
    // A Base64 access token, as the relay address ends with.
    requests->PostForm(server.Url("/rewards/Tok3n+/="), form, Into(answer));
    ASSERT_TRUE(DrainUntilAnswered(answer));

    ASSERT_TRUE(answer.result->Ok()) << answer.result->Error().reason;
    EXPECT_EQ(answer.result->Value(), 200);
    const std::vector<Received> seen = Seen();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].method, "POST");
    EXPECT_EQ(seen[0].path, "/rewards/Tok3n+/=");
    EXPECT_EQ(seen[0].contentType, "application/x-www-form-urlencoded");
    // Order is checked on the raw body because the multimap sorts by name and loses it.
    EXPECT_EQ(seen[0].body.find("recipientId="), 0u);
    EXPECT_LT(seen[0].body.find("&title="), seen[0].body.find("&message="));
    std::multimap<std::string, std::string> expected;
    for (const FormField& field : form) expected.emplace(field.name, field.value);
    EXPECT_EQ(seen[0].params, expected);
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(CurlWebRequestsTest, TheServersStatusDecidesTheOutcomeAndRedirectsAreNotFollowed) {
    // The wanted status is part of the path: /status/404 matches with "404" and is answered with
    // 404. The server also uses its GET routes for HEAD, so this one serves the HEAD cases.
    server.Routes().Get(R"(/status/(\d+))", [this](const httplib::Request& request, httplib::Response& response) {
        Record(request);
        response.status = std::stoi(request.matches[1]);
        if (response.status == 302) response.set_header("Location", "/followed");
    });
    server.Routes().Post(R"(/status/(\d+))", [this](const httplib::Request& request, httplib::Response& response) {
        Record(request);
        response.status = std::stoi(request.matches[1]);
    });
    // A redirect that was followed would leave an extra record here and break the count of
    // requests at the end.
    server.Routes().Get("/followed", [this](const httplib::Request& request, httplib::Response&) { Record(request); });
    server.Start();

    struct Case {
        std::string method;
        int status;
        bool ok;
    };
    // Success reaches beyond the 2xx range: a 302 is reported as it came, with 302 as its value,
    // while 404 and 500 are failures.
    const std::vector<Case> cases{
        {"HEAD", 200, true}, {"HEAD", 204, true},  {"HEAD", 302, true},
        {"HEAD", 404, false}, {"HEAD", 500, false}, {"POST", 500, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method + " " + std::to_string(c.status));
        const std::string url = server.Url("/status/" + std::to_string(c.status));
        Answer answer;
        if (c.method == "HEAD") {
            requests->Head(url, 5s, Into(answer));
        } else {
            requests->PostForm(url, {{"token", "secret-value"}}, Into(answer));
        }
        ASSERT_TRUE(DrainUntilAnswered(answer));
        ASSERT_EQ(answer.result->Ok(), c.ok);
        if (c.ok) {
            EXPECT_EQ(answer.result->Value(), c.status);
        } else {
            // The server did answer, so the failure is Refused, not Offline, and its reason names
            // the status, such as "HTTP status 404".
            EXPECT_EQ(answer.result->Error().kind, FailureKind::Refused);
            EXPECT_EQ(answer.result->Error().reason, "HTTP status " + std::to_string(c.status));
        }
    }
    const std::vector<Received> seen = Seen();
    ASSERT_EQ(seen.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(seen[i].method, cases[i].method);
    // The POST that failed with 500 carried this value; a failure may be logged, but not with the
    // contents of the form.
    EXPECT_FALSE(log.Contains("secret-value"));
}

TEST_F(CurlWebRequestsTest, NoConnectionOrNoAnswerInTimeIsOffline) {
    SilentSocket silent(true);
    SilentSocket refusing(false);
    struct Case {
        std::string name;
        std::function<void(Answer&)> send;
    };
    // The silent server is given only 200 ms, so the timeout itself ends those requests. The
    // others should fail on their own well before theirs. The .invalid domain is reserved and
    // never resolves.
    const std::vector<Case> cases{
        {"HEAD to a server that never answers", [&](Answer& a) { requests->Head(silent.Url("/"), 200ms, Into(a)); }},
        {"POST to a server that never answers",
         [&](Answer& a) { requests->PostForm(silent.Url("/"), {{"a", "b"}}, Into(a), 200ms); }},
        {"HEAD to a closed port", [&](Answer& a) { requests->Head(refusing.Url("/"), 5s, Into(a)); }},
        {"POST to a closed port", [&](Answer& a) { requests->PostForm(refusing.Url("/"), {}, Into(a)); }},
        {"a name that does not resolve", [&](Answer& a) { requests->Head("http://nowhere.invalid/", 5s, Into(a)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Answer answer;
        c.send(answer);
        ASSERT_TRUE(DrainUntilAnswered(answer));
        ASSERT_FALSE(answer.result->Ok());
        EXPECT_EQ(answer.result->Error().kind, FailureKind::Offline);
        EXPECT_FALSE(answer.result->Error().reason.empty());
    }
}

TEST_F(CurlWebRequestsTest, HttpsGoesOverTlsAndOnlyToATrustedServer) {
    TemporaryFolder folder("vortello-tls");
    const std::filesystem::path authority = folder.Path() / "authority.pem";
    LoopbackCertificate certificate(authority);
    // Declared after the certificate, so the server is stopped and destroyed first.
    LocalServer secure(certificate.Server());
    secure.Routes().Post("/relay", [this](const httplib::Request& request, httplib::Response& response) {
        Record(request);
        response.status = 200;
    });
    secure.Start();
    // This client alone is told about the certificate; the fixture's own client, used further
    // down, was made without it.
    CurlWebRequests trusting(loop, log, {.trustedCertificates = authority.string()});

    Answer trusted;
    trusting.PostForm(secure.Url("/relay", "https"), {{"title", "Hi"}}, Into(trusted));
    ASSERT_TRUE(DrainUntilAnswered(trusted));
    ASSERT_TRUE(trusted.result->Ok()) << trusted.result->Error().reason;
    EXPECT_EQ(Seen().size(), 1u);

    Answer unknown;
    requests->PostForm(secure.Url("/relay", "https"), {{"title", "Hi"}}, Into(unknown));
    ASSERT_TRUE(DrainUntilAnswered(unknown));
    ASSERT_FALSE(unknown.result->Ok());
    EXPECT_EQ(unknown.result->Error().kind, FailureKind::Offline);
    // Still one: the handshake failed before the second form was sent, so the handler never ran.
    EXPECT_EQ(Seen().size(), 1u);
}

TEST_F(CurlWebRequestsTest, OnlyWebAddressesAreRequested) {
    // The first two name schemes that libcurl itself can speak, the third has no scheme at all.
    // Each must be Refused, not Offline, and the answer still arrives through the loop.
    for (const std::string url : {"file:///etc/passwd", "ftp://127.0.0.1/", "not an address"}) {
        SCOPED_TRACE(url);
        Answer answer;
        requests->Head(url, 1s, Into(answer));
        ASSERT_TRUE(DrainUntilAnswered(answer));
        ASSERT_FALSE(answer.result->Ok());
        EXPECT_EQ(answer.result->Error().kind, FailureKind::Refused);
    }
}

TEST_F(CurlWebRequestsTest, ACompletionRunsOnlyWhenTheMainLoopIsDrained) {
    server.Routes().Get("/", [](const httplib::Request&, httplib::Response& response) { response.status = 200; });
    server.Start();
    Answer answer;
    requests->Head(server.Url("/"), 5s, Into(answer));
    EXPECT_FALSE(answer.result);

    // Waits for the completion to be queued without draining, so the next checks can show that it
    // is there and has not run.
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (loop.Pending() == 0 && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(2ms);
    ASSERT_EQ(loop.Pending(), 1u);
    EXPECT_FALSE(answer.result);

    loop.Drain();
    ASSERT_TRUE(answer.result);
    EXPECT_TRUE(answer.result->Ok());
    // The transfer happened elsewhere, but the completion ran on the thread that drained.
    EXPECT_EQ(answer.thread, std::this_thread::get_id());
}

TEST_F(CurlWebRequestsTest, DestroyedWithRequestsInFlightItStopsAndNothingCompletes) {
    SilentSocket silent(true);
    // Sized once and never grown, because the completions hold references to its elements.
    std::vector<Answer> answers(5);
    // The 60 second limits exceed the 20 seconds allowed for stopping, so the client can pass only
    // by abandoning the transfers, not by waiting for them to time out.
    for (Answer& answer : answers) requests->PostForm(silent.Url("/"), {{"a", "b"}}, Into(answer), 60s);
    // Let the worker start some of them.
    std::this_thread::sleep_for(50ms);
    requests->Head(silent.Url("/"), 60s, Into(answers.back()));

    // Destroying on another thread lets the test put a limit on how long it takes.
    auto destroyed = std::async(std::launch::async, [this] { requests.reset(); });
    ASSERT_EQ(destroyed.wait_for(20s), std::future_status::ready) << "the worker did not stop";
    loop.Drain();
    for (const Answer& answer : answers) EXPECT_FALSE(answer.result);
    // Together with the empty answers this shows that nothing was posted, neither run by the drain
    // nor queued after it.
    EXPECT_EQ(loop.Pending(), 0u);
}

}  // namespace
}  // namespace vortello
