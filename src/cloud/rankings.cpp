#include "cloud/rankings.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <utility>

#include "cloud/field_text.h"
#include "cloud/player_records.h"
#include "cloud/ranking_players.h"
#include "documents/ranking_text.h"

namespace vortello {

namespace {

namespace score = schema::score;

// About what one entry of a ranking text takes, so its text is sized once instead of grown.
constexpr std::size_t kRankingEntryBytes = 64;
// Each try meets a write of another game of the player's; more than this many means a fault.
constexpr int kScoreWriteAttempts = 8;
constexpr std::string_view kFinalCallbackLog = "App: League: Load scores: Start final callback ";
constexpr const char* kNoConnection = "No internet connection";
constexpr const char* kNoScores = "No saved scores yet";

// A score that is not a stored number counts as lower than any.
std::optional<std::int32_t> StoredScore(const Document& document) {
    const auto* stored = FieldAs<std::int32_t>(document.fields, score::kScore);
    return stored != nullptr ? std::optional<std::int32_t>(*stored) : std::nullopt;
}

// The users documents as a ranking needs them: the ids and the name, not the save.
DocumentQuery RankingNamesQuery() {
    return {.collection = schema::kUsers,
            .fields = {schema::user::kPlayerId, schema::user::kIosId, schema::user::kName}};
}

}  // namespace

// A ranking read as it goes to the background worker and comes back joined.
struct Rankings::Join {
    std::vector<Document> scores;  // in ranking order
    std::vector<Document> users;   // in the store's order
    Answer answer;
    bool joined = false;  // false when the join stopped on the way
};

schema::ScoreInfo Rankings::ScoreInfoOf(const Document& document, Log& log) {
    log.Info("App: Firebase: Load scores: GetScoreInfo");
    return {.record = TextOf(document, score::kRecord),
            .score = TextOf(document, score::kScore),
            .date = TextOf(document, score::kDate)};
}

void Rankings::SaveBest(const std::string& documentId, int score, int index, LocalTime date, SaveEnded ended) {
    if (documentId.empty()) {
        // No record of the player's own is loaded: a score for no one would never show.
        mainLoop_.Post(guard_.Bind([this, ended = std::move(ended)] {
            ended();
            log_.Info("App: Firebase: Save high score: End");
        }));
        return;
    }
    db_.Query({.collection = schema::ScoresOf(index), .conditions = {{score::kRecord, documentId}}},
              guard_.Bind([this, documentId, score, index, date, ended = std::move(ended)](Result<QueryResult> found) {
                  if (!found.Ok()) {
                      ended();
                  } else if (found.Value().documents.empty()) {
                      AddScore(documentId, score, index, ended);
                  } else {
                      for (const Document& stored : found.Value().documents) {
                          const std::optional<std::int32_t> best = StoredScore(stored);
                          if (!best || *best < score) {
                              UpdateBest(stored, score, index, date, ended);
                          } else {
                              ended();
                          }
                      }
                  }
                  log_.Info("App: Firebase: Save high score: End");
              }));
}

void Rankings::UpdateBest(const Document& stored, int score, int index, LocalTime date, SaveEnded ended) {
    WriteBetter(stored, score, index, date, 0, std::move(ended));
}

void Rankings::WriteBetter(const Document& document, int score, int index, LocalTime date, int attempt,
                           SaveEnded ended) {
    const DocumentPath path{schema::ScoresOf(index), document.id};
    const std::optional<std::int32_t> stored = StoredScore(document);
    ConditionalWrite write{
        .conditions = {stored ? WriteCondition::FieldIs(path, score::kScore, *stored)
                              : WriteCondition::DocumentExists(path)},
        .writes = {{.kind = DocumentWrite::Kind::Merge,
                    .path = path,
                    .fields = {{score::kScore, std::int32_t{score}}, {score::kDate, date}}}},
    };
    db_.Commit(std::move(write),
               guard_.Bind([this, path, score, index, date, attempt, ended = std::move(ended)](Status written) {
                   if (!written.Ok() && written.Error().kind == FailureKind::Conflict &&
                       attempt + 1 < kScoreWriteAttempts) {
                       Reread(path, score, index, date, attempt + 1, ended);
                       return;
                   }
                   EndSave(written.Ok(), "App: Firebase: Update high score: Success",
                           "App: Firebase: Update high score: Failed", ended);
               }));
}

void Rankings::Reread(const DocumentPath& path, int score, int index, LocalTime date, int attempt, SaveEnded ended) {
    db_.Get(path, guard_.Bind([this, score, index, date, attempt, ended = std::move(ended)](Result<DocumentSnapshot> read) {
        if (!read.Ok() || !read.Value().exists) {
            EndSave(false, "", "App: Firebase: Update high score: Failed", ended);
            return;
        }
        const std::optional<std::int32_t> stored = StoredScore(read.Value().document);
        if (stored && *stored >= score) {
            log_.Info("App: Firebase: Update high score: a higher score is stored already");
            ended();
            return;
        }
        WriteBetter(read.Value().document, score, index, date, attempt, ended);
    }));
}

void Rankings::AddScore(const std::string& documentId, int score, int index, SaveEnded ended) {
    const DocumentFields fields{
        {score::kRecord, documentId}, {score::kScore, std::int32_t{score}}, {score::kDate, clock_.LocalNow()}};
    db_.Add(schema::ScoresOf(index), fields, guard_.Bind([this, ended = std::move(ended)](Result<std::string> added) {
        EndSave(added.Ok(), "App: Firebase: Save new high score: Success", "App: Firebase: Save new high score: Failed",
                ended);
    }));
}

void Rankings::EndSave(bool written, const char* success, const char* failure, const SaveEnded& ended) {
    if (written) {
        log_.Info(success);
    } else {
        log_.Error(failure);
    }
    ended();
}

void Rankings::Read(int index, RankingDone done) {
    log_.Info("App: League: Load scores for sezon " + std::to_string(index));
    DocumentQuery ranking{
        .collection = schema::ScoresOf(index),
        .order = {{score::kScore, SortDirection::Descending}, {score::kDate, SortDirection::Ascending}},
        .fields = {score::kRecord, score::kScore, score::kDate}};
    db_.Query(std::move(ranking), guard_.Bind([this, index, done = std::move(done)](Result<QueryResult> scores) {
        if (!scores.Ok() || scores.Value().documents.empty()) {
            Answer none{.text = {}, .failure = scores.Ok() ? kNoScores : kNoConnection};
            done(index, none);
            return;
        }
        ReadNames(index, std::move(scores).Value().documents, done);
    }));
}

void Rankings::ReadNames(int index, std::vector<Document> scores, RankingDone done) {
    // Shared, not copied, by the completions (the fault injector's delay copies them).
    auto join = std::make_shared<Join>();
    join->scores = std::move(scores);
    db_.Query(RankingNamesQuery(), guard_.Bind([this, index, join, done = std::move(done)](Result<QueryResult> users) {
        if (!users.Ok()) {
            Answer none{.text = {}, .failure = kNoConnection};
            done(index, none);
            return;
        }
        join->users = std::move(users).Value().documents;
        // A million players take a second or more to join: off the main loop, so no frame waits.
        Log& log = log_;
        work_.Run([join, &log] { JoinNames(*join, log); },
                  guard_.Bind([this, index, join, done] { Deliver(index, *join, done); }));
    }));
}

// The records are indexed by id once (the first of an id wins, as a search through them in their
// order would find it). Runs on the worker: only the join and the log.
void Rankings::JoinNames(Join& join, Log& log) {
    const RankingPlayers players(join.users);
    // Released here, buffers included, rather than on the main loop, where a million documents would
    // hold a frame.
    join.users = std::vector<Document>();
    std::string& ranking = join.answer.text;
    ranking.reserve(join.scores.size() * kRankingEntryBytes);
    std::string line(PlayerRecords::kAccountInfoLog);  // one buffer for every entry's log line
    for (const Document& score : join.scores) {
        const schema::ScoreInfo info = ScoreInfoOf(score, log);
        const std::optional<RankingPlayers::Player> player = players.Find(info.record);
        if (!player) continue;
        line.resize(PlayerRecords::kAccountInfoLog.size());
        log.Info(line.append(player->logged));
        AppendRankingEntry(ranking, player->written, info.score, info.date);
    }
    join.scores = std::vector<Document>();
    // Logged here: the line is as long as the text, and made and freed off the main loop too.
    if (!ranking.empty()) log.Info(std::string(kFinalCallbackLog) + ranking);
    join.joined = true;
}

void Rankings::Deliver(int index, Join& join, const RankingDone& done) {
    if (!join.joined) {
        join.answer.failure = kNoConnection;
    } else if (join.answer.text.empty()) {
        join.answer.failure = kNoScores;
    }
    done(index, join.answer);
    // Tens of megabytes for a million players when nobody took them: freed by the worker, not in this
    // frame.
    work_.Run([ranking = std::move(join.answer.text)]() mutable { std::string().swap(ranking); }, [] {});
}

}  // namespace vortello
