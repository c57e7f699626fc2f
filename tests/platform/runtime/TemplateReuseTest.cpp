// Instances of templates: copies of the template's prototype, and destroyed instances reused for the next one.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>

#include "platform/runtime/TweenManager.h"
#include "platform/support/Probe.h"

using namespace eng;

// Makes instances of a template, destroys them and makes more, and checks that an instance put
// back into use behaves like one never used. LoadWithTemplate writes the template, loads a scene
// whose Spawner refers to it and returns the template for Instantiate. A destroyed object is given
// up in the next frame, so Step has to run before its reuse can be seen. For trees the waiting
// copy is held in t->ahead: MakeAhead or a freed tree of unchanged shape fills it, and the next
// Instantiate takes it out.
class TemplateReuseTest : public ProbeTest {
protected:
    // A scene with a camera and a "Spawner" probe holding the template written from json; returns the template.
    TemplatePtr LoadWithTemplate(const std::string& json) {
        std::string path = dataDir + "/Reused.json";
        std::ofstream(path) << json;
        std::string scene = R"({"objects": [
          {"name": "Cam", "tag": "MainCamera", "position": [0, 0, -10], "components": [{"type": "Camera"}]},
          {"name": "Spawner", "components": [{"type": "Probe", "label": "Spawner", "templ": ")" +
                            path + R"("}]}]})";
        // A refused template gives a null result, which the tests assert on before they use it.
        if (!LoadJsonScene("S", scene)) return nullptr;
        return engine().Find("Spawner")->GetComponent<Probe>()->templ;
    }
    bool Called(const std::string& call) const {
        return std::find(ProbeCalls().begin(), ProbeCalls().end(), call) != ProbeCalls().end();
    }
};

namespace {
// A name past the short-string size: its copy must come from the prototype, not from what the old life left.
const char* kOneObject = R"({"object": {"name": "balloon-with-a-long-name", "tag": "balloon", "scale": [1, 1, 1],
    "components": [{"type": "Probe", "label": "B", "value": 7, "target": "balloon-with-a-long-name"}]}})";
}  // namespace

// Spoils nearly everything an instance has, ends it and compares the next instance, at the same
// address, with what the template file says.
TEST_F(TemplateReuseTest, AReusedInstanceLivesAsAFreshOne) {
    TemplatePtr t = LoadWithTemplate(kOneObject);
    ASSERT_TRUE(t);
    GameObject* first = engine().Instantiate(t, {1, 2, 0}, Identity());
    ASSERT_NE(first, nullptr);
    Probe* p = first->GetComponent<Probe>();
    EXPECT_EQ(p->target.Get(), first);
    // Id and handle are taken while the first life lasts, to be compared after the same object has
    // begun its second.
    ObjectId oldId = first->Id();
    ObjectHandle oldHandle(first);
    // The old life changes what it can and leaves things running.
    int oldLifeHeard = 0;
    p->value = 99;
    p->label = "Old";
    first->name = "renamed";
    first->tag = "other";
    first->localScale = {3, 3, 3};
    first->SetActive(false);
    first->SetActive(true);
    // From here on five things are left running: two timed calls, a routine, a tween of 3 seconds
    // and a subscription. Two frames are too short for the calls or the tween to finish, so ending
    // them is left to Destroy.
    p->Invoke("Tick", 0.5f);
    p->InvokeRepeating("Ping", 0.5f, 0.5f);
    p->StartCoroutine("Countdown");
    Tweens::Move(first, {5, 5, 0}, 3);
    engine().OnSceneLoaded(*p, [&](const std::string&) { ++oldLifeHeard; });
    Step(2);
    engine().Destroy(first);
    Step();
    // The call appears under Old because the label was changed before the object died.
    EXPECT_TRUE(Called("Old:OnDestroy")) << "the old life ends as any destroyed object's does";

    Mark();
    GameObject* second = engine().Instantiate(t, {0, -3, 0}, Identity());
    ASSERT_EQ(second, first) << "the destroyed instance is reused";
    Probe* q = second->GetComponent<Probe>();
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(calls(), (std::vector<std::string>{"B:Awake", "B:OnEnable"}));
    // Both lives share one address, so the id has to tell them apart. A handle that trusted the
    // address alone would find the new object.
    EXPECT_NE(second->Id(), oldId);
    EXPECT_EQ(oldHandle.Get(), nullptr) << "a handle to the old life finds nothing";
    EXPECT_EQ(engine().FindById(second->Id()), second);
    // The values are read before the next Step, because the first frame would already raise
    // updates above 0.
    struct Expect {
        const char* what;
        bool ok;
    } fresh[] = {
        {"name", second->name == "balloon-with-a-long-name"},
        {"tag", second->tag == "balloon"},
        {"scale", second->localScale == Vec3(1, 1, 1)},
        {"position", second->Position() == Vec3(0, -3, 0)},
        {"active", second->ActiveInHierarchy()},
        {"scene", engine().SceneNameOf(second->SceneId()) == "S"},
        {"field from the file", q->value == 7 && q->label == "B"},
        {"reference to itself", q->target.Get() == second},
        {"state", q->updates == 0 && q->ticks == 0 && q->pings == 0},
    };
    for (const Expect& e : fresh) EXPECT_TRUE(e.ok) << e.what;

    // Four seconds outlast the half-second delays and the tween of 3 seconds, so anything left
    // over from the old life would have shown itself.
    StepSeconds(4);
    EXPECT_EQ(std::count(calls().begin(), calls().end(), "B:Start"), 1);
    EXPECT_GT(q->updates, 0);
    // A leftover call would be recorded under whichever label the probe has when it runs, hence
    // the search under both B and Old.
    for (const char* gone : {"B:Tick", "B:Ping", "Old:Ping", "B:Countdown 2", "Old:Countdown 2"})
        EXPECT_FALSE(Called(gone)) << gone << ": a call of the old life reached the new one";
    EXPECT_EQ(second->Position(), Vec3(0, -3, 0)) << "the old life's tween is gone";
    // This load is here to set off the scene-loaded callbacks; a surviving subscription would
    // raise the counter.
    ASSERT_TRUE(LoadJsonScene("Other", R"({"objects": []})"));
    EXPECT_EQ(oldLifeHeard, 0) << "the old life's subscription is gone";
}

TEST_F(TemplateReuseTest, AnInstanceChangedInItsLifeIsNotReusedAsItIs) {
    struct Case {
        const char* what;
        // Takes the live instance and alters what it is made of, which putting field values back
        // could not undo.
        std::function<void(GameObject*)> change;
    } cases[] = {
        {"a component added", [](GameObject* o) { o->AddComponent<Bare>(); }},
        {"a child added", [this](GameObject* o) { engine().CreateObject("Kid")->SetParent(o); }},
    };
    TemplatePtr t = LoadWithTemplate(kOneObject);
    ASSERT_TRUE(t);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject* first = engine().Instantiate(t, {0, 0, 0}, Identity());
        c.change(first);
        engine().Destroy(first);
        Step();
        // The added child goes with its parent and must not outlive it as a stray object.
        EXPECT_EQ(engine().Find("Kid"), nullptr);
        GameObject* next = engine().Instantiate(t, {0, 0, 0}, Identity());
        // Whether next is the old object or a new one is left open; what counts is that it has the
        // template's single component and no child.
        EXPECT_EQ(next->Components().size(), 1u);
        EXPECT_TRUE(next->Children().empty());
        EXPECT_EQ(next->GetComponent<Probe>()->target.Get(), next);
        // Gives up an unaltered instance, so the next case can begin from a reused one.
        engine().Destroy(next);
        Step();
    }
}

// Root and Hand refer to each other across two levels, so both an upward and a downward reference
// have to be pointed anew at the copy's own objects.
TEST_F(TemplateReuseTest, CopiesOfATreeReferToTheirOwnObjects) {
    TemplatePtr t = LoadWithTemplate(R"({"object": {"name": "Root", "components": [
        {"type": "Probe", "label": "Root", "target": "Root/Arm/Hand"}],
        "children": [{"name": "Arm", "position": [1, 0, 0], "active": false,
                      "children": [{"name": "Hand", "components": [{"type": "Probe", "label": "Hand", "target": "Root"}]}]}]}})");
    ASSERT_TRUE(t);
    GameObject* a = engine().Instantiate(t, {0, 0, 0}, Identity());
    // A first tree is made and given up, so a reference that still led to the earlier instance
    // would show in the second one.
    engine().Destroy(a);
    Step();
    Mark();
    GameObject* b = engine().Instantiate(t, {0, 5, 0}, Identity());
    ASSERT_EQ(b->Children().size(), 1u);
    GameObject* arm = b->Children()[0];
    ASSERT_EQ(arm->Children().size(), 1u);
    GameObject* hand = arm->Children()[0];
    EXPECT_FALSE(arm->IsActiveSelf());
    // An inactive object still follows its parent: (0, 5, 0) plus (1, 0, 0) gives (1, 5, 0).
    EXPECT_EQ(arm->Position(), Vec3(1, 5, 0));
    EXPECT_EQ(b->GetComponent<Probe>()->target.Get(), hand);
    EXPECT_EQ(hand->GetComponent<Probe>()->target.Get(), b);
    EXPECT_EQ(calls(), (std::vector<std::string>{"Root:Awake", "Root:OnEnable"})) << "the inactive arm's hand sleeps";
}

TEST_F(TemplateReuseTest, ATreeMadeAheadLivesAsAFreshInstance) {
    TemplatePtr t = LoadWithTemplate(R"({"object": {"name": "Root", "components": [
        {"type": "Probe", "label": "Root", "target": "Root/Arm/Hand"}],
        "children": [{"name": "Arm", "children": [{"name": "Hand", "components": [
                      {"type": "Probe", "label": "Hand", "target": "Root"}]}]}]}})");
    ASSERT_TRUE(t);
    Mark();
    engine().MakeAhead(t, 1);
    // Count goes by objects and not by trees: Root, Arm and Hand make 3.
    ASSERT_EQ(t->ahead->Count(), 3u);
    EXPECT_TRUE(calls().empty()) << "a copy made ahead is not live";
    EXPECT_EQ(engine().Find("Root"), nullptr);
    // Made between the copy and its going live, so its id shows which of the two moments gives the
    // tree its ids.
    GameObject* before = engine().CreateObject("Made after the copy");

    std::vector<GameObject*> madeAhead;
    // Plain pointers are noted down because Instantiate empties the list; the first is the tree's
    // root.
    for (const auto& o : t->ahead->All()) madeAhead.push_back(o.get());
    GameObject* a = engine().Instantiate(t, {0, 2, 0}, Identity());
    EXPECT_EQ(a, madeAhead[0]) << "the first Instantiate takes the copy";
    EXPECT_TRUE(t->ahead->Empty());
    GameObject* b = engine().Instantiate(t, {0, 4, 0}, Identity());  // none waits: copied as before
    ASSERT_NE(b, a);
    // The taken copy and the freshly made one leave the same trace, a parent's Awake and OnEnable
    // before its child's. Arm has no component and records nothing.
    EXPECT_EQ(calls(), (std::vector<std::string>{"Root:Awake", "Root:OnEnable", "Hand:Awake", "Hand:OnEnable",
                                                 "Root:Awake", "Root:OnEnable", "Hand:Awake", "Hand:OnEnable"}));
    EXPECT_GT(a->Id(), before->Id()) << "ids are given as it goes live: draw order is the order of instantiation";
    for (GameObject* root : {a, b}) {
        ASSERT_EQ(root->Children().size(), 1u);
        ASSERT_EQ(root->Children()[0]->Children().size(), 1u);
        GameObject* hand = root->Children()[0]->Children()[0];
        EXPECT_EQ(root->GetComponent<Probe>()->target.Get(), hand);
        EXPECT_EQ(hand->GetComponent<Probe>()->target.Get(), root);
        // Children need ids of their own that the engine can look up, not just the root.
        for (GameObject* o : {root, root->Children()[0], hand}) EXPECT_EQ(engine().FindById(o->Id()), o);
    }
    EXPECT_EQ(a->Position(), Vec3(0, 2, 0));
    Step();
    // One Start for each of the two Hands; a copy made ahead must not miss its own.
    EXPECT_EQ(std::count(ProbeCalls().begin(), ProbeCalls().end(), "Hand:Start"), 2);

    engine().MakeAhead(t, 1);  // the next announcement makes the next copy; a second waits for none
    engine().MakeAhead(t, 1);
    // Two requests and still the 3 objects of one tree.
    EXPECT_EQ(t->ahead->Count(), 3u);
}

namespace {
// Three objects with two probes that refer to each other. Arm has no components and stands at x 1,
// so an added component or a moved arm is easy to see.
const char* kTree = R"({"object": {"name": "Root", "components": [
    {"type": "Probe", "label": "Root", "value": 3, "target": "Root/Arm/Hand"}],
    "children": [{"name": "Arm", "position": [1, 0, 0], "children": [{"name": "Hand", "components": [
                  {"type": "Probe", "label": "Hand", "target": "Root"}]}]}]}})";
}  // namespace

TEST_F(TemplateReuseTest, AFreedTreeOfTheTemplatesShapeWaitsAsTheNextCopy) {
    TemplatePtr t = LoadWithTemplate(kTree);
    ASSERT_TRUE(t);
    GameObject* a = engine().Instantiate(t, {0, 0, 0}, Identity());
    GameObject* arm = a->Children()[0];
    GameObject* hand = arm->Children()[0];
    ObjectHandle oldHand(hand);
    // The old life changes what a reset must undo, and leaves a call running.
    a->name = "renamed";
    a->GetComponent<Probe>()->value = 99;
    hand->GetComponent<Probe>()->InvokeRepeating("Ping", 0.5f, 0.5f);
    arm->SetActive(false);
    arm->localPosition = {7, 7, 0};
    // Two frames are far less than the half second, so the repeating call is still waiting when
    // the tree is destroyed.
    Step(2);
    engine().Destroy(a);
    Step();
    ASSERT_EQ(t->ahead->Count(), 3u) << "the freed tree waits whole";
    EXPECT_EQ(engine().Find("Root/Arm/Hand"), nullptr) << "a waiting tree is not live";

    Mark();
    GameObject* b = engine().Instantiate(t, {0, 5, 0}, Identity());
    // Address equality shows that the freed tree itself came back; the checks after it show that
    // nothing of its old life did.
    ASSERT_EQ(b, a) << "the next Instantiate takes it";
    ASSERT_EQ(b->Children().size(), 1u);
    ASSERT_EQ(b->Children()[0]->Children().size(), 1u);
    GameObject* newHand = b->Children()[0]->Children()[0];
    EXPECT_EQ(newHand, hand);
    EXPECT_EQ(newHand->Parent()->Parent(), b);
    // Handles to inner objects must go stale too, although newHand sits at the very same address.
    EXPECT_EQ(oldHand.Get(), nullptr) << "a handle to the old life finds nothing";
    EXPECT_EQ(engine().Find("Root/Arm/Hand"), newHand);
    EXPECT_EQ(b->name, "Root");
    EXPECT_EQ(b->GetComponent<Probe>()->value, 3);
    EXPECT_TRUE(b->Children()[0]->IsActiveSelf());
    // The arm was moved to (7, 7, 0) in the old life; (1, 5, 0) needs its local position put back
    // to (1, 0, 0) under the new root.
    EXPECT_EQ(b->Children()[0]->Position(), Vec3(1, 5, 0));
    EXPECT_EQ(b->GetComponent<Probe>()->target.Get(), newHand);
    EXPECT_EQ(newHand->GetComponent<Probe>()->target.Get(), b);
    // Hand wakes only if the arm, switched off in the old life, is active again before the tree
    // goes live.
    EXPECT_EQ(calls(), (std::vector<std::string>{"Root:Awake", "Root:OnEnable", "Hand:Awake", "Hand:OnEnable"}));
    // Four times the old call's delay, so a call left running would have been recorded by now.
    StepSeconds(2);
    EXPECT_EQ(std::count(calls().begin(), calls().end(), "Hand:Start"), 1);
    EXPECT_FALSE(Called("Hand:Ping")) << "the old life's repeating call reached the new one";

    // Two freed at once: one waits, the other is freed (the slot holds one tree).
    GameObject* c = engine().Instantiate(t, {0, 0, 0}, Identity());
    // b took the waiting tree, so c had to be a new copy. Both have the template's shape and now
    // compete for the one place.
    engine().Destroy(b);
    engine().Destroy(c);
    Step();
    EXPECT_EQ(t->ahead->Count(), 3u);
}

TEST_F(TemplateReuseTest, ATreeChangedInShapeIsFreedNotKept) {
    // The changes are made below the root, at Arm or Hand, so a check that looked only at the root
    // would miss them.
    struct Case {
        const char* what;
        std::function<void(GameObject* root)> change;
    } cases[] = {
        {"a component added", [](GameObject* r) { r->Children()[0]->AddComponent<Bare>(); }},
        {"a child added", [this](GameObject* r) { engine().CreateObject("Kid")->SetParent(r->Children()[0]); }},
        {"a child taken out", [](GameObject* r) { r->Children()[0]->Children()[0]->SetParent(nullptr); }},
        {"a child destroyed", [this](GameObject* r) { engine().Destroy(r->Children()[0]->Children()[0]); }},
    };
    TemplatePtr t = LoadWithTemplate(kTree);
    ASSERT_TRUE(t);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject* first = engine().Instantiate(t, {0, 0, 0}, Identity());
        c.change(first);
        // Lets a Destroy made by the change take effect first, so the root is given up with its
        // child already gone.
        Step();
        engine().Destroy(first);
        Step();
        // An altered tree must not wait for reuse, because the next Instantiate would hand out its
        // wrong shape.
        EXPECT_TRUE(t->ahead->Empty());
        GameObject* next = engine().Instantiate(t, {0, 0, 0}, Identity());
        ASSERT_EQ(next->Children().size(), 1u);
        GameObject* arm = next->Children()[0];
        // Arm has no component in the template, so a Bare carried over from the first case would
        // show here.
        EXPECT_TRUE(arm->Components().empty());
        ASSERT_EQ(arm->Children().size(), 1u);
        EXPECT_EQ(next->GetComponent<Probe>()->target.Get(), arm->Children()[0]);
        engine().Destroy(next);
        Step();
        // The unchanged one is kept now: the next case changes a reused tree.
        if (GameObject* loose = engine().Find("Hand")) engine().Destroy(loose);
        // In the third case Hand became a root of its own and outlived the tree. It has to be gone
        // before the next case starts, and this frame removes it.
        Step();
    }
}
