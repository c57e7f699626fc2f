#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "GameRun.h"

namespace e2e {

// The real binary plays a challenge game and says, in its log, each prompt as it plays it: the target when
// the how-to-play card goes and whenever it changes, the target again after a wrong pop, nothing while
// paused, the cheer for a new best at game over, and the new target of the replay.
TEST(VoiceRunTest, AChallengeGameSaysItsTargetsItsCheerAndNothingWhilePaused) {
    GameRun run("challenge-voice.txt", WithoutNetworkAds());
    ASSERT_EQ(run.exitCode, 0) << run.log;
    EXPECT_EQ(run.log.find("error:"), std::string::npos) << run.log;

    std::vector<std::string> said;
    std::string target, state;
    bool overBeforeBest = false, replayNamed = false;
    int mainLoads = 0;
    std::istringstream lines(run.log);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("info: Balloon To Pop ", 0) == 0) target = line.substr(21);
        if (line == "info: Playing" || line == "info: Paused" || line == "info: Over") state = line.substr(6);
        if (line == "info: scene loaded: Main") ++mainLoads;
        if (line.rfind("info: voice: ", 0) != 0) continue;
        std::string name = line.substr(13);
        said.push_back(name);
        SCOPED_TRACE(name);
        EXPECT_TRUE(
            std::filesystem::exists(std::filesystem::path(SKYPOP_ASSET_DIR) / "sounds/voice" / (name + ".ogg")));
        EXPECT_NE(state, "Paused") << "nothing speaks while the game is paused";
        if (name.rfind("target-", 0) == 0) {
            EXPECT_EQ(name, "target-" + target) << "the target on screen, by name";
        }
        if (name == "best") overBeforeBest = state == "Over";
        if (mainLoads == 2 && name.rfind("target-", 0) == 0) replayNamed = true;
    }
    ASSERT_GE(said.size(), 4u) << run.log;
    EXPECT_EQ(said.front().rfind("target-", 0), 0u) << "a challenge starts by naming its target";
    EXPECT_TRUE(overBeforeBest) << "the first game's score is a new best, cheered on its board";
    EXPECT_TRUE(replayNamed) << "the replay names its target again";
    std::set<std::string> targets;
    for (auto& s : said)
        if (s.rfind("target-", 0) == 0) targets.insert(s);
    EXPECT_GE(targets.size(), 2u) << "a right pop changed the target, and it was said";
}

}  // namespace e2e
