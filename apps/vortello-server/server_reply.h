/*
 * Gives the request handlers their common shapes for a caller and an answer, and one place that
 * turns a store failure into an HTTP status and a fixed message, so the client sees none of the
 * store's own details.
 */
#pragma once

#include <regex>
#include <string>

#include "documents/document_json.h"
#include "platform/result.h"
#include "server_api.h"

namespace vortello::server {

// Who a request proves to be, and what it is answered; shared by the API's source files.
struct ServerApi::Caller {
    bool isOperator = false;
    std::string player;

    std::string Name() const { return isOperator ? "operator" : "player " + player; }
};

struct ServerApi::Reply {
    int status = 200;
    DocumentJson body = DocumentJson::object();

    static Reply Error(int status, const std::string& message) { return {status, DocumentJson{{"error", message}}}; }
    static Reply Of(const Failure& failure) {
        switch (failure.kind) {
            case FailureKind::Refused: return Error(400, "the store refused the request");
            case FailureKind::Conflict: return Error(409, "changed meanwhile; try again");
            case FailureKind::Corrupt: return Error(500, "stored data cannot be read");
            // Any kind without a case of its own is answered as 503.
            default: return Error(503, "the database cannot be reached");
        }
    }
};

inline bool IsScores(const std::string& collection) {
    // regex_match has to cover the whole name: "scores12" passes, "scores" and "scores12345" do
    // not.
    static const std::regex scores("scores[0-9]{1,4}");
    return std::regex_match(collection, scores);
}

}  // namespace vortello::server
