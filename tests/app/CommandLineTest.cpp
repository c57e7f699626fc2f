// The skypop command: options, scripted headless runs, dumps, screenshots and the log, through the real binary.
#include <SDL.h>
#include <SDL_image.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;
using nlohmann::json;

// POSIX leaves it to the program to declare environ; RunGame copies the test process's own
// environment from it.
extern char** environ;

namespace {

// What one finished run left behind. ErrLines splits err at newlines: empty text gives no lines, a
// blank line stays as an empty string, and a last line without a newline still counts.
struct Result {
    int code = -1;  // exit status, or -signal
    std::string out, err;
    std::vector<std::string> ErrLines() const {
        std::vector<std::string> lines;
        std::istringstream in(err);
        for (std::string l; std::getline(in, l);) lines.push_back(l);
        return lines;
    }
};

// A file that cannot be opened reads as an empty string, with no error of its own. Callers notice
// it one step later: json::parse throws on empty text, and PngSize returns nullopt.
std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Runs the game binary with these arguments; env entries with an empty value are removed from the environment.
Result RunGame(const std::vector<std::string>& args, const std::map<std::string, std::string>& env,
               const fs::path& dir) {
    // All strings and pointer arrays are built before fork, so the child only has to open files,
    // redirect descriptors and call execve.
    std::vector<std::string> envStrings;
    for (char** e = environ; *e; ++e) {
        std::string kv = *e;
        std::string key = kv.substr(0, kv.find('='));
        // An inherited variable that env names is dropped here whatever its new value, and the
        // loop below adds back only the non-empty ones. An override therefore replaces the old
        // entry instead of standing beside it.
        if (!env.count(key)) envStrings.push_back(kv);
    }
    for (auto& [k, v] : env)
        if (!v.empty()) envStrings.push_back(k + "=" + v);
    std::vector<std::string> argStrings{SKYPOP_BINARY};
    argStrings.insert(argStrings.end(), args.begin(), args.end());
    // These pointers lead into argStrings and envStrings, so neither vector may grow or change
    // from here until execve. Both arrays end in a null pointer, which is how execve finds their
    // end.
    std::vector<char*> argv, envp;
    for (auto& a : argStrings) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& e : envStrings) envp.push_back(e.data());
    envp.push_back(nullptr);

    // Output goes to files, not pipes, so a chatty child cannot block on a full pipe while the
    // parent only waits. Each run in the same folder overwrites both files; Result keeps its own
    // copy of the text.
    const fs::path outPath = dir / "stdout.txt", errPath = dir / "stderr.txt";
    pid_t pid = fork();
    if (pid == 0) {
        int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(out, 1);
        dup2(err, 2);
        // Standard input is at end of file from the start, so the game cannot sit waiting for a
        // terminal.
        int null = ::open("/dev/null", O_RDONLY);
        dup2(null, 0);
        // execve returns only when it fails. The child then leaves with 127, the shell's code for
        // a command that could not be run, and _exit skips the exit handlers and buffered output
        // copied from the test process.
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    Result r;
    int status = 0;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    // With WNOHANG waitpid returns 0 while the child still runs, so this polls every 10 ms. After
    // 120 s the child is killed, and the second, blocking waitpid collects it and fills in status;
    // code then becomes -9.
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // An exit with status 2 gives 2, while a death by signal 11 gives -11, so a negative code
    // means the game did not exit by itself.
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
    r.out = ReadAll(outPath);
    r.err = ReadAll(errPath);
    return r;
}

// Width and height from a PNG's header, if the file is a PNG.
std::optional<std::pair<int, int>> PngSize(const fs::path& p) {
    std::string d = ReadAll(p);
    // 24 bytes cover the 8-byte signature, the chunk's length and type (4 each), then width and
    // height (4 each). The length test must come first: compare throws if its start lies past the
    // end of the string.
    if (d.size() < 24 || d.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0 || d.compare(12, 4, "IHDR") != 0)
        return std::nullopt;
    // PNG stores numbers with the highest byte first. The casts matter where char is signed: 720
    // is stored as 0, 0, 2, 208, and 208 would otherwise turn negative and spoil the sum 2 * 256 +
    // 208.
    auto be = [&](size_t at) {
        return (static_cast<unsigned char>(d[at]) << 24) | (static_cast<unsigned char>(d[at + 1]) << 16) |
               (static_cast<unsigned char>(d[at + 2]) << 8) | static_cast<unsigned char>(d[at + 3]);
    };
    return std::pair<int, int>(be(16), be(20));
}

}  // namespace

// A temporary asset folder of our own (scenes and one sprite), handed to the game through SKYPOP_ASSETS.
class CommandLineTest : public ::testing::Test {
protected:
    // Everything a test writes lies under dir, which TearDown deletes. SetUp creates assets but
    // only names data, the folder passed as --data-dir.
    fs::path dir, assets, data;

    void SetUp() override {
        // mkdtemp writes the unique name over the X's, so this has to be a writable array and not
        // a pointer to a literal.
        char tmpl[] = "/tmp/skypop-app-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        assets = dir / "assets";
        data = dir / "data";
        fs::create_directories(assets / "scenes");
        fs::create_directories(assets / "sprites");
        Write(assets / "scenes/build.json", R"(["Plain", "Other"])");
        // The tests lean on these details: Box's quarter turn shows up in the dump as a
        // quaternion, Hidden is the inactive object that tap-object must refuse, and the nested
        // children show that the dump is not limited to top-level objects.
        Write(assets / "scenes/Plain.json", R"({"objects": [
  {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10],
   "components": [{"type": "Camera", "orthographicSize": 5, "backgroundColor": [0.2, 0.4, 0.8, 1]}]},
  {"name": "Box", "tag": "target", "position": [1, -2, 0], "euler": [0, 0, 90], "scale": [2, 2, 1],
   "components": [{"type": "SpriteRenderer", "sprite": "sprites/box.png", "sortingOrder": 3},
                  {"type": "BoxCollider2D", "size": [1, 1]}],
   "children": [{"name": "Hidden", "active": false}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}],
   "children": [{"name": "Panel", "components": [{"type": "UIRect", "size": [300, 120]},
                                                 {"type": "UIImage", "color": [1, 0.8, 0, 1]}]}]}
]})");
        Write(assets / "scenes/Other.json", R"({"objects": [{"name": "Lonely"}]})");
        // The sprite is drawn here, so the tests need no image file of their own.
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 192, 192, 32, SDL_PIXELFORMAT_ABGR8888);
        ASSERT_NE(s, nullptr);
        SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 230, 40, 60, 255));
        ASSERT_EQ(IMG_SavePNG(s, (assets / "sprites/box.png").c_str()), 0);
        SDL_FreeSurface(s);
    }
    void TearDown() override {
        // The error_code overload does not throw, so a failed clean-up does not fail the test.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    // The temporary stream closes at the end of the statement, so the text is on disk before a
    // game process is started to read it. The folder has to exist already.
    static void Write(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }
    // There is one script file per test: a second call overwrites the first, so run each script
    // before writing the next.
    fs::path Script(const std::string& text) {
        fs::path p = dir / "run.script";
        Write(p, text);
        return p;
    }
    // Runs in one test share the data folder, so preferences saved by one run are there for the
    // next.
    Result Headless(std::vector<std::string> extra) {
        std::vector<std::string> args{"--headless", "--data-dir", data.string()};
        args.insert(args.end(), extra.begin(), extra.end());
        return RunGame(args, {{"SKYPOP_ASSETS", assets.string()}}, dir);
    }
};

TEST_F(CommandLineTest, AScriptedRunDumpsItsStateAndTakesAScreenshot) {
    // The space in the dump's name is deliberate: the command has to take the whole rest of the
    // line as its path.
    const fs::path dump = dir / "state dump.json", shot = dir / "shot.png";
    // The script also covers comments on their own line and after a command, and a preference text
    // with two spaces in a row, which must survive.
    Result r = Headless({"--scene", "Plain", "--seed", "7", "--size", "720x960", "--script",
                         Script("# a comment line\n"
                                "frames 5\n"
                                "tap 0.5 0.5   # taps take two frames\n"
                                "tap-object Box\n"
                                "tap-tag target\n"
                                "tap-component BoxCollider2D\n"
                                "pref-set-int MaxScore 15\n"
                                "pref-set-string Player Ada  Lovelace\n"
                                "wait 0.5\n"
                                "wait-web 100  # nothing in flight: one frame\n"
                                "dump " +
                                dump.string() +
                                "\n"
                                "screenshot " +
                                shot.string() + "\n")
                             .string()});
    ASSERT_EQ(r.code, 0) << r.err;

    json d = json::parse(ReadAll(dump));
    // Five frames, four taps of two frames each, half a second at 60 frames a second (30), and one
    // for wait-web make 44. The pref, dump and screenshot commands add none, and the time below is
    // the same 44 frames at 1/60 s.
    EXPECT_EQ(d["frame"], 5 + 2 * 4 + 30 + 1);
    EXPECT_NEAR(d["time"].get<double>(), 44.0 / 60.0, 1e-4);
    EXPECT_EQ(d["timeScale"], 1);
    EXPECT_EQ(d["activeScene"], "Plain");
    EXPECT_EQ(d["loadedScenes"], json::array({"Plain"}));
    EXPECT_TRUE(d["flags"].is_object());
    // The comparison is exact: a preference the game added by itself during the run would fail it
    // too.
    EXPECT_EQ(d["prefs"], json({{"MaxScore", 15}, {"Player", "Ada  Lovelace"}}));

    ASSERT_TRUE(d["objects"].is_array());
    std::map<std::string, json> byName;
    for (auto& o : d["objects"]) {
        for (const char* key : {"name", "tag", "active", "scene", "position", "rotation", "scale", "components"})
            EXPECT_TRUE(o.contains(key)) << key << " in " << o.dump();
        EXPECT_EQ(o["position"].size(), 3u);
        EXPECT_EQ(o["rotation"].size(), 4u);
        EXPECT_EQ(o["scale"].size(), 3u);
        for (auto& c : o["components"]) {
            EXPECT_TRUE(c["type"].is_string());
            EXPECT_TRUE(c["enabled"].is_boolean());
            EXPECT_TRUE(c["fields"].is_object());
        }
        byName[o["name"]] = o;
    }
    // Main Camera, Box, Hidden, Canvas and Panel. The map is keyed by name, so names in the scene
    // must stay unique or two objects would count as one.
    ASSERT_EQ(byName.size(), 5u);
    const json& box = byName["Box"];
    EXPECT_EQ(box["tag"], "target");
    EXPECT_EQ(box["scene"], "Plain");
    EXPECT_EQ(box["active"], true);
    EXPECT_EQ(box["position"], json::array({1, -2, 0}));
    // The rotation is listed as x, y, z, w. A turn of 90 degrees about z gives z = sin 45° and w =
    // cos 45°, both about 0.7071.
    EXPECT_NEAR(box["rotation"][2].get<double>(), std::sqrt(0.5), 1e-5);
    EXPECT_NEAR(box["rotation"][3].get<double>(), std::sqrt(0.5), 1e-5);
    EXPECT_EQ(box["scale"], json::array({2, 2, 1}));
    ASSERT_EQ(box["components"].size(), 2u);
    EXPECT_EQ(box["components"][0]["type"], "SpriteRenderer");
    EXPECT_EQ(box["components"][0]["fields"]["sprite"], "sprites/box.png");
    EXPECT_EQ(box["components"][0]["fields"]["sortingOrder"], 3);
    EXPECT_EQ(box["components"][1]["fields"]["size"], json::array({1, 1}));
    EXPECT_EQ(byName["Hidden"]["active"], false);
    EXPECT_EQ(byName["Main Camera"]["components"][0]["fields"]["orthographicSize"], 5);

    auto size = PngSize(shot);
    ASSERT_TRUE(size.has_value()) << "a PNG";
    EXPECT_EQ(*size, std::make_pair(720, 960));
    // The run ended as an app quit: the preferences are on disk.
    json prefs = json::parse(ReadAll(data / "prefs.json"));
    EXPECT_EQ(prefs["MaxScore"], 15);
}

TEST_F(CommandLineTest, ABadScriptStopsWithExitCodeTwoAndNamesTheLine) {
    // The number cases sit at limits: -2147483649 is one below the smallest 32-bit integer, while
    // 3e38 still fits a float and so fails on wait's range, where 1e39 does not fit and is refused
    // as a number.
    struct Case {
        const char* line;
        const char* why;
        bool ranBefore;  // a runtime failure: the lines before it did run
    } cases[] = {
        {"jump 3", "unknown command \"jump\"", false},
        {"frames many", "\"many\" is not a whole number", false},
        {"frames -1", "frames takes a count of 0 or more", false},
        {"wait-web 0", "wait-web takes a count of 1 or more", false},
        {"tap 0.5", "tap takes 2 argument(s)", false},
        {"wait soon", "\"soon\" is not a number", false},
        {"wait nan", "\"nan\" is not a number", false},
        {"pref-set-int MaxScore lots", "\"lots\" is not a whole number", false},
        {"frames 9999999999", "\"9999999999\" is not a whole number", false},
        {"pref-set-int MaxScore 9999999999", "\"9999999999\" is not a whole number", false},
        {"pref-set-int MaxScore -2147483649", "\"-2147483649\" is not a whole number", false},
        {"wait 3e38", "wait takes 0 to 86400 seconds", false},
        {"wait 1e39", "\"1e39\" is not a number", false},
        {"pref-set-string Key", "pref-set-string needs a key and a text", false},
        {"dump", "dump needs an argument", false},
        {"back now", "back takes 0 argument(s)", false},
        {"tap-object Nobody", "no active, visible object for tap-object Nobody", true},
        {"tap-object Hidden", "no active, visible object for tap-object Hidden", true},
        {"release 0.5 0.5", "release with no press held", true},
    };
    const fs::path early = dir / "early.json";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // The runtime cases do write this file, so a leftover from the case before would falsify
        // the check below.
        fs::remove(early);
        Result r =
            Headless({"--scene", "Plain", "--script",
                      Script("# bad line below\ndump " + early.string() + "\n" + c.line + "\nframes 1\n").string()});
        EXPECT_EQ(r.code, 2) << r.err;
        EXPECT_NE(r.err.find("script line 3: " + std::string(c.why)), std::string::npos) << r.err;
        EXPECT_EQ(fs::exists(early), c.ranBefore) << "a script is checked whole before anything runs";
    }
}

TEST_F(CommandLineTest, HelpListsEveryOptionAndCommand) {
    Result r = RunGame({"--help"}, {}, dir);
    ASSERT_EQ(r.code, 0);
    for (const char* word : {"--headless",
                             "--scene",
                             "--data-dir",
                             "--settings",
                             "--seed",
                             "--fixed-dt",
                             "--now",
                             "--script",
                             "--record",
                             "--size",
                             "frames N",
                             "wait SECONDS",
                             "tap X Y",
                             "press X Y",
                             "release X Y",
                             "wait-web FRAMES",
                             "tap-object NAME",
                             "tap-tag TAG",
                             "tap-component TYPE",
                             "back",
                             "pref-set-int KEY N",
                             "pref-set-string KEY TEXT",
                             "dump FILE",
                             "screenshot FILE",
                             "quit"})
        EXPECT_NE(r.out.find(word), std::string::npos) << word;

    // Wrong options end with code 2, the same as a bad script, and the reason goes to standard
    // error. 10x10 has the right form and is still refused, so the size is checked by value as
    // well.
    struct Case {
        std::vector<std::string> args;
        const char* why;
    } bad[] = {
        {{"--bogus"}, "unknown option --bogus"},
        {{"--seed", "x1"}, "--seed takes a whole number"},
        {{"--fixed-dt", "0"}, "--fixed-dt takes a positive number"},
        {{"--size", "10x10"}, "--size takes WIDTHxHEIGHT"},
        {{"--size", "99999999999x640"}, "--size takes WIDTHxHEIGHT"},
        {{"--size", "640x640x"}, "--size takes WIDTHxHEIGHT"},
        {{"--scene"}, "--scene needs a value"},
        {{"--script", "x.txt"}, "--script drives a headless run; add --headless"},
    };
    for (auto& c : bad) {
        SCOPED_TRACE(c.why);
        Result e = RunGame(c.args, {}, dir);
        EXPECT_EQ(e.code, 2);
        EXPECT_NE(e.err.find(c.why), std::string::npos) << e.err;
    }
}

TEST_F(CommandLineTest, AWindowWithoutADisplayFailsAndPointsToHeadless) {
    // The empty values remove these variables, so SDL finds no display even when the tests run on
    // a desktop, and no inherited driver choice can stand in for one.
    Result r = RunGame(
        {"--data-dir", data.string()},
        {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"SDL_VIDEODRIVER", ""}, {"SKYPOP_ASSETS", assets.string()}}, dir);
    EXPECT_NE(r.code, 0);
    // A signal would give a negative code. A binary that could not be started would pass here with
    // 127, but not the message checks below.
    EXPECT_GT(r.code, 0) << "a clean exit, not a crash";
    EXPECT_NE(r.err.find("cannot open a window"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("--headless"), std::string::npos) << r.err;
}

TEST_F(CommandLineTest, TheLogGoesToStandardErrorOneLevelledLineEach) {
    Result r = Headless({"--scene", "Plain"});
    ASSERT_EQ(r.code, 0) << r.err;
    auto lines = r.ErrLines();
    ASSERT_FALSE(lines.empty());
    // rfind with position 0 can only match at the start, so this is a prefix test.
    for (auto& l : lines) EXPECT_TRUE(l.rfind("info: ", 0) == 0 || l.rfind("error: ", 0) == 0) << l;
    EXPECT_NE(std::find(lines.begin(), lines.end(), "info: scene loaded: Plain"), lines.end());
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.find("no sound device") != std::string::npos; }),
              1)
        << "no sound device is said once";
    EXPECT_TRUE(r.out.empty()) << r.out;

    // A scene that does not load ends with 1, unlike the 2 for wrong options and scripts.
    Result missing = Headless({"--scene", "Nowhere"});
    EXPECT_EQ(missing.code, 1);
    auto errLines = missing.ErrLines();
    EXPECT_NE(std::find(errLines.begin(), errLines.end(),
                        "error: scene \"Nowhere\" did not load: scenes/Nowhere.json: no such scene file"),
              errLines.end())
        << missing.err;
}

// The text library is loaded at run time: where it does not load, texts are left out, said once, and the game
// plays on.
TEST_F(CommandLineTest, WithoutTheTextLibraryTextsAreLeftOutAndTheGamePlaysOn) {
    // This replaces the scene list from SetUp, for this test's own folder only.
    Write(assets / "scenes/build.json", R"(["Texts"])");
    Write(assets / "scenes/Texts.json", R"({"objects": [
  {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10], "components": [{"type": "Camera"}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}],
   "children": [{"name": "Label", "components": [{"type": "UIRect", "size": [300, 120]},
                                                 {"type": "UIText", "text": "Hello", "fontSize": 60}]}]}]})");
    // Files of the library's names that are no libraries: the loader finds these first and gives up.
    const fs::path broken = dir / "broken-libraries";
    fs::create_directories(broken);
    // Both names are covered, so a second try under the other name fails as well.
    for (const char* name : {"libSDL2_ttf-2.0.so.0", "libSDL2_ttf.so"}) Write(broken / name, "not a library");
    const fs::path shot = dir / "shot.png";
    // Headless passes only the asset folder, so this run calls RunGame directly to set
    // LD_LIBRARY_PATH, which the loader searches before the system's folders.
    Result r = RunGame({"--headless", "--data-dir", data.string(), "--scene", "Texts", "--script",
                        Script("frames 3\nscreenshot " + shot.string() + "\n")},
                       {{"SKYPOP_ASSETS", assets.string()}, {"LD_LIBRARY_PATH", broken.string()}}, dir);
    EXPECT_EQ(r.code, 0) << r.err;
    auto lines = r.ErrLines();
    // Several frames are drawn, yet the message must appear exactly once.
    EXPECT_EQ(
        std::count(lines.begin(), lines.end(), "info: no font found: texts are not drawn (install fonts-sil-andika)"),
        1)
        << r.err;
    EXPECT_TRUE(fs::exists(shot));

    // The counter-check: the same scene in the normal environment must not report a missing font.
    // It needs the text library and a usable font on the machine that runs the tests.
    Result with = Headless({"--scene", "Texts"});
    EXPECT_EQ(with.code, 0) << with.err;
    EXPECT_EQ(with.err.find("no font found"), std::string::npos) << with.err;
}
