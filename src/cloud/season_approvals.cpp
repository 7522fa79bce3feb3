/*
 * Treats the existence of a document named by the player id as the approval, in a collection of
 * its own for each season. Accept sets that document, Withdraw deletes it and Load lists the ids
 * present. Nothing is cached here, so a later Load asks the database again.
 */
#include "cloud/season_approvals.h"

#include <utility>

#include "documents/cloud_schema.h"
#include "platform/date_text.h"

namespace vortello {

namespace {

// The owner's own check that a season's collection exists; it approves nobody.
constexpr const char* kTestApproval = "test";

}  // namespace

// A failed read gives nullopt and a season with no approvals an empty list, so the two stay
// distinguishable.
void SeasonApprovals::Load(int season, Loaded done) {
    db_.Query({.collection = schema::AgreementsOf(season)}, guard_.Bind([done = std::move(done)](Result<QueryResult> found) {
        if (!found.Ok()) {
            done(std::nullopt);
            return;
        }
        std::vector<std::string> ids;
        for (const Document& agreement : found.Value().documents)
            if (agreement.id != kTestApproval) ids.push_back(agreement.id);
        done(ids);
    }));
}

// Approving a player again writes to the same path, so one document remains.
void SeasonApprovals::Accept(int season, const std::string& playerId, DocumentDatabase::WriteDone done) {
    log_.Info("App: League: SaveAgreement: AcceptAgreements: Start");
    const DocumentFields approval{{schema::kWrittenDate, FormatDateText(clock_.LocalNow())}};
    db_.Set({schema::AgreementsOf(season), playerId}, approval, guard_.Bind([this, done = std::move(done)](Status written) {
        if (written.Ok()) {
            log_.Info("App: Firebase: Accept agreements: Success");
        } else {
            log_.Error("App: Firebase: Accept agreements: Failed");
        }
        // The default `done` is an empty function, and calling one would throw.
        if (done) done(written);
    }));
}

void SeasonApprovals::Withdraw(int season, const std::string& playerId, DocumentDatabase::WriteDone done) {
    log_.Info("App: League: DeleteAgreements");
    db_.Delete({schema::AgreementsOf(season), playerId}, guard_.Bind([this, done = std::move(done)](Status deleted) {
        if (!deleted.Ok()) log_.Error("App: Firebase: Delete agreements: Failed");
        if (done) done(deleted);
    }));
}

}  // namespace vortello
