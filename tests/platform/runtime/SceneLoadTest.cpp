// Scene and template files, and what loads do to the scenes that run.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/support/PlatformTest.h"
#include "platform/support/Probe.h"

using namespace eng;

// Feeds scene and template JSON to the engine and checks that a bad text is refused whole, with a
// log entry naming the file and the place, and that a good one replaces the running scene or is
// laid on top of it. Tables of bad texts go through LoadJsonScene and are judged by the last log
// entry and an empty object list. The later tests ask for loads with LoadScene and then call Step,
// because the change happens in the next frame. Log entries and recorded calls gather through a
// test, so they are cleared or marked before a part whose exact content counts.
class SceneLoadTest : public PlatformTest {};

// The cases go from a component type nobody registered, through a misspelt field and a wrong kind
// of value, to a reference that names no object in the file.
TEST_F(SceneLoadTest, BadFilesFailWholeNamingFileAndObject) {
    struct Case {
        const char* json;
        const char* expect;
    } cases[] = {
        {R"({"objects": [{"name": "Cam", "components": [{"type": "NoSuchThing"}]}]})", "object \"Cam\""},
        {R"({"objects": [{"name": "Spr", "components": [{"type": "SpriteRenderer", "colour": [1,1,1,1]}]}]})",
         "unknown field \"colour\""},
        {R"({"objects": [{"name": "Cam", "components": [{"type": "Camera", "orthographicSize": "big"}]}]})",
         "expects a number"},
        {R"({"objects": [{"name": "Btn", "components": [{"type": "UIButton", "onClick": [{"target": "Nobody", "operation": "Click"}]}]}]})",
         "\"Nobody\", which is not in this file"},
    };
    for (auto& c : cases) {
        // Without this the entry of the case before would satisfy the check that something was
        // logged.
        logs.clear();
        EXPECT_FALSE(LoadJsonScene("Bad", c.json)) << c.json;
        // Stops the test here when nothing was logged, since back() on an empty list is undefined.
        ASSERT_FALSE(logs.empty());
        // Looks at the last entry, so the refusal has to be the final thing the load logs.
        EXPECT_NE(logs.back().find("scene Bad"), std::string::npos) << logs.back();
        EXPECT_NE(logs.back().find(c.expect), std::string::npos) << logs.back();
        EXPECT_TRUE(engine().Objects().empty()) << "no half scene is left";
    }
}

// ---- more bad files, templates, and what a load does to the running scene ----

namespace {
// Two root objects: a tagged camera, and a probe labelled Under whose recorded calls show when the
// scene beneath runs, is disabled or is destroyed.
const char* kBase = R"({"objects": [
  {"name": "Cam", "tag": "MainCamera", "position": [0, 0, -10], "components": [{"type": "Camera"}]},
  {"name": "Under", "components": [{"type": "Probe", "label": "Under"}]}]})";
}  // namespace

// Adds template files on disk and a list of live object names to the probe fixture. Scene texts
// are passed in directly, but a template is reached by a path written inside such a text, so it
// has to exist as a file.
class SceneTest : public ProbeTest {
protected:
    // Writes a template file into the data folder and returns its absolute path.
    std::string WriteTemplate(const std::string& name, const std::string& json) {
        std::string path = dataDir + "/" + name + ".json";
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before any load reads it. A file of the same name is overwritten.
        std::ofstream(path) << json;
        return path;
    }
    // Keeps the engine's own order, and the tests compare whole lists, so a change in where kept
    // or new objects stand shows up as well as a missing one.
    std::vector<std::string> Names() const {
        std::vector<std::string> out;
        for (auto& o : engine_->Objects()) out.push_back(o->name);
        return out;
    }
};

TEST_F(SceneTest, MoreBadFilesFailWholeAndLeaveNoObjects) {
    // Has to be written before the table is built, because its path is spliced into two of the
    // scene texts below.
    std::string badTemplate = WriteTemplate(
        "BadInside", R"({"object": {"name": "Shell", "components": [{"type": "Probe", "value": "ten"}]}})");
    // Every text in expect must occur in one and the same log entry. For Holder that is the
    // scene's object, the template's path, the object Shell inside it and the complaint, so the
    // entry leads all the way to the bad value.
    struct Case {
        std::string json;
        std::vector<std::string> expect;
    } cases[] = {
        {R"({"objects": [{"name": "P", "components": [{"type": "Probe", "value": 1.5}]}]})",
         {"object \"P\"", "field \"value\"", "expects an integer"}},
        {R"({"objects": [{"name": "P", "components": [{"type": "Probe", "target": "Ghost"}]}]})",
         {"object \"P\"", "\"Ghost\", which is not in this file"}},
        {R"({"objects": [{"name": "P", "colour": "red"}]})", {"object \"P\"", "unknown object key \"colour\""}},
        {R"({"objects": [{"name": "Ok"}, {"name": "Root", "children": [{"name": "Fine", "components": [{"type": "Probe"}]},
            {"name": "Broken", "components": [{"type": "Nope"}]}]}]})",
         {"object \"Broken\"", "unknown component type \"Nope\""}},
        {R"({"objects": [{"name": "Holder", "components": [{"type": "Probe", "templ": ")" + badTemplate + R"("}]}]})",
         {"object \"Holder\"", badTemplate, "object \"Shell\"", "expects an integer"}},
        {R"({"objects": [{"template": ")" + badTemplate + R"(", "name": "Placed"}]})",
         {badTemplate, "object \"Shell\""}},
        {R"({"objects": [{"template": "templates/NoSuchTemplate.json"}]})", {"templates/NoSuchTemplate.json"}},
        {R"({"things": []})", {"scene Bad"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        logs.clear();
        EXPECT_FALSE(LoadJsonScene("Bad", c.json));
        ASSERT_FALSE(logs.empty());
        // The scene's name is wanted twice: once from the load that failed, once as the start of
        // the place where the text went wrong.
        EXPECT_NE(logs.back().find("scene \"Bad\" did not load: scene Bad"), std::string::npos) << logs.back();
        for (auto& e : c.expect) EXPECT_NE(logs.back().find(e), std::string::npos) << e << " in " << logs.back();
        EXPECT_TRUE(engine().Objects().empty());
        // In the Root case the valid probe of Fine comes before Broken in the text, so waking
        // components while still reading would leave calls here.
        EXPECT_TRUE(calls().empty()) << "no component of a bad file was woken";
    }
}

// A template is read and checked when a scene whose field names it is loaded, not at the first
// Instantiate. That is why each bad template here makes LoadJsonScene itself return false.
TEST_F(SceneTest, TemplateFilesAreCheckedLikeScenes) {
    struct Case {
        const char* name;
        const char* json;
        const char* expect;
    } cases[] = {
        {"UnknownType", R"({"object": {"name": "T", "components": [{"type": "Nope"}]}})", "unknown component type"},
        {"UnknownField", R"({"object": {"name": "T", "components": [{"type": "Probe", "lable": "x"}]}})",
         "unknown field \"lable\""},
        {"WrongType", R"({"object": {"name": "T", "components": [{"type": "Probe", "label": 3}]}})", "expects a text"},
        {"Dangling", R"({"object": {"name": "T", "components": [{"type": "Probe", "target": "T/Missing"}]}})",
         "\"T/Missing\", which is not in this file"},
        {"NotATemplate", R"({"objects": []})", "a template file holds"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case writes a file under its own name, so the path looked for in the log belongs to
        // this case alone.
        std::string path = WriteTemplate(c.name, c.json);
        logs.clear();
        std::string scene =
            R"({"objects": [{"name": "Spawner", "components": [{"type": "Probe", "templ": ")" + path + R"("}]}]})";
        EXPECT_FALSE(LoadJsonScene("S", scene));
        ASSERT_FALSE(logs.empty());
        // The entry must give both ends of the link: the template's path here, and below it the
        // scene object whose field holds that path.
        EXPECT_NE(logs.back().find(path), std::string::npos) << logs.back();
        EXPECT_NE(logs.back().find("object \"Spawner\""), std::string::npos) << logs.back();
        EXPECT_NE(logs.back().find(c.expect), std::string::npos) << logs.back();
        EXPECT_TRUE(engine().Objects().empty());
    }

    // The target is a path that starts at the template's own root, so Balloon/String means the
    // child of whichever copy is being made.
    std::string good = WriteTemplate("Good", R"({"object": {"name": "Balloon", "tag": "balloon", "components": [
        {"type": "Probe", "label": "Balloon", "target": "Balloon/String"}],
        "children": [{"name": "String", "position": [0, -1, 0]}]}})");
    ASSERT_TRUE(LoadJsonScene(
        "S", R"({"objects": [{"name": "Spawner", "components": [{"type": "Probe", "label": "Spawner", "templ": ")" +
                 good + R"("}]}]})"));
    Probe* spawner = engine().Find("Spawner")->GetComponent<Probe>();
    // Drops what the scene load recorded, so that the list below holds the copy's calls alone.
    Mark();
    // Awake and OnEnable run inside Instantiate, before it returns. No Step lies between this line
    // and the check, and Start is not yet among the calls.
    GameObject* made = engine().Instantiate(spawner->templ, {2, 3, 0}, Identity());
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(calls(), (std::vector<std::string>{"Balloon:Awake", "Balloon:OnEnable"}));
    EXPECT_EQ(made->Position(), Vec3(2, 3, 0));
    ASSERT_EQ(made->Children().size(), 1u);
    // The child keeps its local offset under the moved root: (2, 3, 0) plus (0, -1, 0) gives (2,
    // 2, 0).
    EXPECT_EQ(made->Children()[0]->Position(), Vec3(2, 2, 0));
    EXPECT_EQ(made->GetComponent<Probe>()->target.Get(), made->Children()[0]) << "a reference inside the copy";
    // The copy comes from a file of its own but counts as an object of the scene it is made in.
    EXPECT_EQ(engine().SceneNameOf(made->SceneId()), "S");
    GameObject* second = engine().Instantiate(spawner->templ, {0, 0, 0}, Identity());
    EXPECT_EQ(second->GetComponent<Probe>()->target.Get(), second->Children()[0]) << "each copy refers to its own";
    // A null template is accepted input and gives a null result.
    EXPECT_EQ(engine().Instantiate(nullptr, {0, 0, 0}, Identity()), nullptr);
}

// Runs two replacing loads in a row over one kept object, so that both the order of calls during a
// change and the survival of kept objects are seen.
TEST_F(SceneTest, ALoadReplacesTheSceneKeepsKeptObjectsAndResetsItsClock) {
    ASSERT_TRUE(LoadJsonScene("First", kBase));
    GameObject* kept = engine().CreateObject("Kept");
    kept->keepOnLoad = true;
    AddProbe(kept, "Kept");
    // The child is not marked itself; it stays through the loads because its parent does, as the
    // name lists below show.
    GameObject* keptChild = engine().CreateObject("KeptChild");
    keptChild->SetParent(kept);
    // Brings the level clock to 1, so that the reset to 0 after the load can be told from a clock
    // that never ran.
    StepSeconds(1);
    EXPECT_NEAR(engine().TimeSinceLevelLoad(), 1.0f, 1e-4);
    // Writes into the same list as the probes, which fixes the moment of the callback: after the
    // new objects are awake and enabled, before their Start, and with the new scene already
    // active.
    engine().OnSceneLoaded([&](const std::string& name) {
        calls().push_back("loaded " + name + ", active " + engine().ActiveSceneName());
    });
    engine().AddScene(
        "Second", Json::parse(R"({"objects": [{"name": "New", "components": [{"type": "Probe", "label": "New"}]}]})"));

    Mark();
    engine().LoadScene("Second");
    EXPECT_NE(engine().Find("Under"), nullptr) << "a load takes effect in the next frame";
    Step();
    // Takes the first six entries and leaves out whatever the rest of the frame records after
    // them. The range is valid only if the frame recorded at least six.
    std::vector<std::string> head(calls().begin(), calls().begin() + 6);
    // The old scene is taken down completely before the first object of the new one wakes.
    EXPECT_EQ(head, (std::vector<std::string>{"Under:OnDisable", "Under:OnDestroy", "New:Awake", "New:OnEnable",
                                              "loaded Second, active Second", "New:Start"}));
    EXPECT_EQ(Names(), (std::vector<std::string>{"Kept", "KeptChild", "New"}));
    EXPECT_EQ(engine().ActiveSceneName(), "Second");
    EXPECT_EQ(engine().LoadedSceneNames(), std::vector<std::string>{"Second"}) << "the replaced scene is gone";
    // The frame that performs the load counts as time zero of the new scene, so not even one
    // frame's time has been added yet.
    EXPECT_NEAR(engine().TimeSinceLevelLoad(), 0.0f, 1e-6);
    // The overall game clock is not reset with the level clock; the second stepped before the load
    // is still in it.
    EXPECT_GT(engine().GameTime(), 1.0);

    // The kept object stays through more loads, and shows as kept in a dump.
    engine().LoadScene("First");
    // First was handed over only as a text to LoadJsonScene, and its name is enough to load it
    // again.
    Step();
    // Kept objects stand before the objects of the new scene, whichever load brought those in.
    EXPECT_EQ(Names(), (std::vector<std::string>{"Kept", "KeptChild", "Cam", "Under"}));
    EXPECT_EQ(engine().LoadedSceneNames(), std::vector<std::string>{"First"});
    // Counts from the last Mark, which lies before both loads.
    EXPECT_EQ(std::count(calls().begin(), calls().end(), "Kept:OnDestroy"), 0);
}

// A scene on top has no end of its own: it counts as loaded for as long as one of its objects
// exists, or until a replacing load takes everything away.
TEST_F(SceneTest, ALoadOnTopLeavesTheActiveSceneAndEndsWhenItsObjectsAreGone) {
    ASSERT_TRUE(LoadJsonScene("Base", kBase));
    StepSeconds(0.5f);
    engine().AddScene(
        "Top", Json::parse(R"({"objects": [{"name": "Dialog", "components": [{"type": "Probe", "label": "Dialog"}]},
                                                          {"name": "Shade"}]})"));
    // The second argument asks for a load on top, which removes nothing and leaves the active
    // scene as it was.
    engine().LoadScene("Top", true);
    Step();
    EXPECT_EQ(engine().ActiveSceneName(), "Base");
    EXPECT_EQ(engine().LoadedSceneNames(), (std::vector<std::string>{"Base", "Top"}));
    ASSERT_NE(engine().Find("Dialog"), nullptr);
    EXPECT_EQ(engine().SceneNameOf(engine().Find("Dialog")->SceneId()), "Top");
    EXPECT_NE(engine().Find("Under"), nullptr);
    // Half a second and one frame have passed since Base was loaded; a reset by the second load
    // would put this near 0.
    EXPECT_GT(engine().TimeSinceLevelLoad(), 0.5f) << "the clock of the scene beneath runs on";

    GameObject* made = engine().CreateObject("MadeLater");
    EXPECT_EQ(engine().SceneNameOf(made->SceneId()), "Base") << "new objects belong to the active scene";

    // Top has two root objects. With Dialog gone Shade still holds the scene open, and only the
    // second Destroy lets its name leave the list.
    engine().Destroy(engine().Find("Dialog"));
    Step();
    EXPECT_EQ(engine().LoadedSceneNames(), (std::vector<std::string>{"Base", "Top"})) << "Shade is still there";
    engine().Destroy(engine().Find("Shade"));
    Step();
    EXPECT_EQ(engine().LoadedSceneNames(), std::vector<std::string>{"Base"});
    EXPECT_EQ(engine().ActiveSceneName(), "Base");

    // A reload of the scene beneath ends the one on top as well.
    engine().LoadScene("Top", true);
    Step();
    // The active scene is still Base, so this is a replacing load of Base, and such a load clears
    // every loaded scene and not just the one it names.
    engine().ReloadActiveScene();
    Step();
    EXPECT_EQ(engine().LoadedSceneNames(), std::vector<std::string>{"Base"});
    EXPECT_EQ(engine().Find("Dialog"), nullptr);
    EXPECT_NE(engine().Find("Under"), nullptr);
}

// Build indexes count from 0, and an index outside the list is an error that changes nothing.
TEST_F(SceneTest, ScenesLoadByBuildIndexAndReload) {
    EXPECT_GE(engine().BuildList().size(), 3u);
    EXPECT_EQ(engine().BuildList().at(2), "Main") << "the build list comes from scenes/build.json";
    // Replaces the list read from the file, so the rest of the test does not depend on which
    // scenes that file names.
    engine().SetBuildList({"Zero", "One", "Two"});
    // The object has the same name in all three scenes; the probe's label carries the scene's
    // name, so the recorded calls tell which scene they came from.
    for (const char* n : {"Zero", "One", "Two"})
        engine().AddScene(
            n, Json::parse(std::string(R"({"objects": [{"name": "O", "components": [{"type": "Probe", "label": ")") +
                           n + R"("}]}]})"));
    // Index 2 is the third name, Two.
    engine().LoadScene(2);
    Step();
    EXPECT_EQ(engine().ActiveSceneName(), "Two");
    Mark();
    engine().ReloadActiveScene();
    Step();
    std::vector<std::string> head(calls().begin(), calls().begin() + 4);
    // Both lives carry the label Two, so the order is what tells them apart: the old object is
    // destroyed before its replacement wakes.
    EXPECT_EQ(head, (std::vector<std::string>{"Two:OnDisable", "Two:OnDestroy", "Two:Awake", "Two:OnEnable"}));
    EXPECT_EQ(engine().ActiveSceneName(), "Two");

    // With three names in the list 3 is the first index past the end, and -1 lies below the start.
    for (int bad : {3, -1}) {
        logs.clear();
        engine().LoadScene(bad);
        Step();
        EXPECT_TRUE(Logged("error: no scene at build index " + std::to_string(bad)));
        EXPECT_EQ(engine().ActiveSceneName(), "Two");
    }
}

TEST_F(SceneTest, AFailedLoadKeepsTheRunningScene) {
    ASSERT_TRUE(LoadJsonScene("Base", kBase));
    // Lets Under have its Start now, so that the single frame checked later records an Update and
    // nothing else.
    Step();
    const auto before = Names();
    const char* broken = R"({"objects": [{"name": "X", "components": [{"type": "Nope"}]}]})";
    EXPECT_FALSE(LoadJsonScene("Broken", broken));
    // One load names the scene just refused, the next a scene that has no file. Both are asked for
    // before the same Step, and neither may disturb Base.
    engine().LoadScene("Broken");
    engine().LoadScene("NoSuchSceneFile");
    Mark();
    Step();
    EXPECT_EQ(Names(), before);
    EXPECT_EQ(engine().ActiveSceneName(), "Base");
    EXPECT_EQ(engine().LoadedSceneNames(), std::vector<std::string>{"Base"});
    // A lone Update rules out OnDisable and OnDestroy, and equally a second Awake from Base being
    // loaded again.
    EXPECT_EQ(calls(), std::vector<std::string>{"Under:Update"}) << "nothing of the running scene was destroyed";
    EXPECT_TRUE(
        Logged("error: scene \"NoSuchSceneFile\" did not load: scenes/NoSuchSceneFile.json: no such scene file"));
}

namespace {
// Shares its TypeName with SecondTwin while being a different C++ type, which is what makes the
// two clash in the registry's lookup by name.
struct FirstTwin : eng::Component {
    static constexpr const char* TypeName = "Twin";
    static void Describe(TypeBuilder<FirstTwin>&) {}
};
struct SecondTwin : eng::Component {
    static constexpr const char* TypeName = "Twin";
    static void Describe(TypeBuilder<SecondTwin>&) {}
};
}  // namespace

TEST_F(SceneLoadTest, ASecondClassOfTheSameNameIsRefusedForSceneFiles) {
    // The order of these two calls decides the outcome: the class registered first owns the name
    // that scene files use.
    const ComponentType& first = ComponentRegistry::Get().Ensure<FirstTwin>();
    const ComponentType& second = ComponentRegistry::Get().Ensure<SecondTwin>();
    EXPECT_EQ(ComponentRegistry::Get().Find("Twin"), &first);
    // The second class still gets an entry of its own, which is what AddComponent by C++ type
    // relies on below.
    EXPECT_NE(&first, &second);
    EXPECT_TRUE(Logged("error: two component classes are named Twin; scene files get the first"));
    auto* o = engine().CreateObject("o");
    EXPECT_NE(o->AddComponent<SecondTwin>(), nullptr) << "the second still works from code";
}

// ---- files made to hurt: wrong kinds anywhere, nesting, counts and sizes past the limits ----

namespace {
// Objects each holding the next as its only child, depth levels in all.
std::string NestedChildren(int depth) {
    std::string s;
    // Leaves depth children lists open, puts the leaf in the innermost and closes them in the last
    // loop. With depth 2 the result is n holding n holding leaf, three objects in all.
    for (int i = 0; i < depth; ++i) s += R"({"name": "n", "children": [)";
    s += R"({"name": "leaf"})";
    for (int i = 0; i < depth; ++i) s += "]}";
    return R"({"objects": [)" + s + "]}";
}
std::string FlatObjects(size_t count) {
    std::string s = R"({"objects": [)";
    // The comma goes before each object but the first, so a count of 0 gives an empty and still
    // valid list.
    for (size_t i = 0; i < count; ++i) s += std::string(i ? "," : "") + R"({"name": "o"})";
    return s + "]}";
}
}  // namespace

// Several limits overlap, so each input is sized to meet the one it is about. 40 nested children
// open 2 + 2 * 40 + 1 = 83 braces and brackets, which stays below 100 levels, so the refusal comes
// from the limit of 32 objects. A name of 1,048,576 bytes is below 4,194,304 and meets the limit
// on names.
TEST_F(SceneTest, HostileFilesAreRefusedNamingTheFileAndThePlace) {
    std::string wide = R"({"object": {"name": "Wide", "children": [)";
    // Makes a template of 201 objects, the root and its 200 children.
    for (int i = 0; i < 200; ++i) wide += std::string(i ? "," : "") + R"({"name": "c"})";
    std::string widePath = WriteTemplate("Wide", wide + "]}}");
    std::string fanOut = R"({"objects": [)";
    // 60 placements of 201 objects make 12,060, past the limit of 10,000 although the scene lists
    // only 60. The objects a template brings in have to be counted too.
    for (int i = 0; i < 60; ++i) fanOut += std::string(i ? "," : "") + R"({"template": ")" + widePath + R"("})";
    fanOut += "]}";
    std::string badName = WriteTemplate("BadName", R"({"object": {"name": ["x"]}})");
    // 5 shifted left by 20 is 5,242,880 bytes of name, more than the 4,194,304 a file may have, so
    // the size is what gets reported and not the long name.
    std::string big = WriteTemplate("Big", R"({"object": {"name": ")" + std::string(5u << 20, 'x') + R"("}})");
    // The bad numbers fail at different widths: 99999999999 fits 64 bits but not 32,
    // 18446744073709551615 is beyond a signed 64-bit integer, and 1e300 fits a double but not a
    // float. The 50,000 lists stand in a text field and are refused for depth before their kind is
    // looked at.
    struct Case {
        const char* name;
        std::string json;
        std::vector<std::string> expect;
    } cases[] = {
        {"a name that is a number", R"({"objects": [{"name": 1}]})", {"\"name\" expects a text, got an integer"}},
        {"a child's name that is a list",
         R"({"objects": [{"name": "P", "children": [{"name": [1]}]}]})",
         {"object \"P\"", "\"name\" expects a text, got a list"}},
        {"a tag that is an object",
         R"({"objects": [{"name": "T", "tag": {}}]})",
         {"object \"T\"", "\"tag\" expects a text"}},
        {"a placed template renamed by a number",
         R"({"objects": [{"template": ")" + widePath + R"(", "name": 7}]})",
         {"\"name\" expects a text, got an integer"}},
        {"a template whose name is a list",
         R"({"objects": [{"template": ")" + badName + R"("}]})",
         {badName, "\"name\" expects a text, got a list"}},
        {"an integer field out of range",
         R"({"objects": [{"name": "P", "components": [{"type": "Probe", "value": 99999999999}]}]})",
         {"object \"P\"", "field \"value\"", "expects an integer, got one out of range"}},
        {"an integer field past 64 bits",
         R"({"objects": [{"name": "P", "components": [{"type": "Probe", "value": 18446744073709551615}]}]})",
         {"field \"value\"", "out of range"}},
        {"a position past a float's range",
         R"({"objects": [{"name": "P", "position": [1e300, 0, 0]}]})",
         {"object \"P\"", "field \"position\"", "out of range"}},
        {"children nested 5,000 deep", NestedChildren(5000), {"scene Bad: nested deeper than 100 levels"}},
        {"children nested 20,000 deep", NestedChildren(20000), {"scene Bad: nested deeper than 100 levels"}},
        {"lists nested 50,000 deep in a field",
         R"({"objects": [{"name": "P", "components": [{"type": "Probe", "label": )" + std::string(50000, '[') +
             std::string(50000, ']') + "}]}]}",
         {"nested deeper than 100 levels"}},
        {"children nested 40 deep", NestedChildren(40), {"objects nested deeper than 32 levels"}},
        {"more objects than a file may make", FlatObjects(10001), {"more than 10000 objects"}},
        {"a template placed until the count runs over", fanOut, {"more than 10000 objects"}},
        {"a name of a megabyte",
         R"({"objects": [{"name": ")" + std::string(1u << 20, 'n') + R"("}]})",
         {"an object name is longer than 256 bytes"}},
        {"a template file over the size limit",
         R"({"objects": [{"template": ")" + big + R"("}]})",
         {big, "larger than 4194304 bytes"}},
    };
    for (const Case& c : cases) {
        // Traces the short name of the case, because some of these texts run to a megabyte.
        SCOPED_TRACE(c.name);
        logs.clear();
        EXPECT_FALSE(LoadJsonScene("Bad", c.json));
        ASSERT_FALSE(logs.empty());
        EXPECT_NE(logs.back().find("scene \"Bad\" did not load: scene Bad"), std::string::npos)
            << logs.back().substr(0, 300);
        // A failure prints only the first 300 characters of the entry, so a long one does not
        // flood the output.
        for (auto& e : c.expect)
            EXPECT_NE(logs.back().find(e), std::string::npos) << e << " in " << logs.back().substr(0, 300);
        EXPECT_TRUE(engine().Objects().empty());
        EXPECT_TRUE(calls().empty());
    }
    // Within the limits a file loads: 30 levels of children and 10,000 objects.
    EXPECT_TRUE(LoadJsonScene("Deep", NestedChildren(30)));
    // Exactly at the limit, while 10,001 objects are refused in the table above.
    EXPECT_TRUE(LoadJsonScene("Many", FlatObjects(10000)));
    // The exact count also shows that Many replaced Deep, whose 31 objects would otherwise be in
    // it.
    EXPECT_EQ(engine().Objects().size(), 10000u);
}
