/*
 * Plays one complete game with the real binary as a child process and checks the dumps it leaves,
 * from the how-to-play card over pops and a bomb to the game over board. The helpers read
 * component fields, object counts and the digit rows out of a dump. Values carry over from one
 * dump to the next: the balloons in flight before the bomb give the score after it, and the final
 * score gives the digits shown and the best stored on disk.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "GameRun.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

using e2e::ReadText;

// The fields of the first component of that type in a dump, or null.
json Fields(const json& dump, const std::string& type) {
    // The first match in dump order wins, whether its object is active or not. Reading a number
    // with get from a null result throws.
    for (auto& o : dump["objects"])
        for (auto& c : o["components"])
            if (c["type"] == type) return c["fields"];
    return json();
}

// Searching backwards from position 0 can match only at the start, which makes this a prefix test.
// Inactive objects count here, unlike in CountTagged.
int CountNamed(const json& dump, const std::string& prefix) {
    int n = 0;
    for (auto& o : dump["objects"])
        if (o["name"].get<std::string>().rfind(prefix, 0) == 0) ++n;
    return n;
}

// Hidden objects are left out, so an overlay that is merely switched off counts as gone.
int CountTagged(const json& dump, const std::string& tag) {
    int n = 0;
    for (auto& o : dump["objects"])
        if (o["tag"] == tag && o["active"].get<bool>()) ++n;
    return n;
}

// What a row of digit places shows, '*' for a blank place.
std::string Digits(const json& dump, const std::string& prefix) {
    std::string s;
    // The places are read by number, not in dump order: with 50 on the board, places 1 to 3 are
    // blank and the result is "***50".
    for (int i = 1; i <= 5; ++i)
        for (auto& o : dump["objects"])
            if (o["name"] == prefix + std::to_string(i))
                for (auto& c : o["components"])
                    if (c["type"] == "SpriteRenderer") {
                        const json& sp = c["fields"]["sprite"];
                        s += sp.is_string() ? sp.get<std::string>().substr(std::string("sprites/digit-").size(), 1)
                                            : std::string("*");
                    }
    return s;
}

}  // namespace

// The real binary plays a whole regular game from the gameplay scene, scripted, with a fixed seed.
TEST(WholeGameTest, OverlayPopsBombAndEscapesEndInTheBoardWithTheBestStored) {
    // A directory left by an earlier process with the same id is emptied first, as a best stored
    // in it would upset the MaxScore checks.
    fs::path dir = fs::temp_directory_path() / ("skypop-whole-game-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::path script = fs::path(SKYPOP_TEST_DIR) / "e2e" / "scripts" / "whole-game.txt";
    // The game runs inside the directory, so its relative data path and both logs land there.
    std::string cmd = "cd '" + dir.string() +
                      "' && SKYPOP_ASSETS='" SKYPOP_ASSET_DIR "' '" SKYPOP_BINARY
                      "' --headless --scene Main --seed 7 --data-dir data --script '" +
                      script.string() + "' > out.log 2> err.log";
    int status = std::system(cmd.c_str());
    // std::system returns a wait status, and the exit code in it has a meaning only if the process
    // ended by itself and not by a signal.
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0) << ReadText(dir / "err.log");
    // json::parse throws on empty text, so an empty dump is reported with the error log and
    // replaced by an empty object.
    auto dump = [&](const char* name) {
        std::string t = ReadText(dir / name);
        EXPECT_FALSE(t.empty()) << name << "\n" << ReadText(dir / "err.log");
        return t.empty() ? json::object() : json::parse(t);
    };
    std::string log = ReadText(dir / "err.log");
    EXPECT_EQ(log.find("error:"), std::string::npos) << log;

    json htp = dump("01-how-to-play.json");
    EXPECT_EQ(htp["timeScale"], 0);
    EXPECT_EQ(htp["flags"]["BalloonSpawner.currentState"], "Paused");
    EXPECT_EQ(CountTagged(htp, "HTP"), 1);
    EXPECT_EQ(CountTagged(htp, "balloon"), 0);

    json playing = dump("02-playing.json");
    EXPECT_EQ(playing["timeScale"], 1);
    EXPECT_EQ(playing["flags"]["BalloonSpawner.currentState"], "Playing");
    EXPECT_EQ(CountTagged(playing, "HTP"), 0);

    json popped = dump("03-popped.json");
    json game = Fields(popped, "BalloonSpawner");
    EXPECT_EQ(game["score"], 50) << "ten pops of five";
    EXPECT_EQ(game["lives"], 3);
    EXPECT_EQ(popped["prefs"]["MaxScore"], 50) << "the best is stored while the game runs";

    json before = dump("04-before-bomb.json");
    EXPECT_EQ(CountNamed(before, "balloon-bomb"), 1);
    int inFlight = CountTagged(before, "balloon");
    EXPECT_GE(inFlight, 2);

    json bomb = dump("05-bomb.json");
    EXPECT_GT(Fields(bomb, "cameraShake")["shake_intensity"].get<float>(), 0);
    EXPECT_EQ(CountNamed(bomb, "burst-bomb"), 1);

    json swept = dump("06-swept.json");
    EXPECT_EQ(CountTagged(swept, "balloon"), 0);
    EXPECT_EQ(CountNamed(swept, "balloon-bomb"), 0);
    int score = Fields(swept, "BalloonSpawner")["score"].get<int>();
    // With 3 balloons in flight this is 50 + 5 * 3 = 65. It holds for balloons worth five each, so
    // another seed or script that brings in a plus-ten or a multiplier needs another sum.
    EXPECT_EQ(score, 50 + 5 * inFlight) << "every swept balloon scored as if pressed";

    json over = dump("07-over.json");
    json end = Fields(over, "BalloonSpawner");
    EXPECT_EQ(over["flags"]["BalloonSpawner.currentState"], "Over");
    EXPECT_EQ(end["lives"], 0);
    EXPECT_EQ(end["currentOverlay"], "GameOverBoard");
    EXPECT_EQ(CountNamed(over, "GameOverBoard"), 1);
    int finalScore = end["score"].get<int>();
    EXPECT_GE(finalScore, score);
    EXPECT_EQ(over["prefs"]["MaxScore"], finalScore);
    std::string shown = std::to_string(finalScore);
    // Pads to the five places: 65 becomes "***65". A score of more than five digits would wrap the
    // unsigned subtraction and throw.
    shown.insert(0, 5 - shown.size(), '*');
    EXPECT_EQ(Digits(over, "score-"), shown);
    // The run began with no stored best, so the final score is also the best.
    EXPECT_EQ(Digits(over, "best-"), shown);

    // The store on disk keeps the best after the run.
    json prefs = json::parse(ReadText(dir / "data" / "prefs.json"));
    EXPECT_EQ(prefs["MaxScore"], finalScore);
    // After a failure the logs and dumps stay for inspection.
    if (!::testing::Test::HasFailure()) fs::remove_all(dir);
}
