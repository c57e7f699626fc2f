// Lookups by name, tag and type, and messages by operation name.
#include <gtest/gtest.h>

#include "platform/runtime/Engine.h"
#include "platform/support/Probe.h"

using namespace eng;

class ObjectsTest : public ProbeTest {};

TEST_F(ObjectsTest, LookupsFindActiveObjectsOnly) {
    GameObject* shown = engine().CreateObject("Balloon");
    shown->tag = "balloon";
    GameObject* hidden = engine().CreateObject("Balloon");
    hidden->tag = "balloon";
    hidden->SetActive(false);
    GameObject* box = engine().CreateObject("Box");
    GameObject* inBox = engine().CreateObject("Inside");
    inBox->tag = "balloon";
    // Inside stays active in its own right throughout; whether lookups find it depends on its
    // parent Box.
    inBox->SetParent(box);
    AddProbe(shown, "shown");
    AddProbe(inBox, "inBox");
    // The probes are added in another order than the objects were made, which the last row below
    // makes use of.
    AddProbe(hidden, "hidden");

    // The rows build on each other: each change is applied to the state the row before left
    // behind.
    struct Case {
        const char* name;
        std::function<void()> change;
        std::vector<GameObject*> byTag;  // what FindGameObjectsWithTag("balloon") returns
        GameObject* inside;              // what Find("Box/Inside") and Find("Inside") return
    } cases[] = {
        {"all shown but one", [] {}, {shown, inBox}, inBox},
        {"the box hidden", [&] { box->SetActive(false); }, {shown}, nullptr},
        {"the first balloon hidden too", [&] { shown->SetActive(false); }, {}, nullptr},
        {"the other balloon shown", [&] { hidden->SetActive(true); }, {hidden}, nullptr},
        {"the box shown again", [&] { box->SetActive(true); }, {hidden, inBox}, inBox},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.change();
        EXPECT_EQ(engine().FindGameObjectsWithTag("balloon"), c.byTag);
        // The single lookup must agree with the list: its first entry, or null when the list is
        // empty.
        EXPECT_EQ(engine().FindWithTag("balloon"), c.byTag.empty() ? nullptr : c.byTag.front());
        EXPECT_EQ(engine().Find("Box/Inside"), c.inside);
        // A bare name finds a child as well as a root object, and the path form finds the same
        // one.
        EXPECT_EQ(engine().Find("Inside"), c.inside);
        // The expected object is worked out from the tag list. That works because both objects
        // named Balloon carry the tag; Inside carries it too, but is passed over by its name.
        GameObject* balloon = nullptr;
        for (GameObject* o : c.byTag)
            if (o->name == "Balloon" && !balloon) balloon = o;
        EXPECT_EQ(engine().Find("Balloon"), balloon);
        std::vector<Probe*> probes;
        for (GameObject* o : c.byTag) probes.push_back(o->GetComponent<Probe>());
        // Results follow the order in which the objects were made, not that of their components.
        // In the last row the hidden balloon comes before Inside, although Inside got its probe
        // first.
        EXPECT_EQ(engine().FindObjectsOfType<Probe>(), probes);
    }
    EXPECT_EQ(engine().Find("Box/Nobody"), nullptr);
    EXPECT_EQ(engine().Find("Nobody"), nullptr);
    EXPECT_EQ(engine().FindWithTag("no such tag"), nullptr);
    EXPECT_TRUE(engine().FindGameObjectsWithTag("no such tag").empty());
}

TEST_F(ObjectsTest, AMessageReachesEveryComponentThatAnswersIt) {
    GameObject* o = engine().CreateObject("Display");
    Probe* first = AddProbe(o, "first");
    // Mute answers Ping but none of the other operations, and Bare answers nothing. That is why
    // Ping reaches 3 components and SetValue 2.
    Mute* mute = o->AddComponent<Mute>();
    o->AddComponent<Bare>();
    Probe* second = AddProbe(o, "second");
    second->SetEnabled(false);  // disabled components still answer messages
    // Drops whatever the setup logged, so the check for an empty log covers the messages alone.
    logs.clear();

    // An empty argument means a message without one. A float sent to an operation that takes a
    // whole number loses its fraction, so 2.75 arrives as 2.
    struct Case {
        const char* operation;
        MessageArg arg;
        int reached;
        std::vector<std::string> recorded;
    } cases[] = {
        {"Ping", {}, 3, {"first:Ping", "second:Ping"}},
        {"SetValue", 7, 2, {"first:SetValue 7", "second:SetValue 7"}},
        {"SetValue", 2.75f, 2, {"first:SetValue 2", "second:SetValue 2"}},
        {"SetLabel", std::string("hi"), 2, {"first:SetLabel hi", "second:SetLabel hi"}},
        {"NobodyAnswersThis", {}, 0, {}},
        {"NobodyAnswersThis", 5, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.operation);
        Mark();
        // The result counts components that answer, while the list shows what the probes recorded.
        // For Ping the two differ, 3 against 2, as Mute does not write to the list.
        EXPECT_EQ(engine().SendMessage(o, c.operation, c.arg), c.reached);
        EXPECT_EQ(calls(), c.recorded);
    }
    // The one Ping row gives one count in each of the three answering components.
    EXPECT_EQ(first->pings + second->pings + mute->hushes, 3);
    // The later SetValue, 2.75 cut to 2, has replaced the 7.
    EXPECT_EQ(first->value, 2);
    // The streamed text is evaluated only when the check fails, that is, when the log has a first
    // entry to show.
    EXPECT_TRUE(logs.empty()) << "no error where no component answers: " << logs.front();

    Mark();
    // A component whose operation refuses the argument still counts as reached, so the result is 2
    // although nothing was recorded, and the error is logged once for each probe.
    EXPECT_EQ(engine().SendMessage(o, "SetLabel", 3), 2);
    EXPECT_TRUE(calls().empty()) << "an argument of the wrong kind is not forced on the operation";
    EXPECT_EQ(CountLogged("error: message SetLabel to Probe on \"Display\" has an argument of the wrong kind; ignored"),
              2);
    // A null target is accepted and reaches nobody.
    EXPECT_EQ(engine().SendMessage(nullptr, "Ping"), 0);
}

TEST_F(ObjectsTest, ObjectHandlesKnowWhenTheObjectIsGone) {
    GameObject* o = engine().CreateObject("Gone");
    ObjectHandle h(o), empty;
    EXPECT_EQ(h.Get(), o);
    EXPECT_FALSE(empty);
    engine().Destroy(o);
    EXPECT_TRUE(h) << "until the end of the frame";
    Step();
    EXPECT_FALSE(h);
    // A handle gives null once its object is gone, where the raw pointer `o` would dangle.
    EXPECT_EQ(h.Get(), nullptr);
}

// A scene's object that takes a lasting object with it when it goes (a banner's owner and the banner).
TEST_F(ObjectsTest, AnObjectDestroyedFromOnDestroyGoesWithItsOwnCalls) {
    engine().AddScene("First", [this] {
        auto* owner = engine().CreateObject("Owner")->AddComponent<Probe>("owner");
        GameObject* kept = engine().CreateObject("Kept");
        // Keeps the object through a scene change, so here it can go only because the owner's
        // onDestroy asks for it.
        kept->keepOnLoad = true;
        kept->AddComponent<Probe>("kept");
        // `kept` is captured by value because it is a local of the scene's builder, which has
        // returned long before the callback runs.
        owner->onDestroy = [this, kept] { engine().Destroy(kept); };
    });
    engine().AddScene("Second", [this] { engine().CreateObject("Next"); });
    ASSERT_TRUE(engine().LoadSceneNow("First"));
    Step();
    ProbeCalls().clear();
    // The change of scene happens in the next frame. That same frame removes the owner and,
    // through its callback, the kept object with its own OnDestroy.
    engine().LoadScene("Second");
    Step();
    EXPECT_EQ(engine().Find("Kept"), nullptr);
    EXPECT_NE(engine().Find("Next"), nullptr);
    EXPECT_NE(std::find(ProbeCalls().begin(), ProbeCalls().end(), "kept:OnDestroy"), ProbeCalls().end());
}

namespace {
// Lives outside the engine because the destructors write to it while the engine is being torn
// down.
std::vector<std::string> keptGone;
struct KeptA {
    // Zero marks a fresh object; the test sets 7 to recognise the first one again.
    int n = 0;
    ~KeptA() { keptGone.push_back(Engine::Exists() ? "A, engine still there" : "A, engine gone"); }
};
struct KeptB {
    ~KeptB() { keptGone.push_back(Engine::Exists() ? "B, engine still there" : "B, engine gone"); }
};
}  // namespace

// What the engine keeps for the game: one of each type for the engine's life, gone with it, newest first, while
// the engine is still there for their destructors; the next engine starts without them.
TEST_F(ObjectsTest, TheEngineKeepsOneObjectOfEachTypeForItsLife) {
    // The list outlasts a test, and the KeptA made at the end of this one adds an entry when its
    // engine goes.
    keptGone.clear();
    KeptA& a = engine().Keep<KeptA>();
    a.n = 7;
    EXPECT_EQ(&engine().Keep<KeptA>(), &a);
    EXPECT_EQ(engine().Keep<KeptA>().n, 7);
    engine().Keep<KeptB>();
    // Pointers to unrelated types cannot be compared directly, hence the casts.
    EXPECT_NE(static_cast<void*>(&engine().Keep<KeptB>()), static_cast<void*>(&a));
    EXPECT_TRUE(keptGone.empty());
    // Destroys the kept objects along with the old engine, so the reference `a` must not be used
    // from here on.
    Restart();
    // KeptA was made first and KeptB second, so B goes first.
    EXPECT_EQ(keptGone, (std::vector<std::string>{"B, engine still there", "A, engine still there"}));
    EXPECT_EQ(engine().Keep<KeptA>().n, 0);
}
