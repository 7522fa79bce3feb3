/*
 * Tests CurlMail against a real SMTP server that runs as a Python child process on loopback. For
 * each test the fixture writes a certificate, starts the server and learns its port from a ready
 * file; the certificate has to come first because the script loads it at start. SendAndWait sends
 * a mail and drains the main loop until the completion has run. The server appends each sign-in
 * and mail to a file as a JSON line, and the tests judge delivery by reading those lines back, not
 * just by the reported status.
 */
#include "adapters/curl_mail.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "adapters/capturing_log.h"
#include "adapters/queued_main_loop.h"
#include "adapters/temporary_folder.h"

namespace vortello {
namespace {

using namespace std::chrono_literals;
using Json = nlohmann::json;

// Debian's python3-aiosmtpd lives with the system's interpreter, whatever else is first on the path.
constexpr const char* kPython = "/usr/bin/python3";
// Given both to the server script and to the client's settings, so the two sides agree unless a
// test changes one on purpose.
constexpr const char* kAccount = "reports@vortello.test";
constexpr const char* kPassword = "s3cret-Pa55";

// A submission server on loopback: aiosmtpd with STARTTLS required before sign-in (or, plain, without
// STARTTLS at all). Every sign-in attempt and every mail it takes is written as one JSON line.
constexpr const char* kServerScript = R"PY(
import asyncio, email, email.policy, json, signal, socket, ssl, sys, time
from aiosmtpd.controller import Controller
from aiosmtpd.smtp import AuthResult, LoginPassword

ready_file, out_file, mode, cert, key, account, password = sys.argv[1:8]

def record(entry):
    with open(out_file, "a") as out:
        out.write(json.dumps(entry) + "\n")

def authenticator(server, session, envelope, mechanism, auth_data):
    ok = isinstance(auth_data, LoginPassword) and auth_data.login.decode() == account \
        and auth_data.password.decode() == password
    record({"auth": auth_data.login.decode() if isinstance(auth_data, LoginPassword) else "",
            "password": auth_data.password.decode() if isinstance(auth_data, LoginPassword) else "",
            "ok": ok})
    return AuthResult(success=ok, handled=False)

class Handler:
    async def handle_DATA(self, server, session, envelope):
        message = email.message_from_bytes(envelope.original_content, policy=email.policy.default)
        record({"mail_from": envelope.mail_from, "rcpt_tos": envelope.rcpt_tos,
                "tls": getattr(server, "_tls_protocol", None) is not None,
                "from": str(message["From"]), "to": str(message["To"]),
                "subject": str(message["Subject"]), "body": message.get_content()})
        return "250 OK"

probe = socket.socket()
probe.bind(("127.0.0.1", 0))
port = probe.getsockname()[1]
probe.close()
options = dict(authenticator=authenticator, auth_required=True)
if mode == "tls":
    context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    context.load_cert_chain(cert, key)
    options.update(tls_context=context, require_starttls=True, auth_require_tls=True)
else:
    options.update(auth_require_tls=False)
controller = Controller(Handler(), hostname="127.0.0.1", port=port, **options)
controller.start()
with open(ready_file + ".tmp", "w") as ready:
    ready.write(str(port))
import os
os.rename(ready_file + ".tmp", ready_file)
signal.sigwait([signal.SIGTERM, signal.SIGINT])
controller.stop()
)PY";

// A self-signed certificate for 127.0.0.1 and its key, made for the run, both kept as PEM files.
void MakeLoopbackCertificate(const std::filesystem::path& certificateFile,
                             const std::filesystem::path& keyFile) {
    EVP_PKEY* key = EVP_RSA_gen(2048);
    X509* certificate = X509_new();
    // The field counts from zero, so 2 stands for version 3, the version that allows the
    // extensions added below.
    X509_set_version(certificate, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(certificate), 1);
    // Starts a minute in the past, so the certificate is already valid when the first connection
    // checks it.
    X509_gmtime_adj(X509_getm_notBefore(certificate), -60);
    X509_gmtime_adj(X509_getm_notAfter(certificate), 24 * 60 * 60);
    X509_set_pubkey(certificate, key);
    // This points into the certificate itself: the entry added next changes it directly, and the
    // name must not be freed separately.
    X509_NAME* name = X509_get_subject_name(certificate);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"),
                               -1, -1, 0);
    // Subject and issuer are the same name, as fits a certificate signed with its own key.
    X509_set_issuer_name(certificate, name);
    // CA:TRUE lets the client use this certificate as its trust root. The alternative name is an
    // IP entry because the tests connect by address, and the host check compares against that.
    for (auto [nid, value] : {std::pair{NID_basic_constraints, "critical,CA:TRUE"},
                              std::pair{NID_subject_alt_name, "IP:127.0.0.1"}}) {
        X509V3_CTX context;
        X509V3_set_ctx_nodb(&context);
        X509V3_set_ctx(&context, certificate, certificate, nullptr, nullptr, 0);
        X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
        X509_add_ext(certificate, extension, -1);
        // X509_add_ext stores a copy, so this one still has to be freed here.
        X509_EXTENSION_free(extension);
    }
    // Signing comes after all other settings, since the signature covers them and a later change
    // would break it.
    X509_sign(certificate, key, EVP_sha256());
    std::FILE* out = std::fopen(certificateFile.c_str(), "w");
    PEM_write_X509(out, certificate);
    std::fclose(out);
    out = std::fopen(keyFile.c_str(), "w");
    // No cipher and no passphrase: the server loads the key unattended and could not answer a
    // prompt.
    PEM_write_PrivateKey(out, key, nullptr, nullptr, 0, nullptr, nullptr);
    std::fclose(out);
    // The certificate holds its own reference to the key, so both are released separately.
    X509_free(certificate);
    EVP_PKEY_free(key);
}

// A loopback port that was just bound and let go: nobody listens there.
int FreedPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    // The zeroed address leaves the port at 0, which makes the system choose a free one;
    // getsockname then tells which. The socket never listens, and after the close a connection to
    // that port is refused.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), length);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
}

// The server process, stopped when the test ends.
class LocalSmtpServer {
public:
    enum class Mode { StartTls, Plain };

    // Starts the server and returns once it is ready, has died or has used up its time. The result
    // and ready files are named after the mode, so a plain and a TLS server can share one folder.
    LocalSmtpServer(const std::filesystem::path& folder, Mode mode)
        : out_(folder / (mode == Mode::Plain ? "plain.jsonl" : "tls.jsonl")) {
        const auto script = folder / "smtp_server.py";
        // The temporary stream is closed at the end of this statement, so the script is complete
        // on disk before the child reads it.
        std::ofstream(script) << kServerScript;
        const auto ready = folder / (mode == Mode::Plain ? "plain.ready" : "tls.ready");
        // The order after the script's path must match the script's unpacking of sys.argv: ready
        // file, output file, mode, certificate, key, account, password.
        const std::vector<std::string> args{kPython,
                                            script.string(),
                                            ready.string(),
                                            out_.string(),
                                            mode == Mode::Plain ? "plain" : "tls",
                                            (folder / "cert.pem").string(),
                                            (folder / "key.pem").string(),
                                            kAccount,
                                            kPassword};
        const auto chatter = folder / "smtp_server.log";
        pid_ = ::fork();
        // The child only redirects its error output and becomes Python. If that fails it leaves
        // through _exit, so that it doesn't run on as a second copy of the test program.
        if (pid_ == 0) {
            // Its warnings and tracebacks go to a file of its own, away from the test's output.
            std::FILE* log = std::fopen(chatter.c_str(), "a");
            if (log != nullptr) ::dup2(::fileno(log), STDERR_FILENO);
            std::vector<char*> argv;
            for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
            // execv finds the end of the arguments by this null pointer.
            argv.push_back(nullptr);
            ::execv(kPython, argv.data());
            ::_exit(127);
        }
        const auto deadline = std::chrono::steady_clock::now() + 20s;
        // The script writes the port to a temporary name and then renames it, so once this file
        // exists its content is complete.
        while (!std::filesystem::exists(ready) && std::chrono::steady_clock::now() < deadline) {
            int status = 0;
            // With WNOHANG the call returns 0 while the child runs and its id once it has ended.
            // The child is then already reaped, so the id is cleared to keep the destructor from
            // signalling a process that may no longer be ours.
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                return;
            }
            std::this_thread::sleep_for(20ms);
        }
        // If the wait timed out there is no file to read and the port stays 0, which the tests
        // check for.
        std::ifstream(ready) >> port_;
    }
    ~LocalSmtpServer() {
        // Nothing to stop when the server already ended. Otherwise SIGTERM wakes the script's
        // sigwait, and waiting for the process keeps it from lingering as a zombie.
        if (pid_ <= 0) return;
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
    }

    int Port() const { return port_; }
    // What the server recorded: sign-in attempts and mails, in order.
    std::vector<Json> Records() const {
        // The server creates its file with the first record, so a missing file simply gives an
        // empty list: nobody tried to sign in or send.
        std::vector<Json> records;
        std::ifstream in(out_);
        for (std::string line; std::getline(in, line);) records.push_back(Json::parse(line));
        return records;
    }
    std::vector<Json> Mails() const {
        std::vector<Json> mails;
        // Only mail records carry a body; sign-in records don't.
        for (const Json& record : Records())
            if (record.contains("body")) mails.push_back(record);
        return mails;
    }

private:
    std::filesystem::path out_;
    pid_t pid_ = -1;
    int port_ = 0;
};

class CurlMailTest : public ::testing::Test {
protected:
    // Run once before the tests, so a missing package is named at once instead of showing up as a
    // server that never starts.
    static void SetUpTestSuite() {
        ASSERT_EQ(std::system((std::string(kPython) + " -c 'import aiosmtpd' 2>/dev/null").c_str()), 0)
            << "python3-aiosmtpd is missing: the mail tests need its local SMTP server (run scripts/setup)";
    }
    void SetUp() override {
        MakeLoopbackCertificate(folder.Path() / "cert.pem", folder.Path() / "key.pem");
        tls.emplace(folder.Path(), LocalSmtpServer::Mode::StartTls);
        ASSERT_GT(tls->Port(), 0) << "the local SMTP server did not start: " << ServerLog();
    }

    // Holds the error output of the server process, for the message shown when it doesn't start.
    std::string ServerLog() const {
        std::ifstream in(folder.Path() / "smtp_server.log");
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    MailServer Server(int port, std::string password = kPassword) const {
        return {.host = "127.0.0.1", .port = port, .account = kAccount, .password = std::move(password)};
    }
    // The server's certificate is self-signed, so the client accepts it only when that same file
    // is named as trusted.
    CurlMail::Options Trusting() const {
        return {.trustedCertificates = (folder.Path() / "cert.pem").string()};
    }

    // Drains frame after frame until the mail's completion ran; false when it never did.
    std::optional<Status> SendAndWait(CurlMail& mail, const MailServer& server, const MailMessage& mailed) {
        std::optional<Status> outcome;
        mail.Send(server, mailed, [&outcome](Status sent) { outcome = std::move(sent); });
        // Checked before any drain: a refused connection may already have posted by the next one.
        EXPECT_FALSE(outcome.has_value()) << "the completion must wait for a later frame";
        // A limit on the wait, so that a lost completion fails the test instead of hanging it.
        const auto deadline = std::chrono::steady_clock::now() + 30s;
        while (!outcome && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(5ms);
            loop.Drain();
        }
        // Empty means that no completion came in time. A failed send is a completion too and comes
        // back as a Status that is not Ok.
        return outcome;
    }

    // The body holds what mail transport can easily damage: letters outside ASCII, a line starting
    // with a dot, which SMTP uses to mark the end of the data, and a line of 3000 characters, far
    // beyond the 998 that SMTP allows.
    const MailMessage message{.from = "reports@vortello.test",
                              .to = "bugs@vortello.test",
                              .subject = "Vortello: Bug report",
                              .body =
                                  "Android ID: g-1\nE-mail: zoe@example.com\n\nWiadomość: the craft stalls\n"
                                  ".a line that starts with a dot\n" +
                                  std::string(3000, 'Q') + "\n"};
    // Members are destroyed in reverse order, so the server stops before the folder it writes to
    // goes, and the log outlives the loop that points to it.
    TemporaryFolder folder{"vortello-mail"};
    CapturingLog log;
    QueuedMainLoop loop{&log};
    // Optional because the server can start only after SetUp has written the certificate.
    std::optional<LocalSmtpServer> tls;
};

TEST_F(CurlMailTest, AMailGoesOverStartTlsSignedInAndArrivesIntact) {
    CurlMail mail(loop, log, Trusting());
    const auto outcome = SendAndWait(mail, Server(tls->Port()), message);
    ASSERT_TRUE(outcome.has_value()) << "no completion";
    ASSERT_TRUE(outcome->Ok()) << outcome->Error().reason;

    const auto mails = tls->Mails();
    ASSERT_EQ(mails.size(), 1u);
    const Json& got = mails.front();
    EXPECT_TRUE(got["tls"].get<bool>());
    EXPECT_EQ(got["mail_from"], "reports@vortello.test");
    EXPECT_EQ(got["rcpt_tos"], Json::array({"bugs@vortello.test"}));
    EXPECT_EQ(got["subject"], "Vortello: Bug report");
    EXPECT_EQ(got["from"], "reports@vortello.test");
    EXPECT_EQ(got["to"], "bugs@vortello.test");
    // The body comes back as written, line breaks and all.
    std::string body = got["body"].get<std::string>();
    // Mail travels with CR LF line ends while the message was written with LF alone, so they are
    // folded back before the comparison.
    for (std::size_t at; (at = body.find("\r\n")) != std::string::npos;) body.replace(at, 2, "\n");
    EXPECT_EQ(body, message.body);
    // The sign-in comes before the mail, so it is the first record.
    EXPECT_EQ(tls->Records().front()["auth"], kAccount);
}

TEST_F(CurlMailTest, EveryRefusalFailsAndNothingIsDelivered) {
    LocalSmtpServer plain(folder.Path(), LocalSmtpServer::Mode::Plain);
    ASSERT_GT(plain.Port(), 0) << "the plain SMTP server did not start";
    struct Case {
        const char* what;
        MailServer server;
        CurlMail::Options options;
        // The server this case talks to; its own records show whether a mail got through.
        const LocalSmtpServer* reached;
    };
    // Each case spoils one thing and keeps the rest valid: the password, the trusted certificate,
    // or the server's STARTTLS. A failure can then be put down to that one change.
    const std::vector<Case> cases = {
        {"a wrong password", Server(tls->Port(), "wrong"), Trusting(), &*tls},
        {"a certificate nobody trusts", Server(tls->Port()), {}, &*tls},
        {"a server without STARTTLS", Server(plain.Port()), Trusting(), &plain},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CurlMail mail(loop, log, c.options);
        const auto outcome = SendAndWait(mail, c.server, message);
        ASSERT_TRUE(outcome.has_value()) << "no completion";
        EXPECT_FALSE(outcome->Ok());
        EXPECT_TRUE(c.reached->Mails().empty());
    }
    // The password never crossed in the clear, and no log line holds it.
    EXPECT_TRUE(plain.Records().empty());
    for (const std::string& line : log.Lines()) EXPECT_EQ(line.find(kPassword), std::string::npos) << line;
}

TEST_F(CurlMailTest, NoServerListeningIsOfflineAndBadSettingsAreRefused) {
    CurlMail mail(loop, log, Trusting());
    // The port was released a moment ago and has no listener, so this tells an unreachable server
    // apart from one that refuses the mail.
    const auto offline = SendAndWait(mail, Server(FreedPort()), message);
    ASSERT_TRUE(offline.has_value());
    ASSERT_FALSE(offline->Ok());
    EXPECT_EQ(offline->Error().kind, FailureKind::Offline);

    MailMessage injected = message;
    // The line break inside the address would start a header line of its own. The server and
    // password are valid here, so the refusal has to come from the address.
    injected.to = "bugs@vortello.test\r\nBcc: everyone@example.com";
    const auto refused = SendAndWait(mail, Server(tls->Port()), injected);
    ASSERT_TRUE(refused.has_value());
    ASSERT_FALSE(refused->Ok());
    EXPECT_EQ(refused->Error().kind, FailureKind::Refused);
    EXPECT_TRUE(tls->Mails().empty());
}

TEST_F(CurlMailTest, DestroyedWithMailsWaitingNothingCompletes) {
    // Declared outside the inner block, because the callbacks refer to it and could run after the
    // mail object is gone.
    int completions = 0;
    {
        CurlMail mail(loop, log, Trusting());
        for (int i = 0; i < 3; ++i)
            mail.Send(Server(tls->Port()), message, [&completions](Status) { ++completions; });
    }
    // Gives a completion that was wrongly posted late the time to reach the queue; the drain would
    // then run it and the count would no longer be 0.
    std::this_thread::sleep_for(50ms);
    loop.Drain();
    EXPECT_EQ(completions, 0);
}

}  // namespace
}  // namespace vortello
