#include "server_api.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <algorithm>
#include <regex>

#include "adapters/hexadecimal.h"
#include "adapters/openssl_crypto.h"
#include "documents/bounded_json.h"
#include "documents/cloud_schema.h"
#include "documents/document_json.h"

namespace vortello::server {

namespace {

// The devices that signed in, named by the SHA-256 of their credential (the credential itself is
// never stored), holding the player id the server gave them.
constexpr const char* kDevices = "devices";
constexpr const char* kDevicePlayer = "player";
constexpr std::size_t kMinCredential = 32;
constexpr std::size_t kMaxCredential = 512;
constexpr std::size_t kPlayerIdBytes = 10;
constexpr int kSignInAttempts = 3;
constexpr int kRedeemRounds = 8;
// Each keep-alive connection holds a request thread while it is open.
constexpr std::size_t kRequestThreads = 128;

// The caller's name in the request log line, set by the handler on the thread that logs the line.
thread_local std::string tCaller;

DocumentJson ErrorBody(const std::string& message) {
    return DocumentJson{{"error", message}};
}

bool IsScores(const std::string& collection) {
    static const std::regex scores("scores[0-9]{1,4}");
    return std::regex_match(collection, scores);
}

std::string Sha256Hex(const std::string& text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(text.data(), text.size(), digest, &length, EVP_sha256(), nullptr);
    return Hexadecimal(Bytes(digest, digest + length));
}

std::chrono::sys_seconds Now() {
    return std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
}

DocumentJson FieldsJson(const DocumentFields& fields) {
    DocumentJson object = DocumentJson::object();
    for (const auto& [name, value] : fields) object[name] = ValueToJson(value);
    return object;
}

}  // namespace

struct ServerApi::Caller {
    bool isOperator = false;
    std::string player;

    std::string Name() const { return isOperator ? "operator" : "player " + player; }
};

struct ServerApi::Reply {
    int status = 200;
    DocumentJson body = DocumentJson::object();

    static Reply Error(int status, const std::string& message) { return {status, ErrorBody(message)}; }
    static Reply Of(const Failure& failure) {
        switch (failure.kind) {
            case FailureKind::Refused: return Error(400, "the store refused the request");
            case FailureKind::Conflict: return Error(409, "changed meanwhile; try again");
            case FailureKind::Corrupt: return Error(500, "stored data cannot be read");
            default: return Error(503, "the database cannot be reached");
        }
    }
};

namespace {

// A request body: a JSON object of the named keys only, nested no deeper than documents need.
struct Body {
    std::optional<DocumentJson> json;
    std::string problem;
};

Body ReadBody(const std::string& text, std::initializer_list<const char*> keys) {
    BoundedJson read = ReadBoundedJson(text);
    if (!read.json) return {std::nullopt, "malformed JSON: " + read.problem};
    if (!read.json->is_object()) return {std::nullopt, "the body must be a JSON object"};
    for (const auto& [key, value] : read.json->items()) {
        if (std::find_if(keys.begin(), keys.end(), [&](const char* known) { return key == known; }) == keys.end()) {
            return {std::nullopt, "unknown field \"" + key + "\""};
        }
    }
    return {std::move(read.json), ""};
}

std::optional<std::string> TextAt(const DocumentJson& json, const char* key) {
    const auto found = json.find(key);
    if (found == json.end() || !found->is_string()) return std::nullopt;
    return found->get<std::string>();
}

// Document fields from a request; nullopt with the reason when any value is of no document type.
std::optional<DocumentFields> FieldsOf(const DocumentJson& json, std::string& problem) {
    if (!json.is_object()) {
        problem = "\"fields\" must be a JSON object";
        return std::nullopt;
    }
    std::vector<std::string> problems;
    DocumentFields fields = FieldsFromJson(json, problems);
    if (!problems.empty()) {
        problem = problems.front();
        return std::nullopt;
    }
    return fields;
}

}  // namespace

ServerApi::ServerApi(DocumentDatabase& store, ServerLoop& loop, const SessionTokens& tokens, std::string operatorKey,
                     Clock& clock, Log& log)
    : store_(store),
      loop_(loop),
      tokens_(tokens),
      operatorKey_(std::move(operatorKey)),
      clock_(clock),
      log_(log),
      grants_(store, log, clock, loop) {}

Result<DocumentSnapshot> ServerApi::Get(const DocumentPath& path) {
    auto got = loop_.Call<Result<DocumentSnapshot>>([this, path](auto done) { store_.Get(path, done); });
    return got ? *got : Result<DocumentSnapshot>(Fail(FailureKind::Offline, "no answer in time"));
}

Status ServerApi::Commit(ConditionalWrite write) {
    auto done = loop_.Call<Status>([this, write](auto answer) { store_.Commit(write, answer); });
    return done ? *done : Status(Fail(FailureKind::Offline, "no answer in time"));
}

std::optional<ServerApi::Caller> ServerApi::Identify(const httplib::Request& request) const {
    const std::string authorization = request.get_header_value("Authorization");
    constexpr std::string_view kBearer = "Bearer ", kOperator = "Operator ";
    if (authorization.rfind(kBearer, 0) == 0) {
        std::optional<std::string> player = tokens_.Verify(std::string_view(authorization).substr(kBearer.size()), Now());
        if (player) return Caller{false, *player};
    } else if (authorization.rfind(kOperator, 0) == 0) {
        const std::string_view key = std::string_view(authorization).substr(kOperator.size());
        if (key.size() == operatorKey_.size() && CRYPTO_memcmp(key.data(), operatorKey_.data(), key.size()) == 0) {
            return Caller{true, ""};
        }
    }
    return std::nullopt;
}

ServerApi::Reply ServerApi::Refuse(const Caller& caller, const std::string& what) {
    log_.Warning("Server: refused " + what + " for " + caller.Name());
    return Reply::Error(403, "Refused");
}

// The id of the player's record, as the claim written at its first sign-in holds it.
std::optional<std::string> ServerApi::RecordOf(const std::string& playerId) {
    Result<DocumentSnapshot> claim = Get({schema::kUserIds, playerId});
    if (!claim.Ok() || !claim.Value().exists) return std::nullopt;
    const std::string* record = FieldAs<std::string>(claim.Value().document.fields, schema::kClaimedRecord);
    return record != nullptr ? std::optional(*record) : std::nullopt;
}

ServerApi::Reply ServerApi::Health() {
    Result<DocumentSnapshot> probe = Get({"health", "probe"});
    if (!probe.Ok()) return {503, {{"status", "database unreachable"}}};
    return {200, {{"status", "ok"}}};
}

ServerApi::Reply ServerApi::SignIn(const std::string& text) {
    Body body = ReadBody(text, {"device"});
    if (!body.json) return Reply::Error(400, body.problem);
    const std::optional<std::string> credential = TextAt(*body.json, "device");
    if (!credential || credential->size() < kMinCredential || credential->size() > kMaxCredential) {
        return Reply::Error(400, "\"device\" must be a text of 32 to 512 characters");
    }
    const DocumentPath device{kDevices, Sha256Hex(*credential)};
    for (int attempt = 0; attempt < kSignInAttempts; ++attempt) {
        Result<DocumentSnapshot> known = Get(device);
        if (!known.Ok()) return Reply::Of(known.Error());
        std::string player;
        if (const std::string* found = FieldAs<std::string>(known.Value().document.fields, kDevicePlayer)) {
            player = *found;
        } else {
            player = Hexadecimal(OpenSslCrypto().SecureRandomBytes(kPlayerIdBytes));
            const DocumentPath claim{schema::kUserIds, player};
            Status made = Commit({.conditions = {WriteCondition::DocumentMissing(device), WriteCondition::DocumentMissing(claim)},
                                  .writes = {{DocumentWrite::Kind::Set, device, {{kDevicePlayer, player}}},
                                             {DocumentWrite::Kind::Set, claim, {{schema::kClaimedRecord, player}}}}});
            if (!made.Ok() && made.Error().kind == FailureKind::Conflict) continue;  // the same device, meanwhile
            if (!made.Ok()) return Reply::Of(made.Error());
            log_.Info("Server: new player " + player);
        }
        tCaller = "player " + player;
        return {200, {{"token", tokens_.Issue(player, Now())}, {"player", player}, {"record", player},
                      {"expiresIn", tokens_.Lifetime().count()}}};
    }
    return Reply::Error(409, "changed meanwhile; try again");
}

ServerApi::Reply ServerApi::Refresh(const Caller& caller) {
    if (caller.isOperator) return Reply::Error(400, "the operator has no session");
    return {200, {{"token", tokens_.Issue(caller.player, Now())}, {"expiresIn", tokens_.Lifetime().count()}}};
}

ServerApi::Reply ServerApi::GetDocument(const Caller& caller, const DocumentPath& path) {
    const std::string what = "reading \"" + path.collection + "/" + path.id + "\"";
    if (!caller.isOperator) {
        const bool ownRecord = path.collection == schema::kUsers && RecordOf(caller.player) == path.id;
        if (!ownRecord && !IsScores(path.collection)) return Refuse(caller, what);
    }
    Result<DocumentSnapshot> got = Get(path);
    if (!got.Ok()) return Reply::Of(got.Error());
    if (!caller.isOperator && IsScores(path.collection) && got.Value().exists) {
        const std::string* owner = FieldAs<std::string>(got.Value().document.fields, schema::score::kRecord);
        if (owner == nullptr || RecordOf(caller.player) != *owner) return Refuse(caller, what);
    }
    return {200, {{"exists", got.Value().exists}, {"fields", FieldsJson(got.Value().document.fields)}}};
}

ServerApi::Reply ServerApi::PutDocument(const Caller& caller, const DocumentPath& path, const std::string& text) {
    Body body = ReadBody(text, {"fields"});
    if (!body.json) return Reply::Error(400, body.problem);
    if (!body.json->contains("fields")) return Reply::Error(400, "\"fields\" is missing");
    std::string problem;
    std::optional<DocumentFields> fields = FieldsOf(body.json->at("fields"), problem);
    if (!fields) return Reply::Error(400, problem);
    std::vector<WriteCondition> conditions;
    const std::string what = "writing \"" + path.collection + "/" + path.id + "\"";
    if (!caller.isOperator) {
        const std::optional<std::string> record = RecordOf(caller.player);
        if (!record) return Refuse(caller, what + " (no record)");
        if (path.collection == schema::kUsers) {
            if (path.id != *record) return Refuse(caller, what);
            const std::string* claimed = FieldAs<std::string>(*fields, schema::user::kPlayerId);
            if (claimed != nullptr && *claimed != caller.player) return Refuse(caller, what + " naming another player");
            // A player never lifts its own block: the write holds only while the stored mark is unchanged.
            Result<DocumentSnapshot> stored = Get(path);
            if (!stored.Ok()) return Reply::Of(stored.Error());
            const bool* blocked = FieldAs<bool>(stored.Value().document.fields, schema::user::kBlocked);
            if (blocked != nullptr) {
                (*fields)[schema::user::kBlocked] = *blocked;
                conditions.push_back(WriteCondition::FieldIs(path, schema::user::kBlocked, *blocked));
            } else {
                fields->erase(schema::user::kBlocked);
            }
        } else if (IsScores(path.collection)) {
            const std::string* owner = FieldAs<std::string>(*fields, schema::score::kRecord);
            if (owner == nullptr || *owner != *record) return Refuse(caller, what + " for another record");
            Result<DocumentSnapshot> stored = Get(path);
            if (!stored.Ok()) return Reply::Of(stored.Error());
            const std::string* storedOwner = FieldAs<std::string>(stored.Value().document.fields, schema::score::kRecord);
            if (stored.Value().exists && (storedOwner == nullptr || *storedOwner != *record)) {
                return Refuse(caller, what + " of another record");
            }
            if (stored.Value().exists) {
                conditions.push_back(WriteCondition::FieldIs(path, schema::score::kRecord, *record));
            } else {
                conditions.push_back(WriteCondition::DocumentMissing(path));
            }
        } else {
            return Refuse(caller, what);
        }
    }
    Status written = Commit({conditions, {{DocumentWrite::Kind::Set, path, std::move(*fields)}}});
    if (!written.Ok()) return Reply::Of(written.Error());
    return {200, DocumentJson::object()};
}

ServerApi::Reply ServerApi::QueryDocuments(const Caller& caller, const std::string& text) {
    Body body = ReadBody(text, {"collection", "conditions", "order", "fields"});
    if (!body.json) return Reply::Error(400, body.problem);
    const DocumentJson& json = *body.json;
    DocumentQuery query;
    const std::optional<std::string> collection = TextAt(json, "collection");
    if (!collection) return Reply::Error(400, "\"collection\" must be a text");
    query.collection = *collection;
    const DocumentJson none = DocumentJson::array();
    const DocumentJson& conditions = json.contains("conditions") ? json.at("conditions") : none;
    const DocumentJson& order = json.contains("order") ? json.at("order") : none;
    const DocumentJson& fields = json.contains("fields") ? json.at("fields") : none;
    if (!conditions.is_array() || !order.is_array() || !fields.is_array()) {
        return Reply::Error(400, "\"conditions\", \"order\" and \"fields\" must be lists");
    }
    for (const DocumentJson& condition : conditions) {
        const std::optional<std::string> field = condition.is_object() ? TextAt(condition, "field") : std::nullopt;
        std::optional<DocumentValue> value =
            field && condition.contains("value") ? ValueFromJson(condition.at("value")) : std::nullopt;
        if (!value || condition.size() != 2) return Reply::Error(400, "a condition is {\"field\": text, \"value\": value}");
        query.conditions.push_back({*field, std::move(*value)});
    }
    for (const DocumentJson& key : order) {
        const std::optional<std::string> field = key.is_object() ? TextAt(key, "field") : std::nullopt;
        const std::optional<std::string> direction = key.is_object() ? TextAt(key, "direction") : std::nullopt;
        if (!field || !direction || (*direction != "asc" && *direction != "desc") || key.size() != 2) {
            return Reply::Error(400, "an order key is {\"field\": text, \"direction\": \"asc\" or \"desc\"}");
        }
        query.order.push_back({*field, *direction == "desc" ? SortDirection::Descending : SortDirection::Ascending});
    }
    for (const DocumentJson& field : fields) {
        if (!field.is_string()) return Reply::Error(400, "\"fields\" must be a list of texts");
        query.fields.push_back(field.get<std::string>());
    }
    if (!caller.isOperator) {
        // A player lists only its own scores; rankings are the server's to build.
        const std::optional<std::string> record = RecordOf(caller.player);
        const bool own = record && IsScores(query.collection) &&
                         std::any_of(query.conditions.begin(), query.conditions.end(), [&](const FieldEquals& condition) {
                             return condition.field == schema::score::kRecord && condition.value == DocumentValue(*record);
                         });
        if (!own) return Refuse(caller, "querying \"" + query.collection + "\"");
    }
    auto found = loop_.Call<Result<QueryResult>>([this, query](auto done) { store_.Query(query, done); });
    if (!found) return Reply::Error(503, "the database cannot be reached");
    if (!found->Ok()) return Reply::Of(found->Error());
    DocumentJson documents = DocumentJson::array();
    for (const Document& document : found->Value().documents) {
        documents.push_back({{"id", document.id}, {"fields", FieldsJson(document.fields)}});
    }
    return {200, {{"documents", std::move(documents)}}};
}

bool ServerApi::StillRedeemable(const std::string& code, const std::string& playerId) {
    Result<DocumentSnapshot> gift = Get({schema::kGifts, code});
    if (!gift.Ok() || !gift.Value().exists) return false;
    const DocumentFields& fields = gift.Value().document.fields;
    const std::int32_t* uses = FieldAs<std::int32_t>(fields, schema::gift::kCurrentUses);
    const std::int32_t* most = FieldAs<std::int32_t>(fields, schema::gift::kMaxUses);
    if (uses == nullptr || most == nullptr || *uses >= *most) return false;
    Result<DocumentSnapshot> used = Get({schema::kGiftsUses, code + "_" + playerId});
    return used.Ok() && !used.Value().exists;
}

ServerApi::Reply ServerApi::RedeemGift(const Caller& caller, const std::string& text) {
    if (caller.isOperator) return Reply::Error(400, "the operator redeems no gifts");
    Body body = ReadBody(text, {"code"});
    if (!body.json) return Reply::Error(400, body.problem);
    const std::optional<std::string> code = TextAt(*body.json, "code");
    if (!code || code->empty() || code->size() > 64) return Reply::Error(400, "\"code\" must be a text of 1 to 64 characters");
    // The grant code gives up after a few meetings with other redemptions; under a crowd the server
    // asks again while the stored code still has a use left for this player.
    std::optional<schema::GiftAnswer> answer;
    for (int round = 0; round < kRedeemRounds; ++round) {
        answer = loop_.Call<schema::GiftAnswer>(
            [this, code = *code, player = caller.player](auto done) { grants_.RedeemGift(code, player, done); });
        if (!answer) return Reply::Error(503, "the database cannot be reached");
        if (answer->found || !StillRedeemable(*code, caller.player)) break;
    }
    return {200, {{"found", answer->found}, {"coins", answer->coins}, {"gems", answer->gems}, {"premium", answer->premium}}};
}

void ServerApi::Register(httplib::Server& http) {
    const auto send = [](httplib::Response& response, const Reply& reply) {
        response.status = reply.status;
        response.set_content(reply.body.dump(-1, ' ', false, DocumentJson::error_handler_t::replace), "application/json");
    };
    // Runs `handle` for a caller the credential proves; 401 for any other.
    const auto withCaller = [this, send](auto handle) {
        return [this, send, handle](const httplib::Request& request, httplib::Response& response) {
            tCaller = "anonymous";
            const std::optional<Caller> caller = Identify(request);
            if (!caller) {
                log_.Warning("Server: refused " + request.method + " " + request.path + ": no valid credential");
                return send(response, Reply::Error(401, "a valid session token or operator key is needed"));
            }
            tCaller = caller->Name();
            send(response, handle(*caller, request));
        };
    };
    const auto pathOf = [](const httplib::Request& request) {
        return DocumentPath{request.matches[1].str(), request.matches[2].str()};
    };

    http.Get("/v1/health", [this, send](const httplib::Request&, httplib::Response& response) {
        tCaller = "anonymous";
        send(response, Health());
    });
    http.Post("/v1/sessions", [this, send](const httplib::Request& request, httplib::Response& response) {
        tCaller = "anonymous";
        send(response, SignIn(request.body));
    });
    http.Post("/v1/sessions/refresh", withCaller([this](const Caller& caller, const httplib::Request&) { return Refresh(caller); }));
    http.Get(R"(/v1/documents/([^/]+)/([^/]+))", withCaller([this, pathOf](const Caller& caller, const httplib::Request& request) {
        return GetDocument(caller, pathOf(request));
    }));
    http.Put(R"(/v1/documents/([^/]+)/([^/]+))", withCaller([this, pathOf](const Caller& caller, const httplib::Request& request) {
        return PutDocument(caller, pathOf(request), request.body);
    }));
    http.Post("/v1/query", withCaller([this](const Caller& caller, const httplib::Request& request) {
        return QueryDocuments(caller, request.body);
    }));
    http.Post("/v1/gifts/redeem", withCaller([this](const Caller& caller, const httplib::Request& request) {
        return RedeemGift(caller, request.body);
    }));

    http.new_task_queue = [] { return new httplib::ThreadPool(kRequestThreads); };
    http.set_payload_max_length(kMaxBody);
    http.set_error_handler([send](const httplib::Request&, httplib::Response& response) {
        if (!response.body.empty()) return;
        const char* why = response.status == 404 ? "no such path" : response.status == 413 ? "the body is too large"
                                                                                             : "the request cannot be served";
        send(response, Reply::Error(response.status, why));
    });
    // One line per request, without headers or bodies: tokens and keys never reach the log.
    http.set_logger([this](const httplib::Request& request, const httplib::Response& response) {
        log_.Info("Server: request method=" + request.method + " path=" + request.path + " status=" +
                  std::to_string(response.status) + " caller=\"" + (tCaller.empty() ? "anonymous" : tCaller) + "\"");
        tCaller.clear();
    });
}

}  // namespace vortello::server
