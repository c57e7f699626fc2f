#pragma once
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/runtime/Handle.h"
#include "platform/runtime/Routine.h"

namespace eng {

class Component;

// Calls that components schedule on their own operations by name, and the routines they run.
// Both run on game time; both end with their object.
class Scheduler {
public:
    void Add(Component* owner, ObjectId object, const std::string& op, double due, double rate);
    void Cancel(const Component* owner, const std::string* op);  // null op: all of the owner's
    bool IsScheduled(const Component* owner, const std::string& op) const;
    void StartRoutine(Component* owner, ObjectId object, Routine routine);
    void StopRoutines(const Component* owner);
    void DropObject(ObjectId object);
    void Clear();
    void Reserve(size_t calls) {
        calls_.reserve(calls);
        due_.reserve(calls);
    }
    // Keeps a name that calls may be scheduled by, so that the first call by it costs no allocation.
    void KnowName(const std::string& op) { names_.insert(op); }

    // Frame step 6: due calls (game time now), then routines whose waits are over (and did not begin in
    // this frame).
    void RunDue(double now);
    void ResumeRoutines(double now, long long frame);
    size_t PendingCalls() const;
    size_t RunningRoutines() const { return routines_.size(); }
    // For the wait between frames: the game time at which the earliest call comes due or a routine's timed wait
    // ends (infinity: none); everyFrame is set when a routine waits for a frame or polls a condition, which
    // only the next frame can answer.
    double NextDue(bool& everyFrame) const;

private:
    struct Call {
        Component* owner;
        ObjectId object;
        const std::string* op;  // in names_
        double due;
        double rate;  // 0: once
        bool cancelled = false;
        unsigned long long order;
    };
    struct Running {
        Component* owner;
        ObjectId object;
        Routine routine;
        bool stopped = false;
    };
    std::vector<Call> calls_;
    std::vector<size_t> due_;  // kept between frames so that running calls allocates nothing
    std::vector<Running> routines_;
    unsigned long long nextOrder_ = 0;
    // Every operation name ever scheduled, once: a call holds its name without a copy of its own.
    std::unordered_set<std::string> names_;
};

}  // namespace eng
