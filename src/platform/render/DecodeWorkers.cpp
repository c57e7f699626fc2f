#include "platform/render/DecodeWorkers.h"

#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <new>
#include <thread>

namespace eng {

namespace {

constexpr size_t kSlots = 32;       // requests queued or under way at once
constexpr size_t kPathRoom = 1024;  // a request's file path, its terminator included
// A promise's shared state and its result take one block each, and live until both the promise (on its
// worker) and the future (a texture's, until read) have let go.
constexpr size_t kBlockSize = 256;
constexpr size_t kBlocks = 4 * kSlots;

// The blocks the promises are made in. Blocks are given back by whichever side lets go last, on either thread.
class Blocks {
public:
    Blocks() {
        for (auto& b : blocks_) Give(b.bytes, alignof(std::max_align_t));
    }
    void* Take(size_t bytes, size_t align) {
        if (bytes <= kBlockSize && align <= alignof(std::max_align_t)) {
            std::lock_guard lock(m_);
            if (Node* n = free_) {
                free_ = n->next;
                return n;
            }
        }
        return ::operator new(bytes, std::align_val_t(align));  // none free: it still works, allocating
    }
    void Give(void* p, size_t align) {
        auto at = reinterpret_cast<std::uintptr_t>(p), first = reinterpret_cast<std::uintptr_t>(blocks_);
        if (at < first || at >= first + sizeof blocks_) {
            ::operator delete(p, std::align_val_t(align));
            return;
        }
        std::lock_guard lock(m_);
        free_ = new (p) Node{free_};
    }

private:
    struct Node {
        Node* next;
    };
    struct Block {
        alignas(std::max_align_t) unsigned char bytes[kBlockSize];
    };
    std::mutex m_;
    Node* free_ = nullptr;
    Block blocks_[kBlocks];
};

class Workers;
Workers& TheWorkers();
Blocks& TheBlocks();

template <class T>
struct BlockAllocator {
    using value_type = T;
    BlockAllocator() = default;
    template <class U>
    BlockAllocator(const BlockAllocator<U>&) noexcept {}
    T* allocate(size_t n) { return static_cast<T*>(TheBlocks().Take(n * sizeof(T), alignof(T))); }
    void deallocate(T* p, size_t) noexcept { TheBlocks().Give(p, alignof(T)); }
    template <class U>
    bool operator==(const BlockAllocator<U>&) const noexcept {
        return true;
    }
};

class Workers {
public:
    Workers() : pid_(::getpid()) {
        for (size_t i = 0; i < kSlots; ++i) freeSlots_[i] = i;
        freeCount_ = kSlots;
        unsigned n = std::clamp(std::thread::hardware_concurrency(), 2u, 8u);
        for (unsigned i = 0; i < n; ++i) std::thread([this] { Run(); }).detach();
    }

    // False when there is no room (or this is a forked copy of the program, which has no workers).
    bool Push(const std::string& file, DecodeWorkers::DecodeFn decode, std::future<SDL_Surface*>& out) {
        if (file.size() >= kPathRoom || ::getpid() != pid_) return false;
        size_t slot;
        {
            std::lock_guard lock(m_);
            if (freeCount_ == 0) return false;
            slot = freeSlots_[--freeCount_];
        }
        Request& r = requests_[slot];  // this thread's alone until queued
        r.promise = std::promise<SDL_Surface*>(std::allocator_arg, BlockAllocator<char>());
        out = r.promise.get_future();
        r.decode = decode;
        file.copy(r.file, file.size());
        r.file[file.size()] = '\0';
        {
            std::lock_guard lock(m_);
            queue_[(head_ + queued_) % kSlots] = slot;
            ++queued_;
        }
        ready_.notify_one();
        return true;
    }

    Blocks blocks;

private:
    struct Request {
        std::promise<SDL_Surface*> promise;
        DecodeWorkers::DecodeFn decode = nullptr;
        char file[kPathRoom];
    };

    void Run() {
        for (;;) {
            size_t slot;
            {
                std::unique_lock lock(m_);
                ready_.wait(lock, [this] { return queued_ > 0; });
                slot = queue_[head_];
                head_ = (head_ + 1) % kSlots;
                --queued_;
            }
            Request& r = requests_[slot];
            std::promise<SDL_Surface*> promise = std::move(r.promise);
            SDL_Surface* decoded = r.decode(r.file);
            {
                std::lock_guard lock(m_);
                freeSlots_[freeCount_++] = slot;
            }
            promise.set_value(decoded);
        }
    }

    const pid_t pid_;
    std::mutex m_;
    std::condition_variable ready_;
    Request requests_[kSlots];
    size_t freeSlots_[kSlots];
    size_t freeCount_ = 0;
    size_t queue_[kSlots];
    size_t head_ = 0, queued_ = 0;
};

// Never destroyed: its threads wait for work until the program ends, and a future read during the program's
// own teardown (a picture cache in a static) still gives its blocks back to living storage.
Workers& TheWorkers() {
    static Workers* workers = new Workers;
    return *workers;
}

Blocks& TheBlocks() {
    return TheWorkers().blocks;
}

}  // namespace

std::future<SDL_Surface*> DecodeWorkers::Start(const std::string& file, DecodeFn decode) {
    std::future<SDL_Surface*> out;
    if (TheWorkers().Push(file, decode, out)) return out;
    return std::async(std::launch::async, [file, decode] { return decode(file.c_str()); });
}

}  // namespace eng
