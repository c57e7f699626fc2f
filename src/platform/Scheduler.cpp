#include "platform/Scheduler.h"

#include <algorithm>

#include "platform/Component.h"
#include "platform/ComponentRegistry.h"
#include "platform/Log.h"

namespace eng {

void Scheduler::Add(Component* owner, ObjectId object, const std::string& op, double due, double rate) {
    calls_.push_back({owner, object, op, due, rate, false, nextOrder_++});
}

void Scheduler::Cancel(const Component* owner, const std::string* op) {
    for (auto& c : calls_)
        if (c.owner == owner && (!op || c.op == *op)) c.cancelled = true;
}

bool Scheduler::IsScheduled(const Component* owner, const std::string& op) const {
    for (auto& c : calls_)
        if (!c.cancelled && c.owner == owner && c.op == op) return true;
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
    calls_.erase(std::remove_if(calls_.begin(), calls_.end(), [&](const Call& c) { return c.object == object; }),
                 calls_.end());
    // A routine may be running right now (it destroyed its own object); it is only marked and dropped later.
    for (auto& r : routines_)
        if (r.object == object) r.stopped = true;
}

void Scheduler::Clear() {
    calls_.clear();
    for (auto& r : routines_) r.stopped = true;
}

void Scheduler::RunDue(double now) {
    // Calls come due in time order; ones added while running wait for a later frame.
    for (;;) {
        size_t best = calls_.size();
        for (size_t i = 0; i < calls_.size(); ++i) {
            const Call& c = calls_[i];
            if (c.cancelled || c.due > now) continue;
            if (best == calls_.size() || c.due < calls_[best].due ||
                (c.due == calls_[best].due && c.order < calls_[best].order))
                best = i;
        }
        if (best == calls_.size()) break;
        Call call = calls_[best];
        if (call.rate > 0) {
            calls_[best].due += call.rate;  // keeps the rate it was given, whatever the frame time
            calls_[best].order = nextOrder_++;
        } else {
            calls_[best].cancelled = true;
            if (call.rate < 0) {
                // A non-positive rate would spin; it runs once a frame instead.
                calls_[best].cancelled = false;
                calls_[best].due = now + 1e-9;
            }
        }
        auto it = call.owner->Type().operations.find(call.op);
        if (it == call.owner->Type().operations.end()) {
            Debug::LogError(call.owner->Type().name + " has no operation named " + call.op + " to schedule");
            for (auto& c : calls_)
                if (c.owner == call.owner && c.op == call.op) c.cancelled = true;
            continue;
        }
        it->second(*call.owner, MessageArg{});
    }
    calls_.erase(std::remove_if(calls_.begin(), calls_.end(), [](const Call& c) { return c.cancelled; }),
                 calls_.end());
}

void Scheduler::ResumeRoutines(double now) {
    size_t count = routines_.size();  // routines started now take their first wait from the next frame
    for (size_t i = 0; i < count && i < routines_.size(); ++i) {
        if (routines_[i].stopped || routines_[i].routine.Done()) continue;
        RoutineWait& w = routines_[i].routine.Wait();
        bool ready = false;
        switch (w.kind) {
            case RoutineWait::Kind::None:
            case RoutineWait::Kind::Frame: ready = true; break;
            case RoutineWait::Kind::Seconds: ready = now >= w.until; break;
            case RoutineWait::Kind::Until: ready = !w.done || w.done(); break;
        }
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
