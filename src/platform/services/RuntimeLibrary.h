#pragma once
#include <dlfcn.h>

#include <chrono>
#include <future>
#include <initializer_list>
#include <mutex>

namespace eng {

// A shared library loaded at run time, and kept for the life of the process; null when none of the names loads.
inline void* OpenLibrary(std::initializer_list<const char*> names) {
    for (const char* name : names)
        if (void* lib = dlopen(name, RTLD_NOW | RTLD_LOCAL)) return lib;
    return nullptr;
}

// Points slot at the library's function of that name; false when it has none.
template <typename F>
bool Bind(void* lib, F& slot, const char* name) {
    slot = reinterpret_cast<F>(dlsym(lib, name));
    return slot != nullptr;
}

// The one load of a run-time library's calls (load returns null when the library is missing), which a windowed
// start may put off until its first frame is out: loading beside the window's own start slows that down, as
// both take the loader's lock. Thread-safe.
template <typename Api>
class DeferredLoad {
public:
    explicit DeferredLoad(const Api* (*load)()) : load_(load) {}

    // From now on Get waits for LoadInBackground instead of loading on its own thread.
    void Defer() {
        std::lock_guard<std::mutex> lock(mutex_);
        deferred_ = true;
    }
    // Starts the load on a worker thread, once; later calls do nothing.
    void LoadInBackground() {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!loading_.valid()) loading_ = std::async(std::launch::async, load_).share();
    }
    // True when Get would not wait for a background load: the library is loaded (or failed to load), or no load
    // began and none is deferred.
    bool Ready() {
        std::shared_future<const Api*> loading;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (!loading_.valid()) return !deferred_;
            loading = loading_;
        }
        return loading.wait_for(std::chrono::seconds(0)) != std::future_status::timeout;
    }
    // The library, loaded now on this thread unless a background load is under way, which it waits for (a
    // deferred one not begun yet begins now).
    const Api* Get() {
        std::shared_future<const Api*> loading;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (!loading_.valid())
                loading_ = std::async(deferred_ ? std::launch::async : std::launch::deferred, load_).share();
            loading = loading_;
        }
        return loading.get();
    }

private:
    const Api* (*load_)();
    std::mutex mutex_;
    std::shared_future<const Api*> loading_;  // valid once a load began, in the background or not
    bool deferred_ = false;
};

}  // namespace eng
