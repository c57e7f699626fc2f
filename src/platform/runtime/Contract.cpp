/*
 * Prints the broken rule and its place to stderr, then aborts the process.
 */
#include "platform/runtime/Contract.h"

#include <cstdio>
#include <cstdlib>

namespace eng {

void ContractBroken(const char* rule, const char* file, int line) {
    std::fprintf(stderr, "error: engine contract broken: %s (%s:%d)\n", rule, file, line);
    std::fflush(stderr);
    std::abort();
}

}  // namespace eng
