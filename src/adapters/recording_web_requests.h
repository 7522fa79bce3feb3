#pragma once

#include <chrono>
#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "platform/main_loop.h"
#include "platform/web_requests.h"

namespace vortello {

struct RecordedWebRequest {
    std::string method;  // "POST" or "HEAD"
    std::string url;
    WebForm fields;      // empty for HEAD
    std::chrono::milliseconds timeout{};

    bool operator==(const RecordedWebRequest&) const = default;
};

// Web requests for tests and the simulator: nothing leaves the process. Every request is recorded, so
// what was sent can be read back, and answered as scripted, on the main loop in the next frame. With
// nothing scripted a request is answered with status 200. Main thread only.
class RecordingWebRequests : public WebRequests {
public:
    explicit RecordingWebRequests(MainLoop& mainLoop) : mainLoop_(mainLoop) {}

    void PostForm(const std::string& url, const WebForm& fields, Completion done,
                  std::chrono::milliseconds timeout = kDefaultTimeout) override;
    void Head(const std::string& url, std::chrono::milliseconds timeout, Completion done) override;
    NetworkReachability Reachability() const override { return reachability_; }

    // Scripts the answer of the next request that has none scripted yet.
    void AnswerNext(Result<int> answer);
    // Scripts the next request that has none scripted yet to wait until CompleteHeld.
    void HoldNext();
    // What requests get once the scripted answers are used up.
    void AnswerAll(Result<int> answer) { answerAll_ = std::move(answer); }
    // Completes the oldest waiting request with the answer, in the next frame; false when none waits.
    bool CompleteHeld(Result<int> answer);
    std::size_t HeldCount() const { return held_.size(); }

    void SetReachability(NetworkReachability reachability) { reachability_ = reachability; }

    const std::vector<RecordedWebRequest>& Requests() const { return requests_; }
    // Returns the requests so far and forgets them.
    std::vector<RecordedWebRequest> TakeRequests();

private:
    void Handle(RecordedWebRequest request, Completion done);
    void Answer(Completion done, Result<int> answer);

    MainLoop& mainLoop_;
    NetworkReachability reachability_ = NetworkReachability::ViaLocalAreaNetwork;
    // nullopt: hold the request.
    std::deque<std::optional<Result<int>>> script_;
    Result<int> answerAll_{200};
    std::deque<Completion> held_;
    std::vector<RecordedWebRequest> requests_;
};

}  // namespace vortello
