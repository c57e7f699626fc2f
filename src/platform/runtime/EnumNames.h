#pragma once
#include <string_view>

namespace eng {

// Names of an enumeration's values, indexed by value. Specialize with SKY_ENUM_NAMES.
template <class E>
struct EnumNames;

#define SKY_ENUM_NAMES(Enum, ...)                                  \
    template <>                                                    \
    struct eng::EnumNames<Enum> {                                  \
        static constexpr std::string_view names[] = {__VA_ARGS__}; \
    };

}  // namespace eng
