/*
 * Sends plain text mails one at a time over SMTP on a worker thread. Send queues a copy of the
 * mail and wakes RunWorker, which hands it to Submit, logs a failure and posts the result to the
 * main loop. Submit checks the fields, builds the message in memory and lets libcurl pull it
 * through ReadUpload. mutex_ covers the queue and the stop flag but is never held during an
 * exchange, so Send does not wait for the network.
 */
#include "adapters/curl_mail.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <ctime>
#include <string_view>
#include <utility>

namespace vortello {

namespace {

constexpr std::size_t kBase64LineLength = 76;

void InitialiseCurlOnce() {
    static std::once_flag once;
    // Further instances skip this, and one built at the same moment on another thread waits until
    // the first call has finished.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Header values come from settings; a line break in one would start a header of its own.
bool IsOneLine(std::string_view text) {
    return text.find_first_of("\r\n") == std::string_view::npos;
}

// The body goes out in Base64, so that any text (UTF-8, long save-log lines) keeps to SMTP's
// 7-bit lines of at most 998 characters.
std::string Base64Lines(std::string_view data) {
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string encoded;
    for (std::size_t i = 0; i < data.size(); i += 3) {
        // The last group may hold only one or two bytes; missing ones count as zero bits and show
        // as "=". For "Ma", left is 2 and chunk is 0x4D6100, giving T, W and E, then "=" because k
        // = 3 exceeds left.
        const std::size_t left = std::min<std::size_t>(3, data.size() - i);
        std::uint32_t chunk = 0;
        for (std::size_t k = 0; k < 3; ++k)
            chunk = (chunk << 8) | (k < left ? static_cast<unsigned char>(data[i + k]) : 0u);
        for (std::size_t k = 0; k < 4; ++k)
            encoded += k <= left ? kAlphabet[(chunk >> (18 - 6 * k)) & 0x3F] : '=';
    }
    std::string lines;
    // 57 input bytes fill one line of 76 characters. The last line may be shorter but also ends in
    // CRLF, and an empty body gives no lines.
    for (std::size_t at = 0; at < encoded.size(); at += kBase64LineLength)
        lines += encoded.substr(at, kBase64LineLength) + "\r\n";
    return lines;
}

std::string DateHeader() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[64];
    // The offset is written out as +0000 because gmtime_r has already broken the time down as UTC.
    std::strftime(text, sizeof text, "%a, %d %b %Y %H:%M:%S +0000", &utc);
    return text;
}

std::string MessageText(const MailMessage& message) {
    // The empty line after the last header ends the header block; what follows is the body.
    return "Date: " + DateHeader() + "\r\nFrom: <" + message.from + ">\r\nTo: <" + message.to +
           ">\r\nSubject: " + message.subject +
           "\r\nMIME-Version: 1.0\r\nContent-Type: text/plain; charset=UTF-8\r\n"
           "Content-Transfer-Encoding: base64\r\n\r\n" +
           Base64Lines(message.body);
}

struct Upload {
    std::string text;
    std::size_t sent = 0;
};

// libcurl calls this repeatedly until it returns 0, which marks the end of the message. With 100
// bytes of text and a 64-byte buffer, the calls return 64, 36 and 0.
std::size_t ReadUpload(char* buffer, std::size_t size, std::size_t count, void* user) {
    auto* upload = static_cast<Upload*>(user);
    const std::size_t n = std::min(size * count, upload->text.size() - upload->sent);
    std::memcpy(buffer, upload->text.data() + upload->sent, n);
    upload->sent += n;
    return n;
}

// Server answers are not kept.
std::size_t Discard(char*, std::size_t size, std::size_t count, void*) {
    return size * count;
}

// Nonzero stops the exchange: the adapter is going away.
int StopWhenAsked(void* stopping, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<const std::atomic<bool>*>(stopping)->load() ? 1 : 0;
}

}  // namespace

CurlMail::CurlMail(MainLoop& mainLoop, Log& log) : CurlMail(mainLoop, log, Options{}) {}

CurlMail::CurlMail(MainLoop& mainLoop, Log& log, Options options)
    : mainLoop_(mainLoop), log_(log), options_(std::move(options)) {
    InitialiseCurlOnce();
    worker_ = std::thread([this] { RunWorker(); });
}

CurlMail::~CurlMail() {
    {
        std::lock_guard lock(mutex_);
        // Set under the mutex, so the worker cannot miss the notification between testing its
        // condition and going to sleep.
        stopping_ = true;
        waiting_.clear();
    }
    // stopping_ is only looked at between mails; this flag reaches an exchange in progress through
    // StopWhenAsked, so join need not wait for the full time-out.
    abandon_ = true;
    wake_.notify_all();
    worker_.join();
}

// Nothing is checked here: even a mail without a server is queued, so its refusal reaches done
// through the main loop like other outcomes.
void CurlMail::Send(const MailServer& server, const MailMessage& message, Completion done) {
    {
        std::lock_guard lock(mutex_);
        waiting_.push_back({server, message, std::move(done)});
    }
    wake_.notify_all();
}

void CurlMail::RunWorker() {
    while (true) {
        Submission submission;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !waiting_.empty(); });
            // Tested before the queue is touched, since stopping also ends the wait when waiting_
            // is empty.
            if (stopping_) return;
            submission = std::move(waiting_.front());
            waiting_.pop_front();
        }
        Status outcome = Submit(submission);
        {
            std::lock_guard lock(mutex_);
            // The exchange may have been cut short by the destructor, so its outcome is neither
            // logged nor posted.
            if (stopping_) return;
        }
        if (!outcome.Ok()) log_.Error("App: Mail: not sent: " + outcome.Error().reason);
        // The posted call owns the completion and the outcome and holds no pointer to this object,
        // so it can run after the adapter is gone. An empty completion is skipped.
        if (submission.done)
            mainLoop_.Post(
                [done = std::move(submission.done), outcome = std::move(outcome)] { done(outcome); });
    }
}

Status CurlMail::Submit(const Submission& submission) {
    const MailServer& server = submission.server;
    const MailMessage& message = submission.message;
    if (server.host.empty() || server.port <= 0 || server.port > 65535)
        return Fail(FailureKind::Refused, "no mail server set");
    // An empty recipient is refused, but an empty sender passes and goes out as "<>".
    if (!IsOneLine(server.host) || !IsOneLine(message.from) || !IsOneLine(message.to) ||
        !IsOneLine(message.subject) || message.to.empty())
        return Fail(FailureKind::Refused, "a mail address or the subject is not one line");

    CURL* handle = curl_easy_init();
    if (handle == nullptr) return Fail(FailureKind::Offline, "the mail could not be made");
    // A library that cannot keep to plain SMTP (upgraded below) might reach anything.
    if (curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "smtp") != CURLE_OK) {
        curl_easy_cleanup(handle);
        return Fail(FailureKind::Offline, "the mail library cannot keep to SMTP");
    }
    // libcurl keeps only pointers to upload and recipients, so both must live until
    // curl_easy_perform returns.
    Upload upload{MessageText(message)};
    curl_slist* recipients = curl_slist_append(nullptr, ("<" + message.to + ">").c_str());
    const std::string url = "smtp://" + server.host + ":" + std::to_string(server.port);
    const std::string from = "<" + message.from + ">";
    const long timeout = static_cast<long>(options_.timeout.count());

    curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
    // STARTTLS or nothing: the password never crosses in the clear.
    curl_easy_setopt(handle, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!options_.trustedCertificates.empty())
        curl_easy_setopt(handle, CURLOPT_CAINFO, options_.trustedCertificates.c_str());
    if (!server.account.empty()) {
        curl_easy_setopt(handle, CURLOPT_USERNAME, server.account.c_str());
        curl_easy_setopt(handle, CURLOPT_PASSWORD, server.password.c_str());
    }
    // These two options set the envelope that the server delivers by; the From and To headers in
    // the text are separate, so both are filled from the same message fields.
    curl_easy_setopt(handle, CURLOPT_MAIL_FROM, from.c_str());
    curl_easy_setopt(handle, CURLOPT_MAIL_RCPT, recipients);
    curl_easy_setopt(handle, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(handle, CURLOPT_READFUNCTION, ReadUpload);
    curl_easy_setopt(handle, CURLOPT_READDATA, &upload);
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, Discard);
    curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, timeout);
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, timeout);
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    // Progress reports are off by default; without this StopWhenAsked would never be called.
    curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, StopWhenAsked);
    curl_easy_setopt(handle, CURLOPT_XFERINFODATA, &abandon_);

    const CURLcode code = curl_easy_perform(handle);
    curl_slist_free_all(recipients);
    curl_easy_cleanup(handle);
    if (code == CURLE_OK) return Done{};
    // The library's own text names the kind of failure, never the password or the mail.
    const FailureKind kind = code == CURLE_LOGIN_DENIED || code == CURLE_USE_SSL_FAILED ||
                                     code == CURLE_SEND_ERROR || code == CURLE_RECV_ERROR
                                 ? FailureKind::Refused
                                 : FailureKind::Offline;
    // A rejected password gives Refused, for example, while a time-out or an unknown host gives
    // Offline.
    return Fail(kind, curl_easy_strerror(code));
}

}  // namespace vortello
