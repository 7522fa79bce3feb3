#pragma once

#include <httplib.h>

#include <string>

#include "adapters/openssl_crypto.h"
#include "cloud/grants.h"
#include "cloud/player_rights.h"
#include "cloud/rankings.h"
#include "cloud/referrals.h"
#include "cloud/season_approvals.h"
#include "platform/background_work.h"
#include "platform/clock.h"
#include "platform/document_database.h"
#include "platform/log.h"
#include "server_loop.h"
#include "session_tokens.h"

namespace vortello::server {

// The /v1 HTTP API over the store. Every request acts as the identity its credential proves (a
// session token, or the operator's key), never as ids its body names; a refusal is logged with the
// caller. The store and the game's cloud classes are driven on `loop`; request threads only wait for
// answers. Money moves only through those classes' conditional writes, never through a document write.
class ServerApi {
public:
    struct Keys {
        std::string operatorKey;
        std::string gameVariables;  // the game-variables record's "android" value
    };

    ServerApi(DocumentDatabase& store, ServerLoop& loop, BackgroundWork& work, const SessionTokens& tokens, Keys keys,
              Clock& clock, Log& log);

    void Register(httplib::Server& http);

    // The largest request body taken.
    static constexpr std::size_t kMaxBody = 64 * 1024;

private:
    struct Caller;
    struct Reply;
    struct ReadAccess;

    Reply Health();
    Reply SignIn(const std::string& body);
    Reply Refresh(const Caller& caller);
    Reply GetDocument(const Caller& caller, const DocumentPath& path);
    Reply PutDocument(const Caller& caller, const DocumentPath& path, const std::string& body);
    Reply PatchDocument(const Caller& caller, const DocumentPath& path, const std::string& body);
    Reply DeleteDocument(const Caller& caller, const DocumentPath& path);
    Reply AddDocument(const Caller& caller, const std::string& collection, const std::string& body);
    Reply CommitWrites(const Caller& caller, const std::string& body);
    Reply QueryDocuments(const Caller& caller, const std::string& body);
    Reply RedeemGift(const Caller& caller, const std::string& body);
    Reply CollectPresents(const Caller& caller);
    Reply GivePresent(const Caller& caller, const std::string& body);
    Reply GrantBoost(const Caller& caller, const std::string& body);
    Reply ClaimRefferalCode(const Caller& caller);
    Reply UseRefferalCode(const Caller& caller, const std::string& body);
    Reply AddRefferalBonus(const Caller& caller, const std::string& body);
    Reply ApproveForSeason(const Caller& caller, const std::string& season, const std::string& body);
    Reply ReadRanking(const Caller& caller, const std::string& season);

    std::optional<Caller> Identify(const httplib::Request& request) const;
    ReadAccess AccessFor(const Caller& caller, const std::string& collection, const std::string* id);
    bool IsAdmin(const Caller& caller);
    std::optional<std::string> RecordOf(const std::string& playerId);
    Reply Apply(const Caller& caller, ConditionalWrite write);
    std::optional<Reply> GuardWrite(const Caller& caller, const std::string& record, DocumentWrite& write,
                                    std::vector<WriteCondition>& pinned);
    std::optional<Reply> GuardCondition(const Caller& caller, const WriteCondition& condition,
                                        std::vector<WriteCondition>& pinned);
    bool StillRedeemable(const std::string& code, const std::string& playerId);
    Reply Refuse(const Caller& caller, const std::string& what);

    Result<DocumentSnapshot> Get(const DocumentPath& path);
    Status Commit(ConditionalWrite write);

    DocumentDatabase& store_;
    ServerLoop& loop_;
    const SessionTokens& tokens_;
    Keys keys_;
    Clock& clock_;
    Log& log_;
    OpenSslCrypto crypto_;
    Grants grants_;
    Referrals referrals_;
    SeasonApprovals approvals_;
    PlayerRights rights_;
    Rankings rankings_;
};

}  // namespace vortello::server
