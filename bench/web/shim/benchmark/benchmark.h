#pragma once
// The browser build of balloons_frame.cpp shares the benchmarks' scene headers, whose one timing helper (unused
// there) is written against Google Benchmark's state; Google Benchmark itself is not built for the browser, so
// this declares just what that helper names.
#include <map>
#include <string>

namespace benchmark {
struct State {
    struct Iterator {
        bool operator!=(const Iterator&) const;
        void operator++();
        int operator*() const;
    };
    Iterator begin();
    Iterator end();
    long long iterations() const;
    std::map<std::string, double> counters;
};
}  // namespace benchmark
