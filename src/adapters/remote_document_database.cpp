/*
 * Carries out document operations by calling a server over HTTP with JSON bodies. Every operation
 * is put on a queue as a task; one worker thread takes the tasks in the order issued, makes the
 * blocking call through its Connection and posts the completion to the main loop. The Connection
 * first sees to a session, then sends the request and turns the HTTP status into a result or a
 * failure kind. The queue, the stop flag and the busy flag are shared between threads under
 * mutex_, while the token and the curl handle need no lock because the worker alone uses them once
 * it runs. Destruction lets the worker empty the queue before joining it.
 */
#include "adapters/remote_document_database.h"

#include <curl/curl.h>

#include <algorithm>
#include <mutex>
#include <optional>
#include <utility>

#include "adapters/hexadecimal.h"
#include "adapters/openssl_crypto.h"
#include "documents/document_json.h"

namespace vortello {

namespace {

constexpr std::size_t kCredentialBytes = 32;
// A session is renewed once half its lifetime has passed: the server counts whole seconds and its
// clock is not ours, so the end it names is not to be cut close.
constexpr int kRenewAfterHalves = 1;

DocumentJson FieldsJson(const DocumentFields& fields) {
    DocumentJson object = DocumentJson::object();
    for (const auto& [name, value] : fields) object[name] = ValueToJson(value);
    return object;
}

// libcurl hands over the body in pieces, so this appends instead of assigning. Returning any count
// other than the one received would make libcurl abort the transfer.
std::size_t KeepBody(char* data, std::size_t size, std::size_t count, void* target) {
    static_cast<std::string*>(target)->append(data, size * count);
    return size * count;
}

// These words are part of the protocol with the server: changing one here without the server
// breaks conditional writes.
const char* KindName(WriteCondition::Kind kind) {
    switch (kind) {
        case WriteCondition::Kind::Exists: return "exists";
        case WriteCondition::Kind::Missing: return "missing";
        case WriteCondition::Kind::FieldEquals: return "fieldEquals";
        case WriteCondition::Kind::FieldNotTrue: return "fieldNotTrue";
    }
    return "exists";
}

const char* KindName(DocumentWrite::Kind kind) {
    switch (kind) {
        case DocumentWrite::Kind::Set: return "set";
        case DocumentWrite::Kind::Merge: return "merge";
        case DocumentWrite::Kind::Delete: return "delete";
    }
    return "set";
}

// Members go out only where the kind uses them: field for FieldEquals and FieldNotTrue, value for
// FieldEquals alone, fields for Set and Merge. A Missing condition on id x of collection c becomes
// kind "missing", collection "c", id "x" and nothing more.
DocumentJson CommitJson(const ConditionalWrite& write) {
    DocumentJson conditions = DocumentJson::array(), writes = DocumentJson::array();
    for (const WriteCondition& condition : write.conditions) {
        DocumentJson item{{"kind", KindName(condition.kind)}, {"collection", condition.path.collection}, {"id", condition.path.id}};
        if (condition.kind == WriteCondition::Kind::FieldEquals || condition.kind == WriteCondition::Kind::FieldNotTrue) {
            item["field"] = condition.field;
        }
        if (condition.kind == WriteCondition::Kind::FieldEquals) item["value"] = ValueToJson(condition.value);
        conditions.push_back(std::move(item));
    }
    for (const DocumentWrite& change : write.writes) {
        DocumentJson item{{"kind", KindName(change.kind)}, {"collection", change.path.collection}, {"id", change.path.id}};
        if (change.kind != DocumentWrite::Kind::Delete) item["fields"] = FieldsJson(change.fields);
        writes.push_back(std::move(item));
    }
    return {{"conditions", std::move(conditions)}, {"writes", std::move(writes)}};
}

}  // namespace

// The worker's side: the curl handle, the session and the HTTP calls. Worker thread only.
class RemoteDocumentDatabase::Connection {
public:
    // Runs on the thread that creates the database, before the worker starts; the destructor
    // likewise runs after the worker has been joined.
    Connection(Options options, std::string credential, Log& log)
        : options_(std::move(options)), credential_(std::move(credential)), log_(log) {
        static std::once_flag once;
        // libcurl's global set-up must come before the first handle and must not race with itself,
        // so databases created on several threads share this one call.
        std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
        // A null handle is kept as it is; Send then reports Offline for each request.
        handle_ = curl_easy_init();
    }
    ~Connection() {
        if (handle_ != nullptr) curl_easy_cleanup(handle_);
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // The answer must hold both members even for a document that does not exist, such as exists
    // false with an empty fields object; otherwise it is Corrupt. The id in the snapshot is the
    // one asked for, not one read from the answer.
    Result<DocumentSnapshot> Get(const DocumentPath& path) {
        Result<DocumentJson> answer = Call("GET", DocumentAddress(path), "");
        if (!answer.Ok()) return answer.Error();
        const DocumentJson& body = answer.Value();
        if (!body.contains("exists") || !body["exists"].is_boolean() || !body.contains("fields") ||
            !body["fields"].is_object()) {
            return Fail(FailureKind::Corrupt, "the server's answer is not a document");
        }
        DocumentSnapshot snapshot{body["exists"].get<bool>(), {path.id, {}}};
        std::vector<std::string> problems;
        snapshot.document.fields = FieldsFromJson(body["fields"], problems);
        // One field that cannot be read fails the whole document, so a caller never takes a partly
        // read document for a complete one.
        if (!problems.empty()) return Fail(FailureKind::Corrupt, "the server's document: " + problems.front());
        return snapshot;
    }

    Status Set(const DocumentPath& path, const DocumentFields& fields) {
        Result<DocumentJson> answer = Call("PUT", DocumentAddress(path), DocumentJson{{"fields", FieldsJson(fields)}}.dump());
        return answer.Ok() ? Status(Done{}) : Status(answer.Error());
    }

    Status Merge(const DocumentPath& path, const DocumentFields& fields) {
        Result<DocumentJson> answer = Call("PATCH", DocumentAddress(path), DocumentJson{{"fields", FieldsJson(fields)}}.dump());
        return answer.Ok() ? Status(Done{}) : Status(answer.Error());
    }

    // The server chooses the id. An empty one counts as Corrupt, since the caller could not
    // address the new document with it.
    Result<std::string> Add(const std::string& collection, const DocumentFields& fields) {
        Result<DocumentJson> answer =
            Call("POST", "/v1/documents/" + Escaped(collection), DocumentJson{{"fields", FieldsJson(fields)}}.dump());
        if (!answer.Ok()) return answer.Error();
        const DocumentJson& body = answer.Value();
        if (!body.contains("id") || !body["id"].is_string() || body["id"].get<std::string>().empty()) {
            return Fail(FailureKind::Corrupt, "the server's answer names no new document");
        }
        return body["id"].get<std::string>();
    }

    Status Delete(const DocumentPath& path) {
        Result<DocumentJson> answer = Call("DELETE", DocumentAddress(path), "");
        return answer.Ok() ? Status(Done{}) : Status(answer.Error());
    }

    // All or nothing: one malformed item or unreadable field fails the whole query, and the
    // documents read before it are dropped.
    Result<QueryResult> Query(const DocumentQuery& query) {
        DocumentJson conditions = DocumentJson::array(), order = DocumentJson::array();
        for (const FieldEquals& condition : query.conditions) {
            conditions.push_back({{"field", condition.field}, {"value", ValueToJson(condition.value)}});
        }
        for (const SortKey& key : query.order) {
            order.push_back({{"field", key.field},
                             {"direction", key.direction == SortDirection::Descending ? "desc" : "asc"}});
        }
        const DocumentJson request{
            {"collection", query.collection}, {"conditions", conditions}, {"order", order}, {"fields", query.fields}};
        Result<DocumentJson> answer = Call("POST", "/v1/query", request.dump());
        if (!answer.Ok()) return answer.Error();
        // A missing list becomes a JSON null and so fails the array check below: a query that
        // finds nothing must be answered with an empty array. The const reference keeps the
        // temporary that the conditional expression makes alive to the end of the method.
        const DocumentJson& documents = answer.Value().contains("documents") ? answer.Value()["documents"] : DocumentJson();
        if (!documents.is_array()) return Fail(FailureKind::Corrupt, "the server's answer is not a list of documents");
        QueryResult result;
        for (const DocumentJson& item : documents) {
            if (!item.is_object() || !item.contains("id") || !item["id"].is_string() || !item.contains("fields") ||
                !item["fields"].is_object()) {
                return Fail(FailureKind::Corrupt, "the server's answer holds something that is not a document");
            }
            std::vector<std::string> problems;
            result.documents.push_back({item["id"].get<std::string>(), FieldsFromJson(item["fields"], problems)});
            if (!problems.empty()) return Fail(FailureKind::Corrupt, "the server's document: " + problems.front());
        }
        return result;
    }

    // The server checks the conditions and applies the writes in one transaction.
    Status Commit(const ConditionalWrite& write) {
        // With no writes there is nothing to apply, so no request is made and the conditions are
        // not checked.
        if (write.writes.empty()) return Done{};
        Result<DocumentJson> answer = Call("POST", "/v1/commit", CommitJson(write).dump());
        return answer.Ok() ? Status(Done{}) : Status(answer.Error());
    }

private:
    // Any HTTP answer with a JSON body, error statuses included. Send fails only when no such
    // answer came, which lets Call see a 401 and EnsureSession see a rejected renewal before Judge
    // makes failures of them.
    struct Answer {
        int status = 0;
        DocumentJson body;
    };

    // Makes a collection or id into a single path segment: "a/b" becomes "a%2Fb", so the slash
    // cannot split the address. The length is passed along so that a NUL byte inside the segment
    // is escaped too instead of ending it.
    std::string Escaped(const std::string& segment) {
        char* escaped = curl_easy_escape(handle_, segment.c_str(), static_cast<int>(segment.size()));
        std::string text = escaped != nullptr ? escaped : "";
        curl_free(escaped);
        return text;
    }

    std::string DocumentAddress(const DocumentPath& path) {
        return "/v1/documents/" + Escaped(path.collection) + "/" + Escaped(path.id);
    }

    // A call as the player or the operator; a session that the server no longer takes is made anew once.
    Result<DocumentJson> Call(const std::string& method, const std::string& path, const std::string& body) {
        // At worst one call makes five requests: a renewal that is turned down, a sign-in, the
        // request answered 401, a second sign-in and the request again. A transport failure ends
        // the call at once and is not repeated. Offline on a write therefore does not tell whether
        // the server applied it, as a timeout can strike after the request went out.
        for (int attempt = 0; attempt < 2; ++attempt) {
            if (Status session = EnsureSession(); !session.Ok()) return session.Error();
            Result<Answer> answer = Send(method, path, body, Authorization());
            if (!answer.Ok()) return answer.Error();
            // Only a player's session can be replaced. An operator's 401 goes straight to Judge,
            // because a second try would send the same key. Clearing the token makes EnsureSession
            // skip the renewal and sign in with the device credential.
            if (answer.Value().status == 401 && options_.operatorKey.empty() && attempt == 0) {
                token_.clear();
                continue;
            }
            return Judge(answer.Value());
        }
        return Fail(FailureKind::Refused, "the server took no session");
    }

    std::string Authorization() const {
        return options_.operatorKey.empty() ? "Bearer " + token_ : "Operator " + options_.operatorKey;
    }

    // Leaves a usable token behind or returns the reason there is none. It calls Send directly and
    // not Call, which would come back here.
    Status EnsureSession() {
        if (!options_.operatorKey.empty()) return Done{};
        // Taken before the request goes out, so the time spent on the network counts against the
        // session's lifetime and renewal errs on the early side.
        const auto now = std::chrono::steady_clock::now();
        if (!token_.empty() && now < renewAt_) return Done{};
        if (!token_.empty()) {
            Result<Answer> renewed = Send("POST", "/v1/sessions/refresh", "{}", Authorization());
            // When the renewal brings no usable answer the old token stays, and the next call
            // tries to renew it again. Any other outcome short of a new session falls through to a
            // fresh sign-in.
            if (!renewed.Ok()) return renewed.Error();
            if (renewed.Value().status == 200 && TakeSession(renewed.Value().body, now)) return Done{};
        }
        token_.clear();
        Result<Answer> signedIn = Send("POST", "/v1/sessions", DocumentJson{{"device", credential_}}.dump(), "");
        if (!signedIn.Ok()) return signedIn.Error();
        // Judge supplies the failure kind, so a sign-in answered 503 reaches the caller as Offline
        // and one answered 403 as Refused.
        if (signedIn.Value().status != 200) {
            Result<DocumentJson> refused = Judge(signedIn.Value());
            return refused.Ok() ? Fail(FailureKind::Corrupt, "the server's sign-in answer is no session") : refused.Error();
        }
        if (!TakeSession(signedIn.Value().body, now)) return Fail(FailureKind::Corrupt, "the server's sign-in answer has no session");
        const DocumentJson& player = signedIn.Value().body["player"];
        log_.Info("Cloud: signed in to the server as player " + (player.is_string() ? player.get<std::string>() : "?"));
        return Done{};
    }

    // Changes nothing unless both members are present with the right types; the types are checked
    // first because get throws on a mismatch.
    bool TakeSession(const DocumentJson& body, std::chrono::steady_clock::time_point now) {
        if (!body.is_object() || !body.contains("token") || !body["token"].is_string() || !body.contains("expiresIn") ||
            !body["expiresIn"].is_number_integer()) {
            return false;
        }
        token_ = body["token"].get<std::string>();
        const std::chrono::seconds lifetime(body["expiresIn"].get<std::int64_t>());
        // The multiplication comes first and the division is in whole seconds: a lifetime of 3600
        // renews after 1800 seconds, and so does 3601. A lifetime of 0 or 1 gives now itself, so
        // the next call renews before it sends anything.
        renewAt_ = now + lifetime * kRenewAfterHalves / 2;
        return true;
    }

    // Only 200 is success; another 2xx ends up as Refused. 409 is Conflict, 500 is Corrupt, and
    // higher statuses such as 503 are Offline. The message is the server's error text when that is
    // a string, else for example "status 503".
    Result<DocumentJson> Judge(const Answer& answer) {
        const DocumentJson& error = answer.body.is_object() && answer.body.contains("error") ? answer.body["error"] : DocumentJson();
        const std::string why = error.is_string() ? error.get<std::string>() : "status " + std::to_string(answer.status);
        switch (answer.status) {
            case 200: return answer.body;
            case 409: return Fail(FailureKind::Conflict, why);
            case 500: return Fail(FailureKind::Corrupt, why);
            default:
                if (answer.status >= 500) return Fail(FailureKind::Offline, why);
                log_.Warning("Cloud: the server refused the request (status " + std::to_string(answer.status) + "): " + why);
                return Fail(FailureKind::Refused, why);
        }
    }

    Result<Answer> Send(const std::string& method, const std::string& path, const std::string& body,
                        const std::string& authorization) {
        if (handle_ == nullptr) return Fail(FailureKind::Offline, "no connection could be made");
        // A reset keeps the open connection, so one kept-alive connection serves every request.
        curl_easy_reset(handle_);
        // This string, the header list and the receive buffer live only for this call. The handle
        // still points at the last two afterwards, which is why each request must begin with the
        // reset above.
        const std::string address = options_.address + path;
        std::string received;
        curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/json");
        if (!authorization.empty()) headers = curl_slist_append(headers, ("Authorization: " + authorization).c_str());
        curl_easy_setopt(handle_, CURLOPT_URL, address.c_str());
        curl_easy_setopt(handle_, CURLOPT_PROTOCOLS_STR, "http,https");
        // A redirect is not followed: its status comes back like any other and Judge refuses it.
        curl_easy_setopt(handle_, CURLOPT_FOLLOWLOCATION, 0L);
        // Without this libcurl may use signals to time out name look-ups, which does not work in a
        // program with several threads.
        curl_easy_setopt(handle_, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(handle_, CURLOPT_TCP_KEEPALIVE, 1L);
        curl_easy_setopt(handle_, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(options_.connectTimeout.count()));
        curl_easy_setopt(handle_, CURLOPT_TIMEOUT_MS, static_cast<long>(options_.requestTimeout.count()));
        curl_easy_setopt(handle_, CURLOPT_HTTPHEADER, headers);
        curl_easy_setopt(handle_, CURLOPT_WRITEFUNCTION, KeepBody);
        curl_easy_setopt(handle_, CURLOPT_WRITEDATA, &received);
        // After the reset the handle is set for GET. For the other methods the body options select
        // a POST and the custom request replaces just the method word, so a DELETE goes out with
        // an empty body.
        if (method != "GET") {
            curl_easy_setopt(handle_, CURLOPT_CUSTOMREQUEST, method.c_str());
            // The size must be set before the body: libcurl copies the body when it is given and
            // would otherwise take its length up to the first NUL.
            curl_easy_setopt(handle_, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
            curl_easy_setopt(handle_, CURLOPT_COPYPOSTFIELDS, body.c_str());
        }
        const CURLcode code = curl_easy_perform(handle_);
        // libcurl does not copy the header list, so it may be freed only once the transfer is
        // over.
        curl_slist_free_all(headers);
        long status = 0;
        curl_easy_getinfo(handle_, CURLINFO_RESPONSE_CODE, &status);
        // Status 0 means no HTTP response came at all. A transfer that breaks off midway has a
        // status but also an error code, so it counts as Offline too.
        if (code != CURLE_OK || status == 0) {
            // Logged on the change of state only: ten failed requests in a row give one warning,
            // and the first answer after them one info line.
            if (reachable_) log_.Warning(std::string("Cloud: the server cannot be reached: ") + curl_easy_strerror(code));
            reachable_ = false;
            return Fail(FailureKind::Offline, std::string("the server cannot be reached: ") + curl_easy_strerror(code));
        }
        if (!reachable_) log_.Info("Cloud: the server answers again");
        reachable_ = true;
        // Parsing without exceptions yields a discarded value on bad input. This comes before
        // anyone looks at the status, so an empty or non-JSON body is Corrupt whatever the status,
        // a 401 included.
        DocumentJson parsed = DocumentJson::parse(received, nullptr, false);
        if (parsed.is_discarded()) return Fail(FailureKind::Corrupt, "the server's answer is not JSON");
        return Answer{static_cast<int>(status), std::move(parsed)};
    }

    Options options_;
    std::string credential_;
    Log& log_;
    CURL* handle_ = nullptr;
    std::string token_;
    std::chrono::steady_clock::time_point renewAt_{};
    bool reachable_ = true;
};

namespace {

// The device credential of these settings, made and kept at the first use. Secure randomness only:
// it is the player's key to its record.
std::string DeviceCredential(LocalSettings& settings) {
    std::string credential = settings.GetString(RemoteDocumentDatabase::kCredentialKey);
    // 32 random bytes make 64 hexadecimal digits. A stored value at least that long is used as it
    // stands; a missing or shorter one is replaced and saved at once, so that the next start signs
    // in with the same credential.
    if (credential.size() >= 2 * kCredentialBytes) return credential;
    credential = Hexadecimal(OpenSslCrypto().SecureRandomBytes(kCredentialBytes));
    settings.SetString(RemoteDocumentDatabase::kCredentialKey, credential);
    settings.Save();
    return credential;
}

}  // namespace

// The settings are used only here, on the constructing thread; the worker gets a copy of the
// credential. The thread starts within the initializer list, and members are initialised in the
// order the class declares them, so everything Run uses must be declared before worker_.
RemoteDocumentDatabase::RemoteDocumentDatabase(Options options, LocalSettings& settings, MainLoop& mainLoop, Log& log)
    : mainLoop_(mainLoop),
      connection_([&] {
          // The operator signs in with its key alone; no device credential is made for it.
          std::string credential = options.operatorKey.empty() ? DeviceCredential(settings) : "";
          return std::make_unique<Connection>(std::move(options), std::move(credential), log);
      }()),
      worker_([this] { Run(); }) {}

// Blocks until the operations already queued have run, network waits included. Their completions
// capture no pointer to this object and may run after it is gone, but the main loop must outlive
// the join.
RemoteDocumentDatabase::~RemoteDocumentDatabase() {
    {
        // Set under the lock so that the change cannot slip in between the worker's check of the
        // condition and its going to sleep, which would leave the join waiting for ever.
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    work_.notify_all();
    worker_.join();
}

void RemoteDocumentDatabase::Enqueue(std::function<void(Connection&)> task) {
    {
        std::lock_guard lock(mutex_);
        tasks_.push_back(std::move(task));
    }
    work_.notify_one();
}

void RemoteDocumentDatabase::Run() {
    std::unique_lock lock(mutex_);
    while (true) {
        work_.wait(lock, [this] { return stopping_ || !tasks_.empty(); });
        // Stopping alone does not end the loop; the queue must be empty as well, so operations
        // issued before destruction still run.
        if (tasks_.empty()) return;  // stopping, with nothing left
        std::function<void(Connection&)> task = std::move(tasks_.front());
        tasks_.pop_front();
        // Set before the lock is released: the queue may already be empty while its last task is
        // running, and WaitIdle would otherwise return too early.
        busy_ = true;
        // The lock is not held during the task, so issuing an operation never waits for a network
        // call.
        lock.unlock();
        task(*connection_);
        lock.lock();
        busy_ = false;
        if (tasks_.empty()) idle_.notify_all();
    }
}

// Must not be called on the worker, for instance from a sink: busy_ stays true until the running
// task returns, so the wait would not end.
void RemoteDocumentDatabase::WaitIdle() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return tasks_.empty() && !busy_; });
}

void RemoteDocumentDatabase::Get(DocumentPath path, GetDone done) {
    Enqueue([this, path = std::move(path), done = std::move(done)](Connection& connection) {
        // The request runs while the closure's captures are being built, on the worker and before
        // Post is called; only the finished answer travels to the main loop. The other operations
        // follow the same pattern.
        mainLoop_.Post([done, answer = connection.Get(path)] { done(answer); });
    });
}

void RemoteDocumentDatabase::Set(DocumentPath path, DocumentFields fields, WriteDone done) {
    Enqueue([this, path = std::move(path), fields = std::move(fields), done = std::move(done)](Connection& connection) {
        mainLoop_.Post([done, status = connection.Set(path, fields)] { done(status); });
    });
}

void RemoteDocumentDatabase::Merge(DocumentPath path, DocumentFields fields, WriteDone done) {
    Enqueue([this, path = std::move(path), fields = std::move(fields), done = std::move(done)](Connection& connection) {
        mainLoop_.Post([done, status = connection.Merge(path, fields)] { done(status); });
    });
}

void RemoteDocumentDatabase::Add(std::string collection, DocumentFields fields, AddDone done) {
    Enqueue([this, collection = std::move(collection), fields = std::move(fields),
             done = std::move(done)](Connection& connection) {
        mainLoop_.Post([done, added = connection.Add(collection, fields)] { done(added); });
    });
}

void RemoteDocumentDatabase::Delete(DocumentPath path, WriteDone done) {
    Enqueue([this, path = std::move(path), done = std::move(done)](Connection& connection) {
        mainLoop_.Post([done, status = connection.Delete(path)] { done(status); });
    });
}

void RemoteDocumentDatabase::Query(DocumentQuery query, QueryDone done) {
    Enqueue([this, query = std::move(query), done = std::move(done)](Connection& connection) {
        mainLoop_.Post([done, found = connection.Query(query)] { done(found); });
    });
}

// The whole result is fetched and checked before the sink gets its first document, so a failed
// query gives it none and a large one is held in memory at once. The sink is called on the worker
// thread, and the completion is posted after its last document.
void RemoteDocumentDatabase::Stream(DocumentQuery query, std::shared_ptr<DocumentSink> sink, WriteDone done) {
    Enqueue([this, query = std::move(query), sink = std::move(sink), done = std::move(done)](Connection& connection) {
        Result<QueryResult> found = connection.Query(query);
        if (found.Ok()) {
            for (const Document& document : found.Value().documents) sink->Take(document);
        }
        mainLoop_.Post([done, status = found.Ok() ? Status(Done{}) : Status(found.Error())] { done(status); });
    });
}

void RemoteDocumentDatabase::Commit(ConditionalWrite write, WriteDone done) {
    Enqueue([this, write = std::move(write), done = std::move(done)](Connection& connection) {
        mainLoop_.Post([done, status = connection.Commit(write)] { done(status); });
    });
}

}  // namespace vortello
