/*
 * Sits between callers and a real document database and decides for each operation whether it is
 * refused, delayed or passed on. An operation first goes through Refuse, which answers with a
 * failure and leaves the inner database untouched when the connection is down or a queued fault
 * matches. Otherwise the call is forwarded with its completion wrapped by Delayed. Commit has one
 * more step: a matching interleaved write runs on the inner database just before the commit
 * follows it. Faults and interleaved steps are searched in the order they were set up.
 */
#include "adapters/faulty_document_database.h"

#include <memory>
#include <utility>

namespace vortello {

namespace {

// Conditions count as well as writes, so a fault on a collection that the commit only checks still
// hits it.
std::vector<std::string> CollectionsOf(const ConditionalWrite& write) {
    std::vector<std::string> collections;
    for (const WriteCondition& condition : write.conditions) collections.push_back(condition.path.collection);
    for (const DocumentWrite& each : write.writes) collections.push_back(each.path.collection);
    return collections;
}

bool Touches(const std::vector<std::string>& collections, const std::optional<std::string>& collection) {
    if (!collection) return true;
    for (const std::string& touched : collections) {
        if (touched == *collection) return true;
    }
    return false;
}

// Runs `answer` on the main loop `frames` frames after the current one; each post waits a frame.
void Later(MainLoop& mainLoop, int frames, std::function<void()> answer) {
    // With frames at 2, two posts follow one another and the second one calls the answer; at 0 it
    // is called in place.
    if (frames <= 0) {
        answer();
        return;
    }
    mainLoop.Post([&mainLoop, frames, answer = std::move(answer)]() mutable {
        Later(mainLoop, frames - 1, std::move(answer));
    });
}

}  // namespace

void FaultyDocumentDatabase::FailNext(int count, FailureKind kind, std::optional<std::string> collection) {
    // A count of zero must not get in: TakeFault decrements before it compares with zero, so such
    // an entry would go to -1 and stay in force.
    if (count > 0) faults_.push_back({count, kind, std::move(collection)});
}

void FaultyDocumentDatabase::InterleaveBeforeNextCommit(std::function<void(DocumentDatabase&)> step,
                                                        std::optional<std::string> collection) {
    // An empty function is dropped here because calling it in Commit would throw.
    if (step) interleaved_.push_back({std::move(step), std::move(collection)});
}

std::optional<Failure> FaultyDocumentDatabase::TakeFault(const std::vector<std::string>& collections) {
    // Checked before the queue, so operations refused while down use up no faults: after
    // FailNext(2) and an outage, the next two matching operations still fail.
    if (down_) return Fail(FailureKind::Offline, "the cloud connection is down");
    for (auto fault = faults_.begin(); fault != faults_.end(); ++fault) {
        if (!Touches(collections, fault->collection)) continue;
        const FailureKind kind = fault->kind;
        // One operation uses up one count of one entry, even if a commit touches several
        // collections. The kind is copied first because erasing ends the entry's life.
        if (--fault->remaining == 0) faults_.erase(fault);
        return Fail(kind, kind == FailureKind::Cancelled ? "cancelled by the fault injector"
                                                         : "failed by the fault injector");
    }
    return std::nullopt;
}

// Wraps a completion so that it arrives the set number of frames late.
template <class Answer, class Done>
Done FaultyDocumentDatabase::Delayed(Done done) {
    // The delay is fixed when the operation is issued; a later DelayCompletions leaves operations
    // under way alone.
    const int frames = delayFrames_;
    if (frames <= 0) return done;
    return [&mainLoop = mainLoop_, frames, done = std::move(done)](Answer answer) {
        Later(mainLoop, frames, [done, answer = std::move(answer)]() mutable { done(std::move(answer)); });
    };
}

// Answers with the fault for these collections, if one is due; true when it did.
template <class Done>
bool FaultyDocumentDatabase::Refuse(const std::vector<std::string>& collections, Done& done) {
    // When no fault is due, done is left unmoved, so the caller can still hand it to the inner
    // database.
    std::optional<Failure> failure = TakeFault(collections);
    if (!failure) return false;
    // One frame on the main loop, as any database answers, plus the delay.
    Later(mainLoop_, delayFrames_ + 1,
          [done = std::move(done), failure = std::move(*failure)]() mutable { done(failure); });
    return true;
}

void FaultyDocumentDatabase::Get(DocumentPath path, GetDone done) {
    if (Refuse({path.collection}, done)) return;
    inner_.Get(std::move(path), Delayed<Result<DocumentSnapshot>>(std::move(done)));
}

void FaultyDocumentDatabase::Set(DocumentPath path, DocumentFields fields, WriteDone done) {
    if (Refuse({path.collection}, done)) return;
    inner_.Set(std::move(path), std::move(fields), Delayed<Status>(std::move(done)));
}

void FaultyDocumentDatabase::Merge(DocumentPath path, DocumentFields fields, WriteDone done) {
    if (Refuse({path.collection}, done)) return;
    inner_.Merge(std::move(path), std::move(fields), Delayed<Status>(std::move(done)));
}

void FaultyDocumentDatabase::Add(std::string collection, DocumentFields fields, AddDone done) {
    if (Refuse({collection}, done)) return;
    inner_.Add(std::move(collection), std::move(fields), Delayed<Result<std::string>>(std::move(done)));
}

void FaultyDocumentDatabase::Delete(DocumentPath path, WriteDone done) {
    if (Refuse({path.collection}, done)) return;
    inner_.Delete(std::move(path), Delayed<Status>(std::move(done)));
}

void FaultyDocumentDatabase::Query(DocumentQuery query, QueryDone done) {
    if (Refuse({query.collection}, done)) return;
    inner_.Query(std::move(query), Delayed<Result<QueryResult>>(std::move(done)));
}

void FaultyDocumentDatabase::Stream(DocumentQuery query, std::shared_ptr<DocumentSink> sink, WriteDone done) {
    if (Refuse({query.collection}, done)) return;
    // The sink goes through as it is; only the final completion is delayed.
    inner_.Stream(std::move(query), std::move(sink), Delayed<Status>(std::move(done)));
}

void FaultyDocumentDatabase::Commit(ConditionalWrite write, WriteDone done) {
    const std::vector<std::string> collections = CollectionsOf(write);
    // A refused commit returns before the search below, so its interleaved step stays queued for
    // the next matching commit.
    if (Refuse(collections, done)) return;
    for (auto each = interleaved_.begin(); each != interleaved_.end(); ++each) {
        if (!Touches(collections, each->collection)) continue;
        // The step is moved out and its entry erased before it runs, because a step that queues
        // another one would invalidate the iterator. At most one step runs per commit.
        const std::function<void(DocumentDatabase&)> step = std::move(each->step);
        interleaved_.erase(each);
        step(inner_);
        break;
    }
    inner_.Commit(std::move(write), Delayed<Status>(std::move(done)));
}

}  // namespace vortello
