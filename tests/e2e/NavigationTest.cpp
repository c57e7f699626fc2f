/*
 * Plays scripts through the real game and checks where its menus, mode buttons and back key lead.
 * GameRun's constructor runs the whole script in a child process and returns once that has ended,
 * so the checks read finished dumps, the log and the saved prefs, not a live game. Each test
 * asserts exit code 0 first, since dumps from a failed run prove little. Scene names show the
 * navigation, and the dumped flags show what the chosen button set up.
 */
#include "GameRun.h"

using namespace e2e;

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
    // Flag returns null and records a failure when the flag is absent, so a missing flag cannot
    // pass as false.
    EXPECT_EQ(Flag(game, "ContantsScript.isEndlessMode"), false);
    EXPECT_NEAR(Flag(game, "SetDifficulty.speed").get<double>(), 1.0, 1e-6) << "the easy button's hop";
    EXPECT_NEAR(Flag(game, "SetDifficulty.interval").get<double>(), 1.6, 1e-6);
    EXPECT_EQ(run.Dump("05-main-after-back.json")["activeScene"], "Main");
}

TEST(NavigationTest, BackOnTheTitleClosesTheAppAndLeavesTheQuitMark) {
    GameRun run("quit-from-home.txt");
    ASSERT_EQ(run.exitCode, 0) << run.log;
    // Both messages are searched for as one string, so they must be logged in this order with
    // nothing between them.
    EXPECT_NE(run.log.find("error: Exiting app...\nerror: App exit.\n"), std::string::npos) << run.log;
    // Has is used because Dump itself records a failure when the file is absent.
    EXPECT_FALSE(run.Has("never.json")) << "the run ends with the quit";
    // Prefs reads the file from the run's data folder, so the mark must have reached the disk
    // before the process ended.
    EXPECT_EQ(run.Prefs()["msLoad"], 1);
}

// Every mode button of the shipped selection scene starts the gameplay scene with its own mode.
TEST(NavigationTest, EachModeButtonStartsItsMode) {
    struct Case {
        const char* button;
        bool challenge, endless;
    } cases[] = {{"EasyScript", false, false},     {"MediumScript", false, false}, {"HighScript", false, false},
                 {"ChallengeScript", true, false}, {"EndlessScript", false, true}, {"AlphabetsScript", false, true}};
    // The process id keeps test processes running at the same time out of each other's scripts.
    // The path is absolute, so GameRun takes it as it is instead of looking in e2e/scripts.
    fs::path scripts = fs::temp_directory_path() / ("skypop-e2e-modes-" + std::to_string(::getpid()));
    fs::create_directories(scripts);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        fs::path script = scripts / (std::string(c.button) + ".txt");
        // The temporary stream closes at the end of this statement, so the script is complete on
        // disk before GameRun starts the game.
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
                    // The expected numbers come from the dump taken before the tap, so retuning a
                    // button in the scene needs no change here.
                    EXPECT_EQ(Flag(main, "SetDifficulty.speed"), comp["fields"]["speed"]);
                    EXPECT_EQ(Flag(main, "SetDifficulty.interval"), comp["fields"]["interval"]);
                }
    }
    fs::remove_all(scripts);
}

TEST(NavigationTest, FullRoundThroughEveryModeAndTheGameButtons) {
    GameRun run("full-round.txt", WithoutNetworkAds());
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
    // 1.0 is the speed the menus test finds in a newly started game. A lower value proves that the
    // ramp ran; without this check, the comparison above would also pass if neither dump had
    // changed.
    EXPECT_LT(Flag(replay, "SetDifficulty.speed").get<double>(), 1.0);

    json level = run.Dump("06-level.json");
    EXPECT_EQ(level["activeScene"], "Level");
    EXPECT_EQ(level["timeScale"], 1) << "the selection scene restarts the time a paused game stopped";
    // The state is dumped outside "Main" too, so a "Paused" or "Over" left from the last game
    // would show here.
    EXPECT_EQ(Flag(level, "BalloonSpawner.currentState"), "Playing");

    struct Mode {
        const char* dump;
        bool challenge, endless;
    } modes[] = {{"07-medium.json", false, false},
                 {"08-high.json", false, false},
                 {"09-challenge.json", true, false},
                 {"10-endless.json", false, true},
                 {"11-alphabets.json", false, true}};
    // All these games share one process, so a flag left set by one shows in the next: challenge is
    // true in 09 and must be false again in 10.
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
