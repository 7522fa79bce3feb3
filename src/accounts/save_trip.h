#pragma once

#include <functional>
#include <string>
#include <vector>

#include "cloud/high_scores.h"
#include "documents/document.h"
#include "engine/game_object.h"
#include "engine/handle.h"
#include "platform/services.h"

namespace vortello {

class User;

// A record read for someone: the player's own, the game variables, or another player's for the
// league owner. True means it was the player's own record and the menus must now show it.
using LoadCallBack = std::function<bool(const std::string& userId, const std::string& saveData,
                                        engine::GameObject* panel, HighScores* scores, int index)>;

// The one owner of a record's trip to and from the store. A save looks the player's record up,
// keeps the grants made to it from outside, encrypts the progress and writes it; a load looks a
// record up by either id and hands its text on. The results go to the session that asked, which
// shows them; each `User` holds one trip and answers the `ProgressSaves` port with it. The session
// comes with each call rather than being kept: a copy of a session copies its trip along.
class SaveTrip {
public:
    // One record load: what it was asked for, captured at the request.
    struct RecordLoad {
        std::string userId;
        LoadCallBack callBack;
        engine::Handle<engine::GameObject> loadingIndicator = {};
        engine::Handle<engine::GameObject> panel = {};
        engine::Handle<HighScores> scores = {};
        int index = 0;
        bool inverse = false;
        // Besides the new-player path, when no record was found.
        std::function<void()> nothingFound = {};
    };

    explicit SaveTrip(Services* services) : services_(services) {}

    // Reads the player's record, keeps its outside grants and writes the progress over it.
    void Save(User& session);
    // Loads the player's own record and applies it.
    void LoadOwn(User& session);
    // Loads `load.userId`'s record; with `authentication`, only for a signed-in player.
    void Load(User& session, RecordLoad load, bool authentication);
    // Applies the player's own record text; grants it brings are credited and saved at once.
    bool ApplyOwnRecord(User& session, const std::string& userId, const std::string& saveData);
    // Encrypts the progress, logs it and writes it as the player's record, without a look-up.
    void WriteProgress(User& session);
    // Writes this progress text as the player's record.
    void Write(User& session, const std::string& userId, const std::string& saveData);

    // The answers of a write.
    void OnWritten();
    void OnWriteFailed();

private:
    void OnRecordLookUps(User& session, const RecordLoad& load, const std::vector<Document>& byAndroid,
                         const std::vector<Document>& byIos);
    void HandRecordOn(User& session, const RecordLoad& load, const Document& record);
    void EndRecordLoad(User& session, const RecordLoad& load);
    bool OwnRecordUnreadable(User& session, const QueryResult& lookUp);
    void KeepUnreadableSave(const std::string& save);
    void OnSaveLookUp(User& session, const std::string& userId, const std::vector<Document>& found);
    void KeepOutsideGrants(const Document& stored);
    void Info(std::string_view line) const;
    void Error(std::string_view line) const;

    Services* services_;
    // A new player's record is being made: a second save that finds no record must not make another
    // (the sign-in's reload can race the first load's new-player path).
    bool creatingRecord_ = false;
    // A stored save of the player's that could not be read, until a save has kept it in the record.
    std::string unreadableSave_;
    // The last failure of a record look-up, said once until a look-up works again.
    std::string lastLoadFailure_;
    // The save text whose outside grants were credited on load: a save's look-up that still reads it
    // (the credit's own write has not landed, or failed) must not carry those grants again.
    std::string creditedSave_;
};

}  // namespace vortello
