#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cloud/life_guard.h"
#include "documents/cloud_schema.h"
#include "documents/document.h"
#include "platform/background_work.h"
#include "platform/clock.h"
#include "platform/document_database.h"
#include "platform/log.h"
#include "platform/main_loop.h"

namespace vortello {

// The seasons' rankings: a player's best score kept per ranking, and a ranking read joined with the
// players' names into the ranking text. The join runs as background work, so no frame waits on it.
class Rankings {
public:
    // Called at every end of a score save, whatever its outcome (once per stored score compared).
    using SaveEnded = std::function<void()>;
    // A ranking read: the ranking text, or why there is none ("No internet connection", "No saved
    // scores yet"). The receiver may move the text on; what it leaves is freed off the main loop.
    struct Answer {
        std::string text;
        std::string failure;
    };
    using RankingDone = std::function<void(int index, Answer& answer)>;

    Rankings(DocumentDatabase& database, Log& log, Clock& clock, MainLoop& mainLoop, BackgroundWork& work)
        : db_(database), log_(log), clock_(clock), mainLoop_(mainLoop), work_(work) {}

    // Stores `score` as the best of record `documentId` in ranking `index` when it beats the stored one.
    void SaveBest(const std::string& documentId, int score, int index, LocalTime date, SaveEnded ended);
    // Writes the better score only while the stored one is still the one read; when another game
    // wrote meanwhile, it reads again and keeps the higher.
    void UpdateBest(const Document& stored, int score, int index, LocalTime date, SaveEnded ended);
    // A first score of record `documentId`, dated now.
    void AddScore(const std::string& documentId, int score, int index, SaveEnded ended);
    // Ranking `index` in order (score down, then date up), each score with its player's ids and name;
    // a score whose record is gone is left out.
    void Read(int index, RankingDone done);

    static schema::ScoreInfo ScoreInfoOf(const Document& score, Log& log);

private:
    struct Join;
    void ReadNames(int index, const std::shared_ptr<Join>& join, RankingDone done);
    static void JoinNames(Join& join, Log& log);
    void Deliver(int index, Join& join, const RankingDone& done);
    void WriteBetter(const Document& stored, int score, int index, LocalTime date, int attempt, SaveEnded ended);
    void Reread(const DocumentPath& path, int score, int index, LocalTime date, int attempt, SaveEnded ended);
    void EndSave(bool written, const char* success, const char* failure, const SaveEnded& ended);

    DocumentDatabase& db_;
    Log& log_;
    Clock& clock_;
    MainLoop& mainLoop_;
    BackgroundWork& work_;
    LifeGuard guard_;
};

}  // namespace vortello
