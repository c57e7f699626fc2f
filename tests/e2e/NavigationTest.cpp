#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

std::string ReadText(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// One headless run of the real game on the real scene files, in a fresh folder of its own.
class GameRun {
public:
    explicit GameRun(const std::string& script, const std::string& extra = "") {
        dir_ = fs::temp_directory_path() / ("skypop-e2e-" + std::to_string(::getpid()) + "-" + std::to_string(next_++));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        fs::path scriptPath =
            fs::path(script).is_absolute() ? fs::path(script) : fs::path(SKYPOP_TEST_DIR) / "e2e" / "scripts" / script;
        std::string cmd = "cd '" + dir_.string() +
                          "' && SKYPOP_ASSETS='" SKYPOP_ASSET_DIR "' '" SKYPOP_BINARY
                          "' --headless --seed 7 --data-dir data --script '" +
                          scriptPath.string() + "' " + extra + " > out.log 2> err.log";
        int status = std::system(cmd.c_str());
        exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        log = ReadText(dir_ / "err.log");
    }
    ~GameRun() {
        if (!::testing::Test::HasFailure()) fs::remove_all(dir_);
    }
    bool Has(const std::string& dump) const { return fs::exists(dir_ / dump); }
    json Dump(const std::string& name) const {
        std::string text = ReadText(dir_ / name);
        if (text.empty()) {
            ADD_FAILURE() << "no dump " << name << "; the run's log:\n" << log;
            return json::object();
        }
        return json::parse(text);
    }
    json Prefs() const { return json::parse(ReadText(dir_ / "data" / "prefs.json")); }

    int exitCode = -1;
    std::string log;

private:
    fs::path dir_;
    static inline int next_ = 0;
};

// A shared flag of a dump; null (and a failure) when the dump does not show it.
json Flag(const json& dump, const std::string& name) {
    if (!dump.contains("flags") || !dump["flags"].contains(name)) {
        ADD_FAILURE() << "the dump shows no flag " << name;
        return json();
    }
    return dump["flags"][name];
}

// Objects of the dump that are active and carry a component of that type.
int CountWith(const json& dump, const std::string& type) {
    int n = 0;
    for (auto& o : dump["objects"])
        if (o["active"].get<bool>())
            for (auto& c : o["components"])
                if (c["type"] == type) ++n;
    return n;
}

}  // namespace

TEST(NavigationTest, MenusLeadToAGameAndTheBackKeyStepsBack) {
    GameRun run("menus.txt");
    ASSERT_EQ(run.exitCode, 0) << run.log;
    EXPECT_EQ(run.Dump("01-home.json")["activeScene"], "Home");
    EXPECT_EQ(CountWith(run.Dump("01-home.json"), "StartScript"), 1);
    json level = run.Dump("02-level.json");
    EXPECT_EQ(level["activeScene"], "Level");
    EXPECT_EQ(CountWith(level, "SelectionMenuScript"), 1);
    EXPECT_EQ(run.Dump("03-home.json")["activeScene"], "Home");
    json game = run.Dump("04-main.json");
    EXPECT_EQ(game["activeScene"], "Main");
    EXPECT_EQ(Flag(game, "ContantsScript.isEndlessMode"), false);
    EXPECT_NEAR(Flag(game, "SetDifficulty.speed").get<double>(), 1.0, 1e-6) << "the easy button's hop";
    EXPECT_NEAR(Flag(game, "SetDifficulty.interval").get<double>(), 1.6, 1e-6);
    EXPECT_EQ(run.Dump("05-main-after-back.json")["activeScene"], "Main");
}

TEST(NavigationTest, BackOnTheTitleClosesTheAppAndLeavesTheQuitMark) {
    GameRun run("quit-from-home.txt");
    ASSERT_EQ(run.exitCode, 0) << run.log;
    EXPECT_NE(run.log.find("error: Exiting app...\nerror: App exit.\n"), std::string::npos) << run.log;
    EXPECT_FALSE(run.Has("never.json")) << "the run ends with the quit";
    EXPECT_EQ(run.Prefs()["msLoad"], 1);
}

// Every mode button of the shipped selection scene starts the gameplay scene with its own mode.
TEST(NavigationTest, EachModeButtonStartsItsMode) {
    struct Case {
        const char* button;
        bool challenge, endless;
    } cases[] = {{"EasyScript", false, false},     {"MediumScript", false, false}, {"HighScript", false, false},
                 {"ChallengeScript", true, false}, {"EndlessScript", false, true}, {"AlphabetsScript", false, true}};
    fs::path scripts = fs::temp_directory_path() / ("skypop-e2e-modes-" + std::to_string(::getpid()));
    fs::create_directories(scripts);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        fs::path script = scripts / (std::string(c.button) + ".txt");
        std::ofstream(script) << "frames 2\ndump level.json\ntap-component " << c.button
                              << "\nframes 3\ndump main.json\n";
        GameRun run(script.string(), "--scene Level");
        ASSERT_EQ(run.exitCode, 0) << run.log;
        json level = run.Dump("level.json");
        json main = run.Dump("main.json");
        EXPECT_EQ(main["activeScene"], "Main");
        EXPECT_EQ(Flag(main, "BalloonSpawner.isChallangeMode"), c.challenge);
        EXPECT_EQ(Flag(main, "GameManager.isChallengeMode"), c.challenge);
        EXPECT_EQ(Flag(main, "ContantsScript.isEndlessMode"), c.endless);
        // The difficulty is the one the scene gave the button.
        for (auto& o : level["objects"])
            for (auto& comp : o["components"])
                if (comp["type"] == c.button) {
                    EXPECT_EQ(Flag(main, "SetDifficulty.speed"), comp["fields"]["speed"]);
                    EXPECT_EQ(Flag(main, "SetDifficulty.interval"), comp["fields"]["interval"]);
                }
    }
    fs::remove_all(scripts);
}

TEST(NavigationTest, FullRoundThroughEveryModeAndTheGameButtons) {
    GameRun run("full-round.txt");
    ASSERT_EQ(run.exitCode, 0) << run.log;

    json easy = run.Dump("01-easy.json");
    EXPECT_EQ(easy["activeScene"], "Main");
    json paused = run.Dump("02-paused.json");
    EXPECT_EQ(Flag(paused, "BalloonSpawner.currentState"), "Paused");
    EXPECT_EQ(paused["timeScale"], 0);
    json resumed = run.Dump("03-resumed.json");
    EXPECT_EQ(Flag(resumed, "BalloonSpawner.currentState"), "Playing");
    EXPECT_EQ(resumed["timeScale"], 1);

    json over = run.Dump("04-over.json");
    EXPECT_EQ(Flag(over, "BalloonSpawner.currentState"), "Over");
    EXPECT_EQ(CountWith(over, "LaunchAgainScript"), 1) << "the board with its replay button";
    json replay = run.Dump("05-replay.json");
    EXPECT_EQ(replay["activeScene"], "Main");
    EXPECT_EQ(CountWith(replay, "LaunchAgainScript"), 0) << "a fresh game, without the board";
    // The same mode, with the hop that the ramp of the lost game shortened.
    for (const char* flag : {"BalloonSpawner.isChallangeMode", "ContantsScript.isEndlessMode",
                             "GameManager.isChallengeMode", "SetDifficulty.speed", "SetDifficulty.interval"})
        EXPECT_EQ(Flag(replay, flag), Flag(over, flag)) << flag;
    EXPECT_LT(Flag(replay, "SetDifficulty.speed").get<double>(), 1.0);

    json level = run.Dump("06-level.json");
    EXPECT_EQ(level["activeScene"], "Level");
    EXPECT_EQ(level["timeScale"], 1) << "the selection scene restarts the time a paused game stopped";
    EXPECT_EQ(Flag(level, "BalloonSpawner.currentState"), "Playing");

    struct Mode {
        const char* dump;
        bool challenge, endless;
    } modes[] = {{"07-medium.json", false, false},
                 {"08-high.json", false, false},
                 {"09-challenge.json", true, false},
                 {"10-endless.json", false, true},
                 {"11-alphabets.json", false, true}};
    for (const Mode& m : modes) {
        SCOPED_TRACE(m.dump);
        json d = run.Dump(m.dump);
        EXPECT_EQ(d["activeScene"], "Main");
        EXPECT_EQ(Flag(d, "BalloonSpawner.isChallangeMode"), m.challenge);
        EXPECT_EQ(Flag(d, "ContantsScript.isEndlessMode"), m.endless);
    }
    json stuck = run.Dump("12-paused-after-back.json");
    EXPECT_EQ(stuck["activeScene"], "Main");
    EXPECT_EQ(Flag(stuck, "BalloonSpawner.currentState"), "Paused");
    EXPECT_EQ(run.Dump("13-level.json")["activeScene"], "Level");
    EXPECT_EQ(run.Dump("14-home.json")["activeScene"], "Home");
    EXPECT_FALSE(run.Has("never.json"));
    EXPECT_NE(run.log.find("error: Exiting app...\nerror: App exit.\n"), std::string::npos);
}
