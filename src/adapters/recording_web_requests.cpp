/*
 * Both verbs meet in Handle, which records the request and takes one entry from the front of the
 * script: an answer is posted to the main loop, a hold parks the completion until CompleteHeld.
 * After HoldNext and AnswerNext(404), the first request waits, the second gets 404 and the third
 * the standing answer.
 */
#include "adapters/recording_web_requests.h"

#include <utility>

namespace vortello {

void RecordingWebRequests::PostForm(const std::string& url, const WebForm& fields, Completion done,
                                    std::chrono::milliseconds timeout) {
    Handle({.method = "POST", .url = url, .fields = fields, .timeout = timeout}, std::move(done));
}

void RecordingWebRequests::Head(const std::string& url, std::chrono::milliseconds timeout, Completion done) {
    Handle({.method = "HEAD", .url = url, .fields = {}, .timeout = timeout}, std::move(done));
}

void RecordingWebRequests::AnswerNext(Result<int> answer) {
    script_.emplace_back(std::move(answer));
}

void RecordingWebRequests::HoldNext() {
    script_.emplace_back(std::nullopt);
}

bool RecordingWebRequests::CompleteHeld(Result<int> answer) {
    if (held_.empty()) return false;
    Completion done = std::move(held_.front());
    held_.pop_front();
    Answer(std::move(done), std::move(answer));
    return true;
}

std::vector<RecordedWebRequest> RecordingWebRequests::TakeRequests() {
    return std::exchange(requests_, {});
}

void RecordingWebRequests::Handle(RecordedWebRequest request, Completion done) {
    requests_.push_back(std::move(request));
    if (script_.empty()) {
        Answer(std::move(done), answerAll_);
        return;
    }
    // Taken out before it is used, so one scripted entry serves one request, in the order
    // scripted.
    std::optional<Result<int>> scripted = std::move(script_.front());
    script_.pop_front();
    if (scripted) {
        Answer(std::move(done), std::move(*scripted));
    } else {
        // An empty completion is parked too, so CompleteHeld still spends an answer on it.
        held_.push_back(std::move(done));
    }
}

void RecordingWebRequests::Answer(Completion done, Result<int> answer) {
    if (!done) return;
    mainLoop_.Post([done = std::move(done), answer = std::move(answer)] { done(answer); });
}

}  // namespace vortello
