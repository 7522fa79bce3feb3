/*
 * Turns the store's completion callbacks into plain return values. Most operations go through
 * Wait, which keeps the answer in a local until the completion has filled it. The split commit
 * keeps its answer in pending_ instead, because that has to outlive StartCommit; committing_
 * enforces that the two halves alternate.
 */
#include "blocking_database.h"

#include <cassert>
#include <utility>

namespace vortello::cloudtool {

// database_ takes a reference to mainLoop_, so mainLoop_ must stay declared first: it is then
// built before the store and destroyed after it.
BlockingDatabase::BlockingDatabase(std::filesystem::path file, std::filesystem::path seed, Log& log)
    : mainLoop_(&log), database_(std::move(file), std::move(seed), mainLoop_, log) {}

std::optional<Failure> BlockingDatabase::Problem() {
    database_.WaitIdle();
    return database_.Problem();
}

// Callers name Answer, which cannot be deduced; Start is. The completion writes to a local by
// reference, which holds because Drain runs it before this function returns. The callers' own
// by-reference captures rely on the same thing.
template <class Answer, class Start>
Answer BlockingDatabase::Wait(Start start) {
    std::optional<Answer> answer;
    start([&answer](Answer given) { answer.emplace(std::move(given)); });
    // Once the worker is idle every completion it made is posted; draining runs them.
    database_.WaitIdle();
    mainLoop_.Drain();
    assert(answer.has_value());
    return std::move(*answer);
}

Result<DocumentSnapshot> BlockingDatabase::Get(DocumentPath path) {
    return Wait<Result<DocumentSnapshot>>(
        [&](DocumentDatabase::GetDone done) { database_.Get(std::move(path), std::move(done)); });
}

Status BlockingDatabase::Set(DocumentPath path, DocumentFields fields) {
    return Wait<Status>([&](DocumentDatabase::WriteDone done) {
        database_.Set(std::move(path), std::move(fields), std::move(done));
    });
}

Status BlockingDatabase::Merge(DocumentPath path, DocumentFields fields) {
    return Wait<Status>([&](DocumentDatabase::WriteDone done) {
        database_.Merge(std::move(path), std::move(fields), std::move(done));
    });
}

Result<std::string> BlockingDatabase::Add(std::string collection, DocumentFields fields) {
    return Wait<Result<std::string>>([&](DocumentDatabase::AddDone done) {
        database_.Add(std::move(collection), std::move(fields), std::move(done));
    });
}

Status BlockingDatabase::Delete(DocumentPath path) {
    return Wait<Status>(
        [&](DocumentDatabase::WriteDone done) { database_.Delete(std::move(path), std::move(done)); });
}

Result<QueryResult> BlockingDatabase::Query(DocumentQuery query) {
    return Wait<Result<QueryResult>>(
        [&](DocumentDatabase::QueryDone done) { database_.Query(std::move(query), std::move(done)); });
}

Status BlockingDatabase::Commit(ConditionalWrite write) {
    return Wait<Status>(
        [&](DocumentDatabase::WriteDone done) { database_.Commit(std::move(write), std::move(done)); });
}

void BlockingDatabase::StartCommit(ConditionalWrite write) {
    assert(!committing_);
    committing_ = true;
    // Drops the answer of an earlier commit, so that the assert in FinishCommit cannot be met by a
    // stale one.
    pending_.reset();
    database_.Commit(std::move(write), [this](Status status) { pending_.emplace(std::move(status)); });
}

Status BlockingDatabase::FinishCommit() {
    assert(committing_);
    committing_ = false;
    // Waiting has to come before draining: the other way round, the queue could be emptied before
    // the completion is posted, leaving pending_ without a value.
    database_.WaitIdle();
    mainLoop_.Drain();
    assert(pending_.has_value());
    return std::move(*pending_);
}

}  // namespace vortello::cloudtool
