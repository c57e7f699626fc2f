// What --record writes, replayed as a script, brings the game to the same state frame for frame.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// Throws on a missing or broken file, which fails the test.
nlohmann::json ReadJson(const fs::path& p) {
    std::ifstream in(p);
    return nlohmann::json::parse(in);
}

// The script and the data directory both follow from the name, so the second run does not start
// with the first one's stored best. Both runs share the seed. The result is the raw status of
// std::system, where 0 means a clean exit.
int RunGame(const fs::path& dir, const std::string& name, const std::string& extra) {
    std::string cmd = std::string(SKYPOP_BINARY) + " --headless --scene Main --seed 5 --data-dir '" +
                      (dir / (name + "-data")).string() + "' --script '" + (dir / (name + ".txt")).string() + "' " +
                      extra + " 2>/dev/null";
    return std::system(cmd.c_str());
}

}  // namespace

TEST(RecordReplayTest, ARecordingReplaysToTheSameGame) {
    // mkdtemp writes the final name into this array, so it cannot be a string literal.
    char tmpl[] = "/tmp/skypop-record-XXXXXX";
    fs::path dir = mkdtemp(tmpl);
    std::ofstream(dir / "played.txt") << "frames 5\ntap-tag HTP\nwait 3\ntap-tag balloon\nwait 1\ntap-tag balloon\n"
                                         "frames 30\ndump "
                                      << (dir / "played.json").string() << "\n";
    ASSERT_EQ(RunGame(dir, "played", "--record '" + (dir / "recorded.txt").string() + "'"), 0);

    std::ifstream recorded(dir / "recorded.txt");
    std::stringstream replay;
    // The same 30 frames as in the played script follow the recorded part, so that both dumps fall
    // on the same frame.
    replay << recorded.rdbuf() << "frames 30\ndump " << (dir / "replayed.json").string() << "\n";
    std::ofstream(dir / "replayed.txt") << replay.str();
    ASSERT_EQ(RunGame(dir, "replayed", ""), 0);

    auto played = ReadJson(dir / "played.json"), replayed = ReadJson(dir / "replayed.json");
    EXPECT_EQ(played["frame"], replayed["frame"]);
    // Two runs whose taps all missed would agree as well, so the score is checked too.
    EXPECT_EQ(played["prefs"]["MaxScore"], 10) << "two balloons popped";
    EXPECT_EQ(played["prefs"], replayed["prefs"]);
    EXPECT_EQ(played["objects"], replayed["objects"]);
    fs::remove_all(dir);
}
