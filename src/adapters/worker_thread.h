#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "platform/background_work.h"
#include "platform/log.h"
#include "platform/main_loop.h"

namespace vortello {

// One worker thread for the game's long work; completions are posted to the main loop.
class WorkerThread : public BackgroundWork {
public:
    WorkerThread(MainLoop& mainLoop, Log& log);
    // Finishes the work already handed in (its completions are still posted), then stops.
    ~WorkerThread() override;
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;

    void Run(std::function<void()> work, std::function<void()> done) override;
    // Waits until every piece handed in so far is done and its completion posted. For tests and the
    // simulator, whose frames take every answer in the next frame; never from a player's frame.
    void WaitIdle();

private:
    struct Piece {
        std::function<void()> work;
        std::function<void()> done;
    };

    void Loop();
    void Carry(Piece& piece);

    MainLoop& mainLoop_;
    Log& log_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<Piece> pieces_;
    bool busy_ = false;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace vortello
