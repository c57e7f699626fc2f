// The preferences store: kept across restarts, never torn by a crash, and damage set aside.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>
#include <thread>

#include "platform/runtime/Engine.h"
#include "platform/services/Files.h"
#include "platform/services/Preferences.h"
#include "platform/support/PlatformTest.h"

using namespace eng;

class PreferencesTest : public PlatformTest {
protected:
    std::string PrefsPath() const { return dataDir + "/prefs.json"; }
    void WriteRaw(const std::string& path, const std::string& bytes) {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << bytes;
    }
};

TEST_F(PreferencesTest, ValuesSurviveARestart) {
    PlayerPrefs::SetInt("MaxScore", 15);
    PlayerPrefs::SetInt("Low", INT_MIN);
    PlayerPrefs::SetInt("High", INT_MAX);
    PlayerPrefs::SetString("msLoad", "ünïcode \"quoted\"\nline");
    // Past the entries the store makes ahead for new keys, and a key longer than their room.
    const std::string longKey(80, 'k');
    PlayerPrefs::SetInt("Fifth", 5);
    PlayerPrefs::SetString(longKey, "long");
    PlayerPrefs::Save();
    Restart();
    EXPECT_EQ(PlayerPrefs::GetInt("Fifth"), 5);
    EXPECT_EQ(PlayerPrefs::GetString(longKey), "long");
    EXPECT_EQ(PlayerPrefs::GetInt("MaxScore"), 15);
    EXPECT_EQ(PlayerPrefs::GetInt("Low"), INT_MIN);
    EXPECT_EQ(PlayerPrefs::GetInt("High"), INT_MAX);
    EXPECT_EQ(PlayerPrefs::GetString("msLoad"), "ünïcode \"quoted\"\nline");
    EXPECT_FALSE(PlayerPrefs::HasKey("Nothing"));
    EXPECT_EQ(PlayerPrefs::GetInt("Nothing", -3), -3);
    EXPECT_EQ(PlayerPrefs::GetInt("msLoad", 4), 4) << "a text is not an integer";

    // An app quit saves too.
    PlayerPrefs::SetInt("MaxScore", 20);
    engine().Shutdown();
    Restart();
    EXPECT_EQ(PlayerPrefs::GetInt("MaxScore"), 20);
}

// A damaged file (cut short by a power cut, emptied, padded with zeros, not ours at all) is kept aside as it
// was, and the store comes back from the copy of the last good save: the best score survives. Without that
// copy it starts from the defaults.
TEST_F(PreferencesTest, ADamagedFileIsRestoredFromTheLastGoodSaveAndKeptAside) {
    const std::string good = "{\n \"MaxScore\": 777,\n \"MusicState\": 1\n}";
    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"truncated", good.substr(0, 20)},
        {"zero-padded", std::string(good.size(), '\0')},
        {"zeros after the text", good + std::string(4096, '\0')},
        {"not an object", "[1, 2, 3]"},
        {"binary", std::string("\x89PNG\r\n\x1a\n\0\0\xff\0", 12)},
        {"too big to be ours", "{\"pad\": \"" + std::string(5u << 20, 'x') + "\"}"},
    };
    for (bool withCopy : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (withCopy ? ", with the copy" : ", without a copy"));
            std::remove((PrefsPath() + ".damaged").c_str());
            PlayerPrefs::SetInt("MaxScore", 777);
            PlayerPrefs::Save();
            if (!withCopy) std::remove((PrefsPath() + ".bak").c_str());
            WriteRaw(PrefsPath(), c.bytes);
            logs.clear();
            Restart();
            EXPECT_EQ(PlayerPrefs::GetInt("MaxScore"), withCopy ? 777 : 0);
            EXPECT_EQ(PlayerPrefs::HasKey("MaxScore"), withCopy);
            bool logged = false;
            for (auto& l : logs)
                if (l.rfind("error: ", 0) == 0 && l.find(PrefsPath()) != std::string::npos &&
                    (l.find("restored the last good save") != std::string::npos) == withCopy)
                    logged = true;
            EXPECT_TRUE(logged);
            auto aside = Files::Read(PrefsPath() + ".damaged", 16u << 20);
            ASSERT_TRUE(aside.has_value());
            EXPECT_TRUE(*aside == c.bytes) << "the damaged file is kept as it was";

            PlayerPrefs::SetInt("MaxScore", 5);
            PlayerPrefs::Save();
            Restart();
            EXPECT_EQ(PlayerPrefs::GetInt("MaxScore"), 5);
            EXPECT_EQ(Files::Read(PrefsPath() + ".bak").value_or(""), Files::Read(PrefsPath()).value_or("-"))
                << "every good save is copied";
        }
    }
}

TEST_F(PreferencesTest, AValueOfAnUnknownKindCostsOnlyItselfNotTheBestScore) {
    std::string bytes = R"({"MaxScore": 120, "MusicState": 1.5, "Odd": [1], "msLoad": 1})";
    WriteRaw(PrefsPath(), bytes);
    Restart();
    EXPECT_EQ(PlayerPrefs::GetInt("MaxScore"), 120);
    EXPECT_EQ(PlayerPrefs::GetInt("msLoad"), 1);
    EXPECT_FALSE(PlayerPrefs::HasKey("MusicState"));
    EXPECT_FALSE(PlayerPrefs::HasKey("Odd"));
    auto aside = Files::Read(PrefsPath() + ".damaged");
    ASSERT_TRUE(aside.has_value());
    EXPECT_EQ(*aside, bytes);
}

// A child process saves new content over and over and is killed with SIGKILL at a random moment;
// what is left on disk must be one whole version, never a mix or a torn file.
TEST_F(PreferencesTest, ASaveKilledHalfWayLeavesTheOldOrTheNewContent) {
    const std::string path = PrefsPath();
    const size_t blobSize = 8u << 10;  // small, so that most of a save is the writing itself
    std::mt19937 rng(2024);
    int changed = 0, lastVersion = -1, midSave = 0;
    // Rounds go on until enough kills have landed in the middle of a save (a temporary file left behind).
    for (int round = 0; round < 300 && (round < 24 || midSave < 5); ++round) {
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            Preferences p(path);
            p.Load();
            for (int v = p.GetInt("version", 0) + 1;; ++v) {
                p.SetInt("version", v);
                p.SetString("blob", std::string(blobSize, static_cast<char>('a' + v % 26)));
                p.Save();
            }
        }
        std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(2000, 150000)(rng)));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

        if (Files::Exists(path + ".tmp")) ++midSave;
        std::remove((path + ".tmp").c_str());
        if (!Files::Exists(path)) continue;  // killed before its first save
        auto text = Files::Read(path, 16u << 20);
        ASSERT_TRUE(text.has_value());
        nlohmann::json j;
        ASSERT_NO_THROW(j = nlohmann::json::parse(*text)) << "round " << round << ": a torn file";
        int version = j.at("version").get<int>();
        ASSERT_EQ(j.at("blob").get<std::string>(), std::string(blobSize, static_cast<char>('a' + version % 26)))
            << "round " << round << ": a mix of two versions";
        ASSERT_GE(version, lastVersion) << "never an older content than one already there";
        if (version != lastVersion) ++changed;
        lastVersion = version;
    }
    EXPECT_GT(changed, 3) << "the kills should land after some saves";
    EXPECT_GE(midSave, 5) << "and some in the middle of one";
    Restart();
    EXPECT_EQ(PlayerPrefs::GetInt("version"), lastVersion) << "the engine reads what survived";
}

// Whatever reaches the store from outside (a script, a damaged or unreadable file, a crowded data folder),
// the best score is never lost, a save never aborts, and what is set aside is never overwritten.
TEST_F(PreferencesTest, HostileValuesAndFilesNeverCostTheBestScore) {
    const std::string path = PrefsPath();
    const std::string bad = std::string("caf\xe9 \xff\xfe", 7) + std::string("\0tail", 5);
    struct Case {
        const char* name;
        std::function<void()> before;  // sets up the file or the store, then the engine restarts
        int maxScore;                  // "MaxScore" after the restart
        const char* logged;            // part of an error line naming the file, or null
        std::function<void()> after;   // further checks
    } cases[] = {
        {"a text value that is not UTF-8 survives a save, byte for byte",
         [&] {
             PlayerPrefs::SetInt("MaxScore", 40);
             PlayerPrefs::SetString("Name", bad);
             PlayerPrefs::Save();
         },
         40, nullptr, [&] { EXPECT_EQ(PlayerPrefs::GetString("Name"), bad); }},
        {"a key that is not UTF-8 is refused alone and the save goes on",
         [&] {
             PlayerPrefs::SetInt("MaxScore", 41);
             PlayerPrefs::SetString(bad, "x");
             PlayerPrefs::SetInt(bad, 3);
             PlayerPrefs::Save();
         },
         41, nullptr, [&] { EXPECT_FALSE(PlayerPrefs::HasKey(bad)); }},
        {"one byte that is not UTF-8 in another value costs only that value",
         [&] { WriteRaw(path, "{\"MaxScore\": 42, \"Name\": \"caf\xe9\", \"\xff\": 1, \"msLoad\": \"ok\"}"); }, 42,
         "values that cannot be read",
         [&] {
             EXPECT_FALSE(PlayerPrefs::HasKey("Name"));
             EXPECT_EQ(PlayerPrefs::GetString("msLoad"), "ok");
             EXPECT_TRUE(Files::Exists(path + ".damaged"));
         }},
        {"a folder where the file should be cannot be read: it is left as it is",
         [&] {
             std::filesystem::remove(path);
             std::filesystem::create_directory(path);
         },
         0, "cannot read preferences file",
         [&] {
             PlayerPrefs::SetInt("MaxScore", 1);
             PlayerPrefs::Save();
             EXPECT_TRUE(std::filesystem::is_directory(path));
             EXPECT_FALSE(Files::Exists(path + ".damaged"));
             std::filesystem::remove(path);
         }},
        {"a second damaged file is kept beside the first, not over it",
         [&] {
             WriteRaw(path + ".damaged", "first");
             WriteRaw(path, "second {");
         },
         0, "kept it as ",
         [&] {
             EXPECT_EQ(Files::Read(path + ".damaged").value_or(""), "first");
             EXPECT_EQ(Files::Read(path + ".damaged.2").value_or(""), "second {");
         }},
        {"a kept-aside name taken by a folder: the next free name, and saves still work",
         [&] {
             std::filesystem::create_directory(path + ".damaged");
             WriteRaw(path, "[broken");
         },
         0, "kept it as ",
         [&] {
             EXPECT_EQ(Files::Read(path + ".damaged.2").value_or(""), "[broken");
             PlayerPrefs::SetInt("MaxScore", 7);
             PlayerPrefs::Save();
             Restart();
             EXPECT_EQ(PlayerPrefs::GetInt("MaxScore"), 7);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* suffix : {"", ".bak", ".damaged", ".damaged.2"}) std::filesystem::remove_all(path + suffix);
        c.before();
        logs.clear();
        Restart();
        EXPECT_EQ(PlayerPrefs::GetInt("MaxScore"), c.maxScore);
        bool logged = false;
        for (auto& l : logs)
            if (c.logged && l.rfind("error: ", 0) == 0 && l.find(path) != std::string::npos &&
                l.find(c.logged) != std::string::npos)
                logged = true;
        EXPECT_EQ(logged, c.logged != nullptr) << (logs.empty() ? "" : logs.back());
        c.after();
    }
}

TEST_F(PreferencesTest, AFileThatCannotBeReadIsKeptAndNeverReplaced) {
    if (geteuid() == 0) GTEST_SKIP() << "root reads every file whatever its permissions";
    const std::string path = PrefsPath();
    WriteRaw(path, R"({"MaxScore": 90})");
    ASSERT_EQ(chmod(path.c_str(), 0), 0);
    Restart();
    EXPECT_EQ(PlayerPrefs::GetInt("MaxScore"), 0);
    PlayerPrefs::SetInt("MaxScore", 3);
    PlayerPrefs::Save();
    EXPECT_FALSE(Files::Exists(path + ".damaged"));
    ASSERT_EQ(chmod(path.c_str(), 0644), 0);
    Restart();
    EXPECT_EQ(PlayerPrefs::GetInt("MaxScore"), 90) << "the best score is still there once the file can be read";
}
