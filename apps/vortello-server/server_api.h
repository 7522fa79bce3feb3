#pragma once

#include <httplib.h>

#include <string>

#include "cloud/grants.h"
#include "platform/clock.h"
#include "platform/document_database.h"
#include "platform/log.h"
#include "server_loop.h"
#include "session_tokens.h"

namespace vortello::server {

// The /v1 HTTP API over the store. Every request acts as the identity its credential proves (a
// session token, or the operator's key), never as ids its body names; a refusal is logged with the
// caller. The store and the grants are driven on `loop`; request threads only wait for answers.
class ServerApi {
public:
    ServerApi(DocumentDatabase& store, ServerLoop& loop, const SessionTokens& tokens, std::string operatorKey,
              Clock& clock, Log& log);

    void Register(httplib::Server& http);

    // The largest request body taken.
    static constexpr std::size_t kMaxBody = 64 * 1024;

private:
    struct Caller;
    struct Reply;

    Reply Health();
    Reply SignIn(const std::string& body);
    Reply Refresh(const Caller& caller);
    Reply GetDocument(const Caller& caller, const DocumentPath& path);
    Reply PutDocument(const Caller& caller, const DocumentPath& path, const std::string& body);
    Reply QueryDocuments(const Caller& caller, const std::string& body);
    Reply RedeemGift(const Caller& caller, const std::string& body);

    std::optional<Caller> Identify(const httplib::Request& request) const;
    std::optional<std::string> RecordOf(const std::string& playerId);
    bool StillRedeemable(const std::string& code, const std::string& playerId);
    Reply Refuse(const Caller& caller, const std::string& what);

    Result<DocumentSnapshot> Get(const DocumentPath& path);
    Status Commit(ConditionalWrite write);

    DocumentDatabase& store_;
    ServerLoop& loop_;
    const SessionTokens& tokens_;
    std::string operatorKey_;
    Clock& clock_;
    Log& log_;
    Grants grants_;
};

}  // namespace vortello::server
