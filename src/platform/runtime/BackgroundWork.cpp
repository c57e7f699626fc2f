#include "platform/runtime/BackgroundWork.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace eng {

namespace {

using Task = std::function<void()>;

// Never destroyed: its thread waits for work until the program ends; a quit does not wait for a job under way.
class Worker {
public:
    Worker() {
#ifndef __EMSCRIPTEN__
        std::thread([this] { Loop(); }).detach();
#endif
    }
    void Push(Task t) {
#ifdef __EMSCRIPTEN__
        // A page without cross-origin isolation has no threads: the work is done at once, on the main thread, and
        // its result taken in a later frame as ever.
        t();
        return;
#endif
        {
            std::lock_guard lock(m_);
            queue_.push_back(std::move(t));
        }
        ready_.notify_one();
    }

private:
    void Loop() {
        for (;;) {
            Task t;
            {
                std::unique_lock lock(m_);
                ready_.wait(lock, [this] { return !queue_.empty(); });
                t = std::move(queue_.front());
                queue_.pop_front();
            }
            t();
        }
    }
    std::mutex m_;
    std::condition_variable ready_;
    std::deque<Task> queue_;
};

Worker& TheWorker() {
    static Worker* worker = new Worker;
    return *worker;
}

std::vector<std::shared_ptr<BackgroundJob>>& Tracked() {
    static std::vector<std::shared_ptr<BackgroundJob>> jobs;
    return jobs;
}

}  // namespace

void BackgroundWork::Run(std::shared_ptr<BackgroundJob> job, std::function<void()> work) {
    Tracked().push_back(job);
    TheWorker().Push([job = std::move(job), work = std::move(work)]() mutable {
        work();
        work = nullptr;  // what it captured goes before the job is seen as finished
        job->finished_.store(true, std::memory_order_release);
    });
}

void BackgroundWork::CollectFinished() {
    auto& jobs = Tracked();
    jobs.erase(std::remove_if(jobs.begin(), jobs.end(), [](const auto& j) { return j->Finished(); }), jobs.end());
}

size_t BackgroundWork::Pending() {
    return Tracked().size();
}

}  // namespace eng
