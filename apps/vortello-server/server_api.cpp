#include "server_api.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <algorithm>
#include <regex>

#include "adapters/hexadecimal.h"
#include "adapters/openssl_crypto.h"
#include "documents/cloud_schema.h"
#include "documents/document_json.h"
#include "request_decoder.h"
#include "server_reply.h"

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

bool IsAgreements(const std::string& collection) {
    static const std::regex agreements("agreements[0-9]{1,4}");
    return std::regex_match(collection, agreements);
}

bool IsBoosts(const std::string& collection) {
    return collection == schema::kPremiumBoosts || collection == schema::kCoinsBoosts ||
           collection == schema::kGemsBoosts;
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



ServerApi::ServerApi(DocumentDatabase& store, ServerLoop& loop, BackgroundWork& work, const SessionTokens& tokens,
                     Keys keys, Clock& clock, Log& log)
    : store_(store),
      loop_(loop),
      tokens_(tokens),
      keys_(std::move(keys)),
      clock_(clock),
      log_(log),
      grants_(store, log, clock, loop),
      referrals_(store, log, clock, crypto_),
      approvals_(store, log, clock),
      rights_(store, log),
      rankings_(store, log, clock, loop, work) {}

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
        const std::string& known = keys_.operatorKey;
        if (key.size() == known.size() && CRYPTO_memcmp(key.data(), known.data(), key.size()) == 0) {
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

// What a player may read: a whole collection, the documents a stored field ties to it, or nothing.
struct ServerApi::ReadAccess {
    bool open = false;
    const char* ownerField = nullptr;  // with `owner`: only documents whose field holds it
    std::string owner;

    static ReadAccess Open(bool open) { return {open, nullptr, ""}; }
    static ReadAccess OwnedBy(const char* field, std::string owner) { return {false, field, std::move(owner)}; }

    bool Refused() const { return !open && ownerField == nullptr; }
    bool Allows(const DocumentFields& fields) const {
        if (open) return true;
        const std::string* held = FieldAs<std::string>(fields, ownerField);
        return held != nullptr && *held == owner;
    }
};

// `id` is the document asked for, or null for a query, which only a stored field can allow.
ServerApi::ReadAccess ServerApi::AccessFor(const Caller& caller, const std::string& collection, const std::string* id) {
    if (caller.isOperator || IsAgreements(collection)) return ReadAccess::Open(true);
    if (collection == schema::kPresents) return ReadAccess::OwnedBy(schema::present::kPlayerId, caller.player);
    if (collection == schema::kAdminRights || collection == schema::kTesterRights) {
        return ReadAccess::Open(id != nullptr && *id == caller.player);
    }
    const std::optional<std::string> record = RecordOf(caller.player);
    if (!record) return ReadAccess::Open(false);
    if (IsScores(collection)) return ReadAccess::OwnedBy(schema::score::kRecord, *record);
    if (IsBoosts(collection)) return ReadAccess::Open(id != nullptr && *id == *record);
    if (collection == schema::kUsers) {
        if (id != nullptr && *id == *record) return ReadAccess::Open(true);
        return ReadAccess::OwnedBy(schema::user::kPlayerId, keys_.gameVariables);
    }
    return ReadAccess::Open(false);
}

// A condition reads its document: only one the caller may read, and for a document a stored field
// ties to its owner, only while that field still names the caller when the write applies.
std::optional<ServerApi::Reply> ServerApi::GuardCondition(const Caller& caller, const WriteCondition& condition,
                                                          std::vector<WriteCondition>& pinned) {
    const DocumentPath& path = condition.path;
    const std::string what = "a condition reading \"" + path.collection + "/" + path.id + "\"";
    const ReadAccess access = AccessFor(caller, path.collection, &path.id);
    if (access.Refused()) return Refuse(caller, what);
    if (access.open) return std::nullopt;
    Result<DocumentSnapshot> stored = Get(path);
    if (!stored.Ok()) return Reply::Of(stored.Error());
    if (!stored.Value().exists) {
        pinned.push_back(WriteCondition::DocumentMissing(path));
        return std::nullopt;
    }
    if (!access.Allows(stored.Value().document.fields)) return Refuse(caller, what);
    pinned.push_back(WriteCondition::FieldIs(path, access.ownerField, access.owner));
    return std::nullopt;
}

ServerApi::Reply ServerApi::GetDocument(const Caller& caller, const DocumentPath& path) {
    const std::string what = "reading \"" + path.collection + "/" + path.id + "\"";
    const ReadAccess access = AccessFor(caller, path.collection, &path.id);
    if (access.Refused()) return Refuse(caller, what);
    Result<DocumentSnapshot> got = Get(path);
    if (!got.Ok()) return Reply::Of(got.Error());
    if (got.Value().exists && !access.Allows(got.Value().document.fields)) return Refuse(caller, what);
    return {200, {{"exists", got.Value().exists}, {"fields", FieldsJson(got.Value().document.fields)}}};
}

ServerApi::Reply ServerApi::QueryDocuments(const Caller& caller, const std::string& text) {
    Body body = ReadBody(text, {"collection", "conditions", "order", "fields"});
    if (!body.json) return Reply::Error(400, body.problem);
    std::string problem;
    const std::optional<DocumentQuery> read = QueryOf(*body.json, problem);
    if (!read) return Reply::Error(400, problem);
    const DocumentQuery& query = *read;
    // A list is a player's only when one of its conditions ties every document to that player;
    // rankings are the server's to build, so no player lists a whole ranking or the records.
    const ReadAccess access = AccessFor(caller, query.collection, nullptr);
    const bool allowed = access.open || (!access.Refused() &&
        std::any_of(query.conditions.begin(), query.conditions.end(), [&](const FieldEquals& condition) {
            return condition.field == access.ownerField && condition.value == DocumentValue(access.owner);
        }));
    if (!allowed) return Refuse(caller, "querying \"" + query.collection + "\"");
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
    http.Patch(R"(/v1/documents/([^/]+)/([^/]+))", withCaller([this, pathOf](const Caller& caller, const httplib::Request& request) {
        return PatchDocument(caller, pathOf(request), request.body);
    }));
    http.Delete(R"(/v1/documents/([^/]+)/([^/]+))", withCaller([this, pathOf](const Caller& caller, const httplib::Request& request) {
        return DeleteDocument(caller, pathOf(request));
    }));
    // {"fields"} -> {"id"}: a new document under an id the store chooses.
    http.Post(R"(/v1/documents/([^/]+))", withCaller([this](const Caller& caller, const httplib::Request& request) {
        return AddDocument(caller, request.matches[1].str(), request.body);
    }));
    // {"conditions", "writes"} -> {}: applied together only while every condition holds; 409 when one fails.
    http.Post("/v1/commit", withCaller([this](const Caller& caller, const httplib::Request& request) {
        return CommitWrites(caller, request.body);
    }));
    http.Post("/v1/query", withCaller([this](const Caller& caller, const httplib::Request& request) {
        return QueryDocuments(caller, request.body);
    }));
    http.Post("/v1/gifts/redeem", withCaller([this](const Caller& caller, const httplib::Request& request) {
        return RedeemGift(caller, request.body);
    }));
    // {} -> {"presents": [{"id", "coins", "gems", "confirmationNumber"?, "collected"}]}: marks the
    // caller's waiting presents used; only those with "collected" true are the caller's to credit.
    http.Post("/v1/presents/collect", withCaller([this](const Caller& caller, const httplib::Request&) {
        return CollectPresents(caller);
    }));
    // {"player", "coins", "gems", "confirmationNumber"} -> {}: a present from the owner panel
    // (administrator right or operator).
    http.Post("/v1/presents", withCaller([this](const Caller& caller, const httplib::Request& request) {
        return GivePresent(caller, request.body);
    }));
    // {"kind": "premium"|"coins"|"gems", "months", "days", "factor"} -> {"end": date text}: extends
    // or starts the boost of the caller's own record (the operator adds "record").
    http.Post("/v1/boosts", withCaller([this](const Caller& caller, const httplib::Request& request) {
        return GrantBoost(caller, request.body);
    }));
    // {} -> {"code"}: a new referral code owned by the caller.
    http.Post("/v1/referrals/codes", withCaller([this](const Caller& caller, const httplib::Request&) {
        return ClaimRefferalCode(caller);
    }));
    // {"code"} -> {"success", "description", "marked"}: names the friend's code in the caller's record.
    http.Post("/v1/referrals/use", withCaller([this](const Caller& caller, const httplib::Request& request) {
        return UseRefferalCode(caller, request.body);
    }));
    // {"code"} -> {"granted"}: the code owner's bonus for bringing the caller, made once.
    http.Post("/v1/referrals/bonus", withCaller([this](const Caller& caller, const httplib::Request& request) {
        return AddRefferalBonus(caller, request.body);
    }));
    // {"player", "approved"} -> {}: approves or withdraws a player for season N's prizes
    // (administrator right or operator).
    http.Post(R"(/v1/seasons/([0-9]+)/approvals)", withCaller([this](const Caller& caller, const httplib::Request& request) {
        return ApproveForSeason(caller, request.matches[1].str(), request.body);
    }));
    // -> {"text", "failure"}: ranking N's text as the game builds it, from the server's own store.
    http.Get(R"(/v1/rankings/([0-9]+))", withCaller([this](const Caller& caller, const httplib::Request& request) {
        return ReadRanking(caller, request.matches[1].str());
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
