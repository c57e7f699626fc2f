// Scripted runs of the real game on the screens it is made for: phones from 720 x 1280 to 1440 x 3200 and
// tablets both ways up.
#include <cmath>
#include <optional>
#include <vector>

#include "GameRun.h"

using namespace e2e;

namespace {

struct Box {
    double minX, minY, maxX, maxY;
};

// The collider of a dumped object in world units, if it has one (the objects here are not turned).
std::optional<Box> Collider(const json& o) {
    for (auto& c : o["components"])
        if (c["type"] == "BoxCollider2D") {
            auto& f = c["fields"];
            double sx = std::abs(o["scale"][0].get<double>()), sy = std::abs(o["scale"][1].get<double>());
            double cx = o["position"][0].get<double>() + f["offset"][0].get<double>() * o["scale"][0].get<double>();
            double cy = o["position"][1].get<double>() + f["offset"][1].get<double>() * o["scale"][1].get<double>();
            double hw = f["size"][0].get<double>() * sx / 2, hh = f["size"][1].get<double>() * sy / 2;
            return Box{cx - hw, cy - hh, cx + hw, cy + hh};
        }
    return std::nullopt;
}

const json* Named(const json& dump, const std::string& name) {
    for (auto& o : dump["objects"])
        if (o["name"] == name && o["active"].get<bool>()) return &o;
    return nullptr;
}

}  // namespace

TEST(ScreenShapesTest, ThePauseButtonSitsInTheTopRightCornerLevelWithTheMusicButtonAndAllButtonsAreOnScreen) {
    const char* script =
        "frames 3\ndump home.json\ntap-component StartScript\nframes 3\ndump level.json\n"
        "tap-component EasyScript\nframes 3\ndump main.json\ntap-tag HTP\nframes 60\ndump playing.json\n"
        "tap-component PauseButtonScript\nframes 3\ndump paused.json\n";
    fs::path scriptFile = fs::temp_directory_path() / ("skypop-shapes-" + std::to_string(::getpid()) + ".txt");
    std::ofstream(scriptFile) << script;
    for (auto [w, h] : {std::pair{720, 1280}, std::pair{1080, 1920}, std::pair{1080, 2400}, std::pair{1440, 3200},
                        std::pair{768, 1024}, std::pair{1024, 768}}) {
        std::string size = std::to_string(w) + "x" + std::to_string(h);
        SCOPED_TRACE(size);
        GameRun run(scriptFile.string(), "--size " + size + " " + WithoutNetworkAds());
        ASSERT_EQ(run.exitCode, 0) << run.log;
        // The camera sits at the origin and shows 10 units of height.
        const double halfH = 5, halfW = 5.0 * w / h;
        for (const char* name : {"main.json", "playing.json"}) {
            SCOPED_TRACE(name);
            json d = run.Dump(name);
            EXPECT_EQ(d["activeScene"], "Main");
            const json* pause = Named(d, "PauseButton");
            const json* music = Named(d, "MusicButton");
            ASSERT_TRUE(pause && music);
            auto p = Collider(*pause);
            auto m = Collider(*music);
            ASSERT_TRUE(p && m);
            EXPECT_NEAR(p->maxX, halfW, 0.02) << "against the right edge";
            EXPECT_LE(p->maxY, halfH) << "below the top edge";
            EXPECT_GE(p->minY, halfH - 0.2 * 2 * halfH) << "inside the top band, clear of the play area";
            EXPECT_NEAR((p->minY + p->maxY) / 2, (m->minY + m->maxY) / 2, 0.02) << "level with the music button";
            EXPECT_NEAR(m->minX, -halfW, 0.02) << "the music button in the other corner";
        }
        // Everything that a child is to tap, in every scene of the run, lies whole on screen. Balloons come
        // from below, and screen-wide blockers behind an overlay are not for tapping.
        for (const char* name : {"home.json", "level.json", "main.json", "playing.json", "paused.json"}) {
            SCOPED_TRACE(name);
            json d = run.Dump(name);
            int buttons = 0;
            for (auto& o : d["objects"]) {
                auto box = Collider(o);
                if (!box || !o["active"].get<bool>() || o["tag"] == "balloon") continue;
                if (box->maxX - box->minX >= 2 * halfW || box->maxY - box->minY >= 2 * halfH) continue;
                ++buttons;
                EXPECT_TRUE(box->minX >= -halfW - 1e-3 && box->maxX <= halfW + 1e-3 && box->minY >= -halfH - 1e-3 &&
                            box->maxY <= halfH + 1e-3)
                    << o["name"] << " reaches off the screen";
            }
            EXPECT_GE(buttons, 1);
        }
    }
    fs::remove(scriptFile);
}

// A window minimised in the middle of a game: nothing moves and no balloon comes while it is away, and the
// game comes back paused with its pause menu, as if the child had pressed pause; resume goes on from where it
// stood. A menu comes back as it was.
TEST(ScreenShapesTest, AGameComesBackFromAwayPausedAndAMenuAsItWas) {
    GameRun run("window-away.txt", "--scene Main " + WithoutNetworkAds());
    ASSERT_EQ(run.exitCode, 0) << run.log;
    json before = run.Dump("01-before.json");
    json away = run.Dump("02-away.json");
    json back = run.Dump("03-back.json");
    json resumed = run.Dump("04-resumed.json");
    auto balloons = [](const json& d) {
        std::vector<std::pair<std::string, std::vector<double>>> out;
        for (auto& o : d["objects"])
            if (o["tag"] == "balloon") out.push_back({o["name"], o["position"].get<std::vector<double>>()});
        return out;
    };
    auto pauseMenus = [](const json& d) {
        int n = 0;
        for (auto& o : d["objects"]) n += o["name"] == "PauseOverlay" && o["active"].get<bool>();
        return n;
    };
    ASSERT_FALSE(balloons(before).empty()) << "the game was under way";
    EXPECT_EQ(pauseMenus(before), 0);
    EXPECT_EQ(away["time"], before["time"]) << "no game time while away";
    EXPECT_EQ(away["frame"], before["frame"]);
    EXPECT_EQ(balloons(away), balloons(before)) << "no spawn and no hop while away";
    EXPECT_NE(run.log.find("info: the window went away: the game stands still"), std::string::npos);
    for (const json* d : {&away, &back}) {
        EXPECT_EQ(Flag(*d, "BalloonSpawner.currentState"), "Paused");
        EXPECT_EQ((*d)["timeScale"], 0);
        EXPECT_EQ(pauseMenus(*d), 1) << "the pause menu, once";
    }
    EXPECT_EQ(back["time"], before["time"]) << "still paused two seconds after coming back";
    EXPECT_EQ(balloons(back), balloons(before));

    EXPECT_EQ(Flag(resumed, "BalloonSpawner.currentState"), "Playing");
    EXPECT_EQ(pauseMenus(resumed), 0);
    EXPECT_NEAR(resumed["time"].get<double>() - before["time"].get<double>(), 2.0, 0.05) << "on from where it stood";
    EXPECT_NE(balloons(resumed), balloons(before));

    json menu = run.Dump("05-menu.json");
    json menuBack = run.Dump("06-menu-back.json");
    EXPECT_EQ(menu["activeScene"], "Level");
    EXPECT_EQ(menuBack["activeScene"], "Level");
    EXPECT_EQ(menuBack["loadedScenes"], menu["loadedScenes"]) << "nothing opened over the menu";
    EXPECT_EQ(Flag(menuBack, "BalloonSpawner.currentState"), "Playing");
    EXPECT_EQ(menuBack["timeScale"], 1);
    EXPECT_NEAR(menuBack["time"].get<double>() - menu["time"].get<double>(), 1.0, 0.05) << "the menu goes on";
}
