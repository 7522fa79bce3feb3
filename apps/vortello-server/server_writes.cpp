// The API's document writes: set, merge, add, delete and conditional commits. Each runs as one step of
// the store, with the conditions that keep a player to its own documents checked in the same step.
#include <algorithm>

#include "documents/cloud_schema.h"
#include "request_decoder.h"
#include "server_api.h"
#include "server_reply.h"

namespace vortello::server {

namespace {

std::string Named(const DocumentPath& path) { return "\"" + path.collection + "/" + path.id + "\""; }

const char* Verb(DocumentWrite::Kind kind) {
    switch (kind) {
        case DocumentWrite::Kind::Set: return "writing ";
        case DocumentWrite::Kind::Merge: return "merging ";
        case DocumentWrite::Kind::Delete: return "deleting ";
    }
    return "writing ";
}

std::optional<DocumentFields> FieldsBody(const std::string& text, std::string& problem) {
    Body body = ReadBody(text, {"fields"});
    if (!body.json) {
        problem = body.problem;
        return std::nullopt;
    }
    if (!body.json->contains("fields")) {
        problem = "\"fields\" is missing";
        return std::nullopt;
    }
    return FieldsOf(body.json->at("fields"), problem);
}

bool TouchesOnePathTwice(const std::vector<DocumentWrite>& writes) {
    for (auto at = writes.begin(); at != writes.end(); ++at) {
        if (std::any_of(at + 1, writes.end(), [&](const DocumentWrite& later) { return later.path == at->path; })) {
            return true;
        }
    }
    return false;
}

}  // namespace

// Whether a player may make this write; adds to `pinned` what must still be stored when it applies,
// so that an operator's change landing between this check and the write turns it into a Conflict.
std::optional<ServerApi::Reply> ServerApi::GuardWrite(const Caller& caller, const std::string& record,
                                                      DocumentWrite& write, std::vector<WriteCondition>& pinned) {
    const DocumentPath& path = write.path;
    const std::string what = Verb(write.kind) + Named(path);
    if (path.collection == schema::kUsers) {
        // A record is a player's own from its first sign-in: it may change it, never remove it.
        if (path.id != record || write.kind == DocumentWrite::Kind::Delete) return Refuse(caller, what);
        const std::string* claimed = FieldAs<std::string>(write.fields, schema::user::kPlayerId);
        if (claimed != nullptr && *claimed != caller.player) return Refuse(caller, what + " naming another player");
        // A player never lifts its own block: the write holds only while the stored mark is unchanged.
        Result<DocumentSnapshot> stored = Get(path);
        if (!stored.Ok()) return Reply::Of(stored.Error());
        const bool* blocked = FieldAs<bool>(stored.Value().document.fields, schema::user::kBlocked);
        if (blocked != nullptr) {
            write.fields[schema::user::kBlocked] = *blocked;
            pinned.push_back(WriteCondition::FieldIs(path, schema::user::kBlocked, *blocked));
        } else {
            write.fields.erase(schema::user::kBlocked);
            pinned.push_back(WriteCondition::FieldNotTrue(path, schema::user::kBlocked));
        }
        return std::nullopt;
    }
    if (!IsScores(path.collection)) return Refuse(caller, what);
    const std::string* owner = FieldAs<std::string>(write.fields, schema::score::kRecord);
    const bool namesOther = owner != nullptr ? *owner != record : write.kind == DocumentWrite::Kind::Set;
    if (namesOther) return Refuse(caller, what + " for another record");
    Result<DocumentSnapshot> stored = Get(path);
    if (!stored.Ok()) return Reply::Of(stored.Error());
    if (!stored.Value().exists) {
        // A merge that makes the score must name its owner, as a set does.
        if (write.kind == DocumentWrite::Kind::Merge && owner == nullptr) return Refuse(caller, what + " without its owner");
        pinned.push_back(WriteCondition::DocumentMissing(path));
        return std::nullopt;
    }
    const std::string* storedOwner = FieldAs<std::string>(stored.Value().document.fields, schema::score::kRecord);
    if (storedOwner == nullptr || *storedOwner != record) return Refuse(caller, what + " of another record");
    pinned.push_back(WriteCondition::FieldIs(path, schema::score::kRecord, record));
    return std::nullopt;
}

// Every write and every condition of a player's commit is checked first; what the checks read is
// pinned as further conditions, so the whole commit still applies in one step of the store.
ServerApi::Reply ServerApi::Apply(const Caller& caller, ConditionalWrite write) {
    if (!caller.isOperator) {
        if (TouchesOnePathTwice(write.writes)) return Reply::Error(400, "a commit writes each document once");
        const std::optional<std::string> record = RecordOf(caller.player);
        if (!record) return Refuse(caller, Verb(write.writes.front().kind) + Named(write.writes.front().path) + " (no record)");
        std::vector<WriteCondition> pinned;
        for (DocumentWrite& change : write.writes) {
            if (std::optional<Reply> refused = GuardWrite(caller, *record, change, pinned)) return *refused;
        }
        for (const WriteCondition& condition : write.conditions) {
            if (std::optional<Reply> refused = GuardCondition(caller, condition, pinned)) return *refused;
        }
        write.conditions.insert(write.conditions.end(), pinned.begin(), pinned.end());
    }
    Status written = Commit(std::move(write));
    if (!written.Ok()) return Reply::Of(written.Error());
    return {200, DocumentJson::object()};
}

ServerApi::Reply ServerApi::PutDocument(const Caller& caller, const DocumentPath& path, const std::string& text) {
    std::string problem;
    std::optional<DocumentFields> fields = FieldsBody(text, problem);
    if (!fields) return Reply::Error(400, problem);
    return Apply(caller, {{}, {{DocumentWrite::Kind::Set, path, std::move(*fields)}}});
}

ServerApi::Reply ServerApi::PatchDocument(const Caller& caller, const DocumentPath& path, const std::string& text) {
    std::string problem;
    std::optional<DocumentFields> fields = FieldsBody(text, problem);
    if (!fields) return Reply::Error(400, problem);
    return Apply(caller, {{}, {{DocumentWrite::Kind::Merge, path, std::move(*fields)}}});
}

ServerApi::Reply ServerApi::DeleteDocument(const Caller& caller, const DocumentPath& path) {
    return Apply(caller, {{}, {{DocumentWrite::Kind::Delete, path, {}}}});
}

ServerApi::Reply ServerApi::CommitWrites(const Caller& caller, const std::string& text) {
    Body body = ReadBody(text, {"conditions", "writes"});
    if (!body.json) return Reply::Error(400, body.problem);
    std::string problem;
    std::optional<ConditionalWrite> write = CommitOf(*body.json, problem);
    if (!write) return Reply::Error(400, problem);
    return Apply(caller, std::move(*write));
}

ServerApi::Reply ServerApi::AddDocument(const Caller& caller, const std::string& collection, const std::string& text) {
    std::string problem;
    std::optional<DocumentFields> fields = FieldsBody(text, problem);
    if (!fields) return Reply::Error(400, problem);
    if (!caller.isOperator) {
        // A new document has no stored owner to check: a player adds only scores that name its own record.
        const std::string what = "adding to \"" + collection + "\"";
        const std::optional<std::string> record = RecordOf(caller.player);
        if (!record) return Refuse(caller, what + " (no record)");
        const std::string* owner = FieldAs<std::string>(*fields, schema::score::kRecord);
        if (!IsScores(collection)) return Refuse(caller, what);
        if (owner == nullptr || *owner != *record) return Refuse(caller, what + " for another record");
    }
    auto added = loop_.Call<Result<std::string>>(
        [this, collection, fields = std::move(*fields)](auto done) { store_.Add(collection, fields, done); });
    if (!added) return Reply::Error(503, "the database cannot be reached");
    if (!added->Ok()) return Reply::Of(added->Error());
    return {200, {{"id", added->Value()}}};
}

}  // namespace vortello::server
