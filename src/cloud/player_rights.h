#pragma once

#include <functional>
#include <string>

#include "cloud/life_guard.h"
#include "platform/document_database.h"
#include "platform/log.h"

namespace vortello {

// The rights the owner gives players: the administrator's (the owner panel) and the tester's.
class PlayerRights {
public:
    using Checked = std::function<void(bool held)>;

    PlayerRights(DocumentDatabase& database, Log& log) : db_(database), log_(log) {}

    void CheckAdmin(const std::string& playerId, Checked done);
    void CheckTester(const std::string& playerId, Checked done);

private:
    DocumentDatabase& db_;
    Log& log_;
    LifeGuard guard_;
};

}  // namespace vortello
