/*
 * Turns the store's callback operations into calls that return their answer. Each operation gives
 * Finish a function that starts it; Finish waits for the store to go idle, drains the private loop
 * and hands back what the callback received.
 */
#include "cloud_operator.h"

#include <optional>

namespace vortello::sim {

DocumentDatabase& CloudOperator::Store() {
    // Each constructor creates just one of the two stores, so an empty file_ means remote_ is set.
    return file_ ? static_cast<DocumentDatabase&>(*file_) : *remote_;
}

template <class Answer, class Start>
Answer CloudOperator::Finish(Start start) {
    std::optional<Answer> answer;
    // The callback writes to a local variable, so it must not run after this function returns.
    start([&answer](Answer a) { answer.emplace(std::move(a)); });
    // The wait comes before the drain, since an answer queued after the drain would be missed.
    if (file_) file_->WaitIdle();
    if (remote_) remote_->WaitIdle();
    loop_.Drain();
    if (!answer) return Fail(FailureKind::Cancelled, "the store gave no answer");
    return std::move(*answer);
}

Status CloudOperator::Set(const DocumentPath& path, const DocumentFields& fields) {
    return Finish<Status>([&](DocumentDatabase::WriteDone done) { Store().Set(path, fields, std::move(done)); });
}

Result<std::string> CloudOperator::Add(const std::string& collection, const DocumentFields& fields) {
    return Finish<Result<std::string>>(
        [&](DocumentDatabase::AddDone done) { Store().Add(collection, fields, std::move(done)); });
}

Result<DocumentSnapshot> CloudOperator::Get(const DocumentPath& path) {
    return Finish<Result<DocumentSnapshot>>([&](DocumentDatabase::GetDone done) { Store().Get(path, std::move(done)); });
}

Result<QueryResult> CloudOperator::Query(const DocumentQuery& query) {
    return Finish<Result<QueryResult>>(
        [&](DocumentDatabase::QueryDone done) { Store().Query(query, std::move(done)); });
}

Status CloudOperator::Delete(const DocumentPath& path) {
    return Finish<Status>([&](DocumentDatabase::WriteDone done) { Store().Delete(path, std::move(done)); });
}

}  // namespace vortello::sim
