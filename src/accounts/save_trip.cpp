/*
 * Moves the player's record between memory and the cloud database. A load runs two look-ups one
 * after the other and hands each record found to the callback of the request; for the player's own
 * record this puts the text into CloudVariables and credits waiting grants. A save looks the
 * record up first, merges grants from it into the live progress, then encrypts and writes. Finding
 * no record leads from either path to the creation of a new one, held to one at a time by
 * creatingRecord_. The write's outcome comes back through OnWritten or OnWriteFailed.
 */
#include "accounts/save_trip.h"

#include <memory>
#include <optional>
#include <utility>

#include "accounts/user.h"
#include "cloud/firebase_interface.h"
#include "engine/continuation.h"
#include "engine/text.h"
#include "progress/checked_math.h"
#include "progress/cloud_variables.h"
#include "progress/configuration.h"
#include "progress/notices.h"
#include "progress/save_string.h"

namespace vortello {

namespace {

// The value of the field "blocked" when it is a boolean; a record without one is not blocked.
std::optional<bool> BlockedField(const Document& record) {
    // Three answers: no value without the field, the flag when it is a boolean, and false when the
    // field holds another type. Callers that only need a decision use value_or(false).
    if (!record.fields.contains("blocked")) return std::nullopt;
    const bool* flag = FieldAs<bool>(record.fields, "blocked");
    return flag != nullptr && *flag;
}

std::string TrueFalse(bool value) {
    return value ? "True" : "False";
}

// The encrypted save part of a stored record; "" when it has none.
std::string SaveText(const Document& record) {
    const std::string* text = FieldAs<std::string>(record.fields, "save");
    return text != nullptr ? *text : "";
}

std::string SavePartOf(std::string_view recordText) {
    // A text with too few parts to reach the save gives "" instead of an index past the end.
    const std::vector<std::string_view> parts =
        SplitText(recordText, RECORD_SEPARATOR, CLOUD_HEADING_FIELDS_COUNT);
    return parts.size() > static_cast<std::size_t>(RECORD_SAVE_PART) ? std::string(parts[RECORD_SAVE_PART])
                                                                     : "";
}

}  // namespace

// Loading a record -------------------------------------------------------------------------------

void SaveTrip::LoadOwn(User& session) {
    // Checked before the flags are set: Load returns without clearing them when the player is not
    // signed in, so they would stay set.
    if (!session.IsUserAuthenticated()) return;
    session.isCloudDataLoadSaveInProgress = true;
    session.isGameDataLoadInProgress = true;
    Load(session,
         {.userId = session.GetUserId(),
          .callBack = [this, &session](const std::string& userId, const std::string& saveData,
                                       engine::GameObject*, HighScores*,
                                       int) { return ApplyOwnRecord(session, userId, saveData); }},
         true);
}

void SaveTrip::Load(User& session, RecordLoad load, bool authentication) {
    Info(Configuration::WithoutSaveKey("App: Firebase: Load: Start " + load.userId));
    if (authentication && !session.IsUserAuthenticated()) return;
    FirebaseInterface& backend = *FirebaseInterface::instance;
    DocumentQuery byAndroid = backend.LoadUser(load.userId, false);
    DocumentQuery byIos = backend.LoadUser(load.userId, true);
    auto request = std::make_shared<RecordLoad>(std::move(load));
    services_->database->Query(
        std::move(byAndroid),
        engine::ForOwner(session, [this, &session, request, byIos](Result<QueryResult> first) mutable {
            if (!first.Ok()) {
                // The dispatcher retries on every pass: the same failure is said once, not each time.
                const std::string failed =
                    "App: Firebase: Load: Data received: Task not completed " + first.Error().reason;
                if (failed != lastLoadFailure_) Info(failed);
                lastLoadFailure_ = failed;
                session.LoadDataFailed();
                EndRecordLoad(session, *request);
                return;
            }
            // Asked only for the player's own id and before the second look-up, since an
            // unreadable record arrives with no documents and would otherwise reach the branch of
            // OnRecordLookUps that saves a new one.
            if (request->userId == session.GetUserId() && OwnRecordUnreadable(session, first.Value())) {
                EndRecordLoad(session, *request);
                return;
            }
            // A readable answer ends the silence: the next failure is logged again even if its
            // text is the same.
            lastLoadFailure_.clear();
            services_->database->Query(
                std::move(byIos),
                engine::ForOwner(session, [this, &session, request,
                                           first = std::move(first.Value())](Result<QueryResult> second) {
                    if (!second.Ok()) {
                        Info("App: Firebase: Load: Data received: Inverse task not completed " +
                             second.Error().reason);
                        session.LoadDataFailed();
                    } else {
                        OnRecordLookUps(session, *request, first.documents, second.Value().documents);
                    }
                    EndRecordLoad(session, *request);
                }));
        }));
}

// The first look-up's documents win. Those of the second are used only if the first found none and
// the load asked for them with inverse; otherwise the load counts as finding nothing, which starts
// a save and calls nothingFound. Several documents are handed on one by one, so the callback can
// run more than once for a load.
void SaveTrip::OnRecordLookUps(User& session, const RecordLoad& load, const std::vector<Document>& byAndroid,
                               const std::vector<Document>& byIos) {
    if (!byAndroid.empty()) {
        for (const Document& record : byAndroid) {
            Info("App: Firebase: Load: Data received " + record.id);
            HandRecordOn(session, load, record);
        }
    } else if (load.inverse && !byIos.empty()) {
        for (const Document& record : byIos) {
            const std::optional<bool> blocked = BlockedField(record);
            Info("App: Firebase: Load: Data received: Inverse: " + record.id);
            Info("App: Blocked: " + TrueFalse(blocked.has_value()) + " id: " + record.id);
            Info("App: Blocked2: " + TrueFalse(blocked.value_or(false)));
            HandRecordOn(session, load, record);
        }
    } else {
        FirebaseInterface::instance->loadDataAfterSave = true;
        Save(session);
        Info("App: Firebase: Load: Data received: Inverse: Failed: New user is created");
        if (load.nothingFound) load.nothingFound();
    }
    // Comes after the records were handed on, so being offline ends the load as failed even when
    // LoadDataSuccess has just run.
    if (!session.IsInternetAvailable()) session.LoadDataFailed();
}

void SaveTrip::HandRecordOn(User& session, const RecordLoad& load, const Document& record) {
    // A blocked record stops here before its text is parsed, so the callback does not see it and
    // LoadDataSuccess is not called.
    if (BlockedField(record).value_or(false)) {
        session.Blocked();
        return;
    }
    const std::string saveData = FirebaseInterface::instance->LoadUserParse(record);
    // Calling an empty std::function throws, hence the first test. The handles of the panel and
    // the scores are resolved only now, when the answer is in.
    if (load.callBack &&
        load.callBack(load.userId, saveData, load.panel.Get(), load.scores.Get(), load.index))
        session.LoadDataSuccess();
}

// The player's record is stored but cannot be read (another program wrote it): it is neither replaced
// by a new one nor saved over. The player plays on unsaved, and every reload looks at it again.
bool SaveTrip::OwnRecordUnreadable(User& session, const QueryResult& lookUp) {
    if (!lookUp.documents.empty() || lookUp.unreadable.empty()) return false;
    const std::string failed = "App: Save data: the player's record cannot be read, nothing is saved over it: " +
                               lookUp.unreadable.front();
    if (failed != lastLoadFailure_) {
        Error(failed);
        if (Notices::instance != nullptr)
            Notices::instance->ShowMessage("Save not readable",
                                           "Your saved progress cannot be read. You can play on, but nothing is "
                                           "saved until it can be read again.");
        // Set before LoadDataFailed below, which would otherwise add its "No internet" notice to
        // this one.
        User::isInternetMessageShown = true;
    }
    lastLoadFailure_ = failed;
    session.LoadDataFailed();
    return true;
}

void SaveTrip::EndRecordLoad(User& session, const RecordLoad& load) {
    // The handle gives null when the load was started without an indicator, as LoadOwn does.
    if (engine::GameObject* indicator = load.loadingIndicator.Get()) indicator->SetActive(false);
    session.ClearLoadFlags();
}

bool SaveTrip::ApplyOwnRecord(User& session, const std::string& userId, const std::string& saveData) {
    CloudVariables& progress = *CloudVariables::instance;
    // Kept before any write below, so that the save written for credited grants already carries
    // the unreadable text in its own field.
    if (progress.ReadRecordString(saveData) == CloudVariables::ReadResult::Unreadable)
        KeepUnreadableSave(SavePartOf(saveData));
    if (progress.coinsReceived > 0 || progress.gemsReceived > 0) {
        if (Notices::instance != nullptr)
            Notices::instance->ShowReward(progress.coinsReceived, progress.gemsReceived, false);
        // Zeroed as soon as they are added, and before the conversion to text, so the record
        // written next no longer offers them and a load of it cannot credit them twice.
        if (progress.coinsReceived > 0) {
            AddHeld(progress.coins, progress.coinsReceived);
            progress.coinsReceived = 0;
        }
        if (progress.gemsReceived > 0) {
            AddHeld(progress.gems, progress.gemsReceived);
            progress.gemsReceived = 0;
        }
        creditedSave_ = SavePartOf(saveData);
        if (const auto save = progress.TryConvertClassToString()) Write(session, userId, *save);
    }
    return true;
}

// A stored save that cannot be read (damaged, or written under another key) is played on like a
// save that is not newer; its text goes with the next save into a field of its own, so that
// nothing stored is lost and support can still look at it.
void SaveTrip::KeepUnreadableSave(const std::string& save) {
    if (save == unreadableSave_) return;
    unreadableSave_ = save;
    Error("App: Save data: the stored save cannot be read; it is kept in the record as \"" +
          std::string(User::kUnreadableSaveField) + "\" and the game saves on");
}

// Saving -----------------------------------------------------------------------------------------

void SaveTrip::Save(User& session) {
    if (!session.IsUserAuthenticated()) return;
    session.isCloudDataLoadSaveInProgress = true;
    session.isGameDataLoadInProgress = true;
    const std::string id = session.GetUserId();
    // The query goes out even though the progress is already in memory: its answer decides between
    // creating a record and writing over one, and brings the grants to carry over. The id is taken
    // once, so the look-up and the write use the same one.
    services_->database->Query(FirebaseInterface::instance->LoadUser(id, false),
                               engine::ForOwner(session, [this, &session, id](Result<QueryResult> found) {
                                   if (!found.Ok()) {
                                       Error(
                                           "App: Save data: the look-up of the record before a save failed, "
                                           "nothing is saved: " +
                                           found.Error().reason);
                                       session.ClearLoadFlags();
                                       return;
                                   }
                                   if (OwnRecordUnreadable(session, found.Value())) {
                                       session.ClearLoadFlags();
                                       return;
                                   }
                                   OnSaveLookUp(session, id, found.Value().documents);
                               }));
}

void SaveTrip::OnSaveLookUp(User& session, const std::string& userId, const std::vector<Document>& found) {
    if (found.empty()) {
        // A creation is already under way; this save gives up and the progress stays in memory for
        // a later one.
        if (creatingRecord_) {
            session.ClearLoadFlags();
            return;
        }
        Info("App: Firebase: Create new user");
        // Stays set until OnWritten or OnWriteFailed; if neither came, each later save that finds
        // no record would be dropped.
        creatingRecord_ = true;
        FirebaseInterface::instance->PrepareRefferalCode();
        return;
    }
    const Document& stored = found.front();
    Info("App: Firebase: Load Temporary user: Data received: " + stored.id);
    // Must precede the conversion, which turns the live progress, including these amounts, into
    // the text to write.
    KeepOutsideGrants(stored);
    const auto save = CloudVariables::instance->TryConvertClassToString();
    if (!save) {
        // Writing nothing is better than writing an empty save over the stored one.
        session.ClearLoadFlags();
        return;
    }
    session.CreateLog(*save);
    Write(session, userId, *save);
}

void SaveTrip::WriteProgress(User& session) {
    // Skips the look-up, so grants stored since the last load are not merged in; what
    // CloudVariables holds goes out as it is.
    if (const auto save = CloudVariables::instance->TryConvertClassToString()) {
        session.CreateLog(*save);
        Write(session, session.GetUserId(), *save);
    }
}

// Coins and gems granted from outside wait in the stored save until a load credits them; a save must
// carry them over, except those this run has credited already.
void SaveTrip::KeepOutsideGrants(const Document& stored) {
    if (!creditedSave_.empty() && SaveText(stored) == creditedSave_) return;
    // Decodes into a local object, so that only the two received amounts are copied to the live
    // progress.
    CloudVariables storedProgress(services_, CloudVariables::TemporaryRecord{});
    storedProgress.ConvertStringToClass(FirebaseInterface::instance->LoadUserParse(stored));
    CloudVariables& live = *CloudVariables::instance;
    // Replaces instead of adding, so repeated saves do not multiply a grant: 50 stored with 50
    // already live stays 50. A stored 0 leaves the live amount alone.
    if (storedProgress.coinsReceived > 0) live.coinsReceived = storedProgress.coinsReceived;
    if (storedProgress.gemsReceived > 0) live.gemsReceived = storedProgress.gemsReceived;
}

void SaveTrip::Write(User& session, const std::string& userId, const std::string& saveData) {
    if (!session.IsUserAuthenticated()) return;
    Info("App: Firebase: Load League User Callback: Panel: Save game 2");
    DocumentFields kept;
    if (!unreadableSave_.empty()) {
        kept = {{User::kUnreadableSaveField, unreadableSave_},
                {std::string(User::kUnreadableSaveField) + "Date", services_->clock->LocalNow()}};
    }
    FirebaseInterface::instance->SaveUser(userId, session.GetUserName(), saveData, kept);
    Info("App: Firebase: Load League User Callback: Panel: Disable flag");
    session.isCloudDataLoadSaveInProgress = false;
}

void SaveTrip::OnWritten() {
    creatingRecord_ = false;
    unreadableSave_.clear();
}

void SaveTrip::OnWriteFailed() {
    // The unreadable text is left in place here, so the next write tries to store it again.
    creatingRecord_ = false;
}

void SaveTrip::Info(std::string_view line) const {
    services_->log->Info(line);
}

void SaveTrip::Error(std::string_view line) const {
    services_->log->Error(line);
}

}  // namespace vortello
