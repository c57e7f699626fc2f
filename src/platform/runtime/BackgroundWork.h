#pragma once
#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>

namespace eng {

// Work on data from outside (a catalogue's unpacking, a downloaded picture's decode) runs on one thread kept for
// the program's life, so that no frame waits for it; the main thread takes each result in a later frame.
// A job is counted from its start until the first frame that begins after it finished (the engine calls
// CollectFinished as each frame begins), so that a scripted run can wait for it as it waits for a web request,
// and the idle wait polls for it.
class BackgroundJob {
public:
    virtual ~BackgroundJob() = default;
    bool Finished() const { return finished_.load(std::memory_order_acquire); }

private:
    friend struct BackgroundWork;
    std::atomic<bool> finished_{false};
};

struct BackgroundWork {
    // Runs work on the worker, then marks the job finished; the job is kept alive until then, whoever else
    // lets go of it. Main thread only.
    static void Run(std::shared_ptr<BackgroundJob> job, std::function<void()> work);
    // Forgets the jobs that have finished; called as a frame begins.
    static void CollectFinished();
    // Jobs started and not yet collected.
    static size_t Pending();
};

}  // namespace eng
