// Process-wide flags: shown in dumps, and put back to their start values by the registry that declares them.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/runtime/Flags.h"

namespace {
struct Shared {
    static inline int count = 3;
    static inline std::string origin = "None";
    static inline std::optional<int> fetched;
};
}  // namespace

TEST(FlagsTest, EveryRegisteredFlagGoesBackToTheValueItHadWhenFirstRegistered) {
    eng::Flags::Register("Shared.count", &Shared::count);
    eng::Flags::Register("Shared.origin", &Shared::origin);
    eng::Flags::Register<std::optional<int>>("Shared.fetched", &Shared::fetched,
                                             [](auto& v) { return v ? nlohmann::json(*v) : nlohmann::json(); });
    Shared::count = 9;
    Shared::origin = "AdCarousel";
    Shared::fetched = 4;
    EXPECT_EQ(eng::Flags::Snapshot()["Shared.count"], 9);
    EXPECT_EQ(eng::Flags::Snapshot()["Shared.fetched"], 4);
    eng::Flags::Register("Shared.count", &Shared::count);  // registering again (a second start-up) changes nothing
    eng::Flags::ResetAll();
    EXPECT_EQ(Shared::count, 3);
    EXPECT_EQ(Shared::origin, "None");
    EXPECT_FALSE(Shared::fetched.has_value());
    EXPECT_TRUE(eng::Flags::Snapshot()["Shared.fetched"].is_null());
}
