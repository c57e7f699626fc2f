#include "platform/runtime/Scheduler.h"

#include <algorithm>
#include <limits>

#include "platform/runtime/Component.h"
#include "platform/runtime/ComponentRegistry.h"
#include "platform/runtime/Log.h"

namespace eng {

void Scheduler::Add(Component* owner, ObjectId object, const std::string& op, double due, double rate) {
    const std::string* name = &*names_.insert(op).first;
    calls_.push_back({owner, object, name, due, rate, false, nextOrder_++});
}

void Scheduler::Cancel(const Component* owner, const std::string* op) {
    for (auto& c : calls_)
        if (c.owner == owner && (!op || *c.op == *op)) c.cancelled = true;
}

bool Scheduler::IsScheduled(const Component* owner, const std::string& op) const {
    for (auto& c : calls_)
        if (!c.cancelled && c.owner == owner && *c.op == op) return true;
    return false;
}

void Scheduler::StartRoutine(Component* owner, ObjectId object, Routine routine) {
    routines_.push_back({owner, object, std::move(routine)});
}

void Scheduler::StopRoutines(const Component* owner) {
    for (auto& r : routines_)
        if (r.owner == owner) r.stopped = true;
}

void Scheduler::DropObject(ObjectId object) {
    // Only marked: a scene loaded from inside a scheduled call must not move the calls under RunDue.
    for (auto& c : calls_)
        if (c.object == object) c.cancelled = true;
    // A routine may be running right now (it destroyed its own object); it is only marked and dropped later.
    for (auto& r : routines_)
        if (r.object == object) r.stopped = true;
}

size_t Scheduler::PendingCalls() const {
    size_t n = 0;
    for (auto& c : calls_)
        if (!c.cancelled) ++n;
    return n;
}

double Scheduler::NextDue(bool& everyFrame) const {
    double next = std::numeric_limits<double>::infinity();
    for (auto& c : calls_)
        if (!c.cancelled) next = std::min(next, c.due);
    for (auto& r : routines_) {
        if (r.stopped || r.routine.Done()) continue;
        const RoutineWait& w = r.routine.Wait();
        if (w.kind == RoutineWait::Kind::Seconds)
            next = std::min(next, w.until);
        else
            everyFrame = true;
    }
    return next;
}

void Scheduler::Clear() {
    calls_.clear();
    for (auto& r : routines_) r.stopped = true;
}

void Scheduler::RunDue(double now) {
    // Calls come due in time order; ones added while running wait for a later frame (a call that schedules
    // itself with no delay would otherwise never let the frame end). The due ones are gathered once into a
    // heap, so that a wave of calls due together costs no more than their number times its logarithm.
    auto later = [this](size_t a, size_t b) {
        const Call &x = calls_[a], &y = calls_[b];
        return x.due > y.due || (x.due == y.due && x.order > y.order);
    };
    due_.clear();
    for (size_t i = 0; i < calls_.size(); ++i) {
        if (!calls_[i].cancelled && calls_[i].due <= now) due_.push_back(i);
    }
    std::make_heap(due_.begin(), due_.end(), later);
    while (!due_.empty()) {
        std::pop_heap(due_.begin(), due_.end(), later);
        size_t i = due_.back();
        due_.pop_back();
        Call& call = calls_[i];        // indices stay valid: calls are only appended until the frame's clean-up
        if (call.cancelled) continue;  // by a call that ran before it in this frame
        Component* owner = call.owner;
        auto it = owner->Type().operations.find(*call.op);
        if (it == owner->Type().operations.end()) {
            Debug::LogError(owner->Type().name + " has no operation named " + *call.op + " to schedule");
            for (auto& c : calls_)
                if (c.owner == owner && c.op == call.op) c.cancelled = true;
            continue;
        }
        if (call.rate > 0) {
            call.due += call.rate;  // keeps the rate it was given, whatever the frame time
            call.order = nextOrder_++;
            if (call.due <= now) {
                due_.push_back(i);
                std::push_heap(due_.begin(), due_.end(), later);
            }
        } else if (call.rate < 0) {
            call.due = now + 1e-9;  // a negative rate would spin; it runs once a frame instead
        } else {
            call.cancelled = true;
        }
        it->second(*owner, MessageArg{});  // may add calls: `call` is not used after this
    }
    calls_.erase(std::remove_if(calls_.begin(), calls_.end(), [](const Call& c) { return c.cancelled; }), calls_.end());
}

void Scheduler::ResumeRoutines(double now, long long frame) {
    size_t count = routines_.size();  // routines started now take their first wait from the next frame
    for (size_t i = 0; i < count && i < routines_.size(); ++i) {
        if (routines_[i].stopped || routines_[i].routine.Done()) continue;
        RoutineWait& w = routines_[i].routine.Wait();
        bool ready = false;
        switch (w.kind) {
            case RoutineWait::Kind::None:
            case RoutineWait::Kind::Frame:
                ready = true;
                break;
            case RoutineWait::Kind::Seconds:
                ready = now >= w.until;
                break;
            case RoutineWait::Kind::Until:
                ready = !w.done || w.done();
                break;
        }
        if (w.kind != RoutineWait::Kind::None && w.frame >= frame) ready = false;
        if (!ready) continue;
        // Resuming may start routines and grow the vector: resume through a moved-out routine.
        Routine r = std::move(routines_[i].routine);
        r.Resume();
        routines_[i].routine = std::move(r);
    }
    routines_.erase(std::remove_if(routines_.begin(), routines_.end(),
                                   [](const Running& r) { return r.stopped || r.routine.Done(); }),
                    routines_.end());
}

}  // namespace eng
