#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>

#include "platform/main_loop.h"

namespace vortello::server {

// The server's main loop: one thread that runs what the store and the grants post, so the store and
// the grant code are driven exactly as in the game, from one thread. Request threads hand it work
// with Call and wait for the answer; they are not frames, so they may wait.
class ServerLoop : public MainLoop {
public:
    void Post(std::function<void()> work) override;
    void Drain() override;

    // Runs posted work until Stop; on its own thread.
    void Run();
    void Stop();

    // Starts `start` on the loop with a completion, and waits for the answer it gives; nullopt when
    // none came within `patience`.
    template <class Answer>
    std::optional<Answer> Call(std::function<void(std::function<void(Answer)>)> start,
                               std::chrono::milliseconds patience = std::chrono::seconds(30)) {
        auto promise = std::make_shared<std::promise<Answer>>();
        std::future<Answer> answer = promise->get_future();
        Post([start = std::move(start), promise] {
            start([promise](Answer given) { promise->set_value(std::move(given)); });
        });
        if (answer.wait_for(patience) != std::future_status::ready) return std::nullopt;
        return answer.get();
    }

private:
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> queue_;
    bool stopping_ = false;
};

}  // namespace vortello::server
