/*
 * Answers whether a player holds a right by looking up a document named by the player id in that
 * right's collection. The document being there is the right; its fields are not read. The answer
 * comes through a callback bound to the guard.
 */
#include "cloud/player_rights.h"

#include <utility>

#include "documents/cloud_schema.h"

namespace vortello {

void PlayerRights::CheckAdmin(const std::string& playerId, Checked done) {
    log_.Info("App: Firebase: Admin rights");
    db_.Get({schema::kAdminRights, playerId}, guard_.Bind([this, done = std::move(done)](Result<DocumentSnapshot> read) {
        // A failed read counts as not holding the right, just like a missing document.
        const bool admin = read.Ok() && read.Value().exists;
        log_.Info(admin ? "App: Firebase: Admin rights: Admin" : "App: Firebase: Admin rights: Normal user");
        done(admin);
    }));
}

void PlayerRights::CheckTester(const std::string& playerId, Checked done) {
    log_.Info("App: Firebase: Tester rights");
    db_.Get({schema::kTesterRights, playerId}, guard_.Bind([this, done = std::move(done)](Result<DocumentSnapshot> read) {
        const bool tester = read.Ok() && read.Value().exists;
        log_.Info(tester ? "App: Firebase: Tester rights: Tester" : "App: Firebase: Tester rights: Normal user");
        done(tester);
    }));
}

}  // namespace vortello
