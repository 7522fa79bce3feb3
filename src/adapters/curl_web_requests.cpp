/*
 * Runs form posts and HEAD requests on one worker thread and reports each result through the main
 * loop. PostForm and Head prepare an easy handle on the calling thread, and Submit puts it in
 * queued_ and wakes the worker. RunWorker moves queued transfers to running_, drives them together
 * and turns finished ones into a status or a failure. Handles pass between the threads only
 * through the locked queue. Reachability stands apart and just asks the system for its network
 * interfaces.
 */
#include "adapters/curl_web_requests.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

#include <string_view>
#include <utility>

namespace vortello {

namespace {

// The worker wakes at least this often even when nothing happens; curl_multi_wakeup cuts it short.
constexpr int kIdlePollMilliseconds = 1000;

void InitialiseCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool IsUnreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

// application/x-www-form-urlencoded: spaces become "+", every other byte outside the unreserved set
// (UTF-8 included) is %-escaped.
void AppendEncoded(std::string& out, std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    // Bytes are taken as unsigned so that those above 0x7F give a valid index into kHex. "a b&c"
    // becomes "a+b%26c", and "é" in UTF-8, the bytes C3 A9, becomes "%C3%A9".
    for (unsigned char c : text) {
        if (IsUnreserved(c)) {
            out += static_cast<char>(c);
        } else if (c == ' ') {
            out += '+';
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0x0F];
        }
    }
}

std::string FormBody(const WebForm& fields) {
    std::string body;
    for (const FormField& field : fields) {
        // The "=" is added even for an empty name and value, so the body is non-empty after the
        // first field and later fields get their "&".
        if (!body.empty()) body += '&';
        AppendEncoded(body, field.name);
        body += '=';
        AppendEncoded(body, field.value);
    }
    return body;
}

// Answers are not read; without this libcurl would print them to standard output.
std::size_t DiscardBody(char*, std::size_t size, std::size_t count, void*) {
    return size * count;
}

// A redirect counts as success: as none is followed, a 302 comes back as the value 302, while 404
// is Refused. The handle must still be alive, because the status is read from it.
Result<int> Outcome(CURL* handle, CURLcode code) {
    if (code == CURLE_UNSUPPORTED_PROTOCOL || code == CURLE_URL_MALFORMAT) {
        return Fail(FailureKind::Refused, curl_easy_strerror(code));
    }
    if (code != CURLE_OK) {
        // The library's own text names the kind of failure, never the address.
        return Fail(FailureKind::Offline, curl_easy_strerror(code));
    }
    long status = 0;
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
    if (status >= 400) return Fail(FailureKind::Refused, "HTTP status " + std::to_string(status));
    return static_cast<int>(status);
}

}  // namespace

// Owns the easy handle from Submit onwards. Once the handle has been added to multi_, it must be
// removed from there before the Transfer is destroyed.
struct CurlWebRequests::Transfer {
    Transfer(CURL* easy, Completion completion) : handle(easy), done(std::move(completion)) {}
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;
    ~Transfer() { curl_easy_cleanup(handle); }

    CURL* handle;
    Completion done;
};

CurlWebRequests::CurlWebRequests(MainLoop& mainLoop, Log& log, Options options)
    : mainLoop_(mainLoop), log_(log), options_(std::move(options)) {
    InitialiseCurlOnce();
    multi_ = curl_multi_init();
    // No worker is started in this state. NewHandle then returns nullptr, so each request takes
    // the FailLater path, and the destructor has nothing to join.
    if (multi_ == nullptr) {
        log_.Error("App: WebRequests: libcurl could not start; every web request will fail");
        return;
    }
    worker_ = std::thread([this] { RunWorker(); });
}

CurlWebRequests::~CurlWebRequests() {
    if (multi_ == nullptr) return;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    // Interrupts the poll, so that the join does not wait out the idle time.
    curl_multi_wakeup(multi_);
    worker_.join();
    // The worker has ended, so running_ can be used without a lock. Handles leave multi_ first,
    // then are freed with their transfers, and multi_ itself goes last.
    for (auto& [handle, transfer] : running_) curl_multi_remove_handle(multi_, handle);
    running_.clear();
    // These were never added to multi_, so destroying them is enough.
    queued_.clear();
    curl_multi_cleanup(multi_);
}

void CurlWebRequests::PostForm(const std::string& url, const WebForm& fields, Completion done,
                               std::chrono::milliseconds timeout) {
    CURL* handle = NewHandle(url, timeout);
    if (handle != nullptr) {
        const std::string body = FormBody(fields);
        // The size must be set before the copy, as libcurl uses it to know how many bytes to take.
        // The copying option is needed because body ends with this block while the transfer runs
        // later.
        curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
        curl_easy_setopt(handle, CURLOPT_COPYPOSTFIELDS, body.c_str());
    }
    Submit(handle, std::move(done));
}

void CurlWebRequests::Head(const std::string& url, std::chrono::milliseconds timeout, Completion done) {
    CURL* handle = NewHandle(url, timeout);
    // Leaving out the body turns the request into HEAD.
    if (handle != nullptr) curl_easy_setopt(handle, CURLOPT_NOBODY, 1L);
    Submit(handle, std::move(done));
}

NetworkReachability CurlWebRequests::Reachability() const {
    ifaddrs* interfaces = nullptr;
    // If the interfaces cannot be listed, the answer is the same as having none.
    if (::getifaddrs(&interfaces) != 0) return NetworkReachability::NotReachable;
    NetworkReachability reachability = NetworkReachability::NotReachable;
    for (const ifaddrs* entry = interfaces; entry != nullptr; entry = entry->ifa_next) {
        const bool up = (entry->ifa_flags & IFF_UP) != 0 && (entry->ifa_flags & IFF_RUNNING) != 0;
        const bool loopback = (entry->ifa_flags & IFF_LOOPBACK) != 0;
        // Entries may carry no address or one of another family, such as a link-layer address;
        // only IPv4 and IPv6 count.
        const bool addressed = entry->ifa_addr != nullptr &&
                               (entry->ifa_addr->sa_family == AF_INET || entry->ifa_addr->sa_family == AF_INET6);
        if (up && !loopback && addressed) reachability = NetworkReachability::ViaLocalAreaNetwork;
    }
    ::freeifaddrs(interfaces);
    return reachability;
}

CURL* CurlWebRequests::NewHandle(const std::string& url, std::chrono::milliseconds timeout) const {
    if (multi_ == nullptr) return nullptr;
    CURL* handle = curl_easy_init();
    if (handle == nullptr) return nullptr;
    // A library that cannot keep to http and https might follow an address anywhere.
    if (curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https") != CURLE_OK) {
        curl_easy_cleanup(handle);
        return nullptr;
    }
    // libcurl reads 0 as "no time-out".
    if (timeout <= std::chrono::milliseconds::zero()) timeout = kDefaultTimeout;
    curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
    // A redirect answer is reported as it stands, so form values are not sent on to another
    // address.
    curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!options_.trustedCertificates.empty()) {
        curl_easy_setopt(handle, CURLOPT_CAINFO, options_.trustedCertificates.c_str());
    }
    // The connection gets the same limit as the whole request, so the total is what bounds it.
    curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, static_cast<long>(timeout.count()));
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(timeout.count()));
    // Signals for time-outs are unsafe with threads.
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, DiscardBody);
    return handle;
}

void CurlWebRequests::Submit(CURL* handle, Completion done) {
    // The failure is posted rather than called directly, so done does not run inside PostForm or
    // Head.
    if (handle == nullptr) {
        FailLater(std::move(done), Fail(FailureKind::Offline, "a web request could not be made"));
        return;
    }
    {
        std::lock_guard lock(mutex_);
        queued_.push_back(std::make_unique<Transfer>(handle, std::move(done)));
    }
    // A wake-up sent while the worker is not polling is remembered and ends its next poll at once,
    // so a request queued just after StartQueued does not wait for the idle time.
    curl_multi_wakeup(multi_);
}

void CurlWebRequests::FailLater(Completion done, Failure failure) {
    if (!done) return;
    mainLoop_.Post([done = std::move(done), failure = std::move(failure)] { done(failure); });
}

void CurlWebRequests::RunWorker() {
    while (true) {
        {
            std::lock_guard lock(mutex_);
            if (stopping_) return;
        }
        // New transfers are added before the perform call so they start in this round, and
        // finished ones are collected before the thread sleeps. The lock is held only for short
        // steps, not while transferring or polling.
        StartQueued();
        int stillRunning = 0;
        curl_multi_perform(multi_, &stillRunning);
        FinishDone();
        curl_multi_poll(multi_, nullptr, 0, kIdlePollMilliseconds, nullptr);
    }
}

void CurlWebRequests::StartQueued() {
    std::vector<std::unique_ptr<Transfer>> starting;
    {
        std::lock_guard lock(mutex_);
        // Takes the whole queue at once, keeping the lock away from the libcurl calls below.
        starting.swap(queued_);
    }
    for (auto& transfer : starting) {
        curl_multi_add_handle(multi_, transfer->handle);
        // Read before transfer is moved from, as the map key must be the handle that libcurl later
        // names in its messages.
        CURL* handle = transfer->handle;
        running_.emplace(handle, std::move(transfer));
    }
}

void CurlWebRequests::FinishDone() {
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(multi_, &left)) {
        if (message->msg != CURLMSG_DONE) continue;
        auto found = running_.find(message->easy_handle);
        if (found == running_.end()) continue;
        // Keeps the Transfer, and with it the handle, alive after the map entry is erased, until
        // the end of this pass.
        std::unique_ptr<Transfer> transfer = std::move(found->second);
        running_.erase(found);
        // The result must be read before the handle is removed from multi_, since removal
        // invalidates the message.
        Result<int> outcome = Outcome(transfer->handle, message->data.result);
        curl_multi_remove_handle(multi_, transfer->handle);
        if (transfer->done) {
            // The posted call carries its own completion and outcome, so it needs neither the
            // transfer nor this object when it runs.
            mainLoop_.Post([done = std::move(transfer->done), outcome = std::move(outcome)] { done(outcome); });
        }
    }
}

}  // namespace vortello
