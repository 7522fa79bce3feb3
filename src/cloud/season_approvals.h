#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "cloud/life_guard.h"
#include "platform/clock.h"
#include "platform/document_database.h"
#include "platform/log.h"

namespace vortello {

// The league owner's approvals of players for a season's prizes, one document per player id.
class SeasonApprovals {
public:
    // The approved player ids, or nothing when they could not be read.
    using Loaded = std::function<void(const std::optional<std::vector<std::string>>& playerIds)>;

    SeasonApprovals(DocumentDatabase& database, Log& log, Clock& clock) : db_(database), log_(log), clock_(clock) {}

    void Load(int season, Loaded done);
    // `done` (when given) hears how the write went.
    void Accept(int season, const std::string& playerId, DocumentDatabase::WriteDone done = {});
    void Withdraw(int season, const std::string& playerId, DocumentDatabase::WriteDone done = {});

private:
    DocumentDatabase& db_;
    Log& log_;
    Clock& clock_;
    LifeGuard guard_;
};

}  // namespace vortello
