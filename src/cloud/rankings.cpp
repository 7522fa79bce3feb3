#include "cloud/rankings.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <utility>

#include "cloud/field_text.h"
#include "cloud/player_records.h"
#include "cloud/ranking_players.h"
#include "cloud/ranking_scores.h"
#include "documents/ranking_text.h"

namespace vortello {

namespace {

namespace score = schema::score;

// About what one entry of a ranking text takes, so its text is sized once instead of grown.
constexpr std::size_t kRankingEntryBytes = 64;
// Each try meets a write of another game of the player's; more than this many means a fault.
constexpr int kScoreWriteAttempts = 8;
constexpr std::string_view kScoreInfoLog = "App: Firebase: Load scores: GetScoreInfo";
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
            .fields = {schema::kNamesReadFields.begin(), schema::kNamesReadFields.end()}};
}

// Hands each streamed document to `take`; `restart` forgets what was taken.
class SinkOf : public DocumentSink {
public:
    SinkOf(std::function<void(const Document&)> take, std::function<void()> restart)
        : take_(std::move(take)), restart_(std::move(restart)) {}
    void Take(const Document& document) override { take_(document); }
    void Restart() override { restart_(); }

private:
    std::function<void(const Document&)> take_;
    std::function<void()> restart_;
};

}  // namespace

// A ranking read as it goes: the scores as they stream in, then the players, indexed as their records
// stream in, both on the store's thread; then the join, on the background worker. The store's sink and
// the continuations share it; none of it is copied.
struct Rankings::Join {
    RankingScores scores;  // in ranking order
    RankingPlayers players;
    Answer answer;
    bool joined = false;  // false when the join stopped on the way
};

schema::ScoreInfo Rankings::ScoreInfoOf(const Document& document, Log& log) {
    log.Info(kScoreInfoLog);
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
        .order = schema::RankingOrder(),
        .fields = {schema::kRankingReadFields.begin(), schema::kRankingReadFields.end()}};
    auto join = std::make_shared<Join>();
    auto scores = std::make_shared<SinkOf>(
        [join](const Document& stored) {
            join->scores.Add({TextOf(stored, score::kRecord), TextOf(stored, score::kScore),
                              TextOf(stored, score::kDate)});
        },
        [join] { join->scores.Clear(); });
    db_.Stream(std::move(ranking), std::move(scores),
               guard_.Bind([this, index, join, done = std::move(done)](Status read) {
                   if (!read.Ok() || join->scores.Size() == 0) {
                       FreeOnWorker(work_, std::move(join->scores));
                       Answer none{.text = {}, .failure = read.Ok() ? kNoScores : kNoConnection};
                       done(index, none);
                       return;
                   }
                   ReadNames(index, join, done);
               }));
}

void Rankings::ReadNames(int index, const std::shared_ptr<Join>& join, RankingDone done) {
    auto players = std::make_shared<SinkOf>(
        [join, first = true](const Document& user) mutable {
            // Sized here, off the main loop: at least one record per score is the usual case.
            if (std::exchange(first, false)) join->players.Reserve(join->scores.Size());
            join->players.Add(user);
        },
        [join] { join->players.Clear(); });
    db_.Stream(RankingNamesQuery(), std::move(players),
               guard_.Bind([this, index, join, done = std::move(done)](Status read) {
                   if (!read.Ok()) {
                       FreeOnWorker(work_, std::move(*join));
                       Answer none{.text = {}, .failure = kNoConnection};
                       done(index, none);
                       return;
                   }
                   // A million players take a second or more to join: off the main loop, so no frame waits.
                   Log& log = log_;
                   work_.Run([join, &log] { JoinNames(*join, log); },
                             guard_.Bind([this, index, join, done] { Deliver(index, *join, done); }));
               }));
}

// Each score in ranking order, with the name of the record it names. The first record of an id is the
// one indexed, as a search through them in their order would find it. Runs on the worker: only the
// join and the log.
void Rankings::JoinNames(Join& join, Log& log) {
    std::string& ranking = join.answer.text;
    ranking.reserve(join.scores.Size() * kRankingEntryBytes);
    std::string line(PlayerRecords::kAccountInfoLog);  // one buffer for every entry's log line
    for (std::size_t i = 0; i < join.scores.Size(); ++i) {
        log.Info(kScoreInfoLog);
        const RankingScores::Info info = join.scores.At(i);
        const std::optional<RankingPlayers::Player> player = join.players.Find(info[0]);
        if (!player) continue;
        line.resize(PlayerRecords::kAccountInfoLog.size());
        log.Info(line.append(player->logged));
        AppendRankingEntry(ranking, player->written, info[1], info[2]);
    }
    // Released here rather than on the main loop, where they would hold a frame. Moved out, not
    // assigned empty ones: an assigned empty text keeps the buffer it replaces, and the join's last
    // owner, on the main loop, would free it.
    {
        [[maybe_unused]] const RankingScores scores = std::move(join.scores);
        [[maybe_unused]] const RankingPlayers players = std::move(join.players);
    }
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
    FreeOnWorker(work_, std::move(join.answer.text));
}

}  // namespace vortello
