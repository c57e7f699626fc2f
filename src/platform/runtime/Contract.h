#pragma once
// Rules of the engine that only a programming error breaks. The sanitizer build stops at once, naming the
// rule; the release build carries on as it did.

namespace eng {

[[noreturn]] void ContractBroken(const char* rule, const char* file, int line);

}  // namespace eng

#ifdef SKYPOP_CONTRACT_CHECKS
#define SKY_CONTRACT(condition, rule) \
    ((condition) ? static_cast<void>(0) : ::eng::ContractBroken(rule, __FILE__, __LINE__))
#else
#define SKY_CONTRACT(condition, rule) static_cast<void>(0)
#endif
