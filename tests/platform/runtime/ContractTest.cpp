// The engine's contract where code can break it: each fault is refused with an error line, or, for the
// rules only a programming error breaks, stops a sanitizer build at once.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <limits>

#include "platform/render/AssetStore.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/GameObject.h"
#include "platform/support/Probe.h"

using namespace eng;

class ContractTest : public ProbeTest {
protected:
    // The stream is a temporary, so the file is flushed and closed before the path is returned and
    // can be loaded at once.
    std::string WriteTemplate(const std::string& name, const std::string& json) {
        std::string path = dataDir + "/" + name + ".json";
        std::ofstream(path) << json;
        return path;
    }
    bool LoggedPart(const std::string& part) const {
        for (auto& l : logs)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
};

TEST_F(ContractTest, FaultsAreRefusedWithAnErrorLine) {
    // The scene's one object, "New", is the sign the checks look for: it is found only if a load
    // really went through.
    engine().AddScene("Fresh", Json::parse(R"({"objects": [{"name": "New"}]})"));
    GameObject* a = engine().CreateObject("A");
    GameObject* b = engine().CreateObject("B");
    GameObject* c = engine().CreateObject("C");
    // A holds B and B holds C, so the parenting cases can try a cycle through a child and through
    // a grandchild.
    b->SetParent(a);
    c->SetParent(b);
    // Its callbacks let a case run code from inside a frame, a scheduled call or the quit.
    Probe* probe = AddProbe(engine().CreateObject("Walker"), "W");
    GameObject* gone = engine().CreateObject("Gone");
    // Taken while the object is alive, and its id is kept as text, since the expected error lines
    // name the object by that id.
    const ObjectHandle goneHandle(gone);
    const std::string goneId = std::to_string(goneHandle.id);
    engine().Destroy(gone);
    // The destroyed object has to be gone before the cases run. A, B, C and Walker are then left,
    // the 4 objects the case with the stale handle counts.
    Step();
    const char* walking = "called while the engine walks its objects (a load, the quit); refused";
    // A notification of a load made now, outside a frame, that tries to load or step on top of it.
    std::function<void()> onLoaded;
    // Registered once for the whole test; it does nothing except while loadNowWith has a callback
    // in place.
    engine().OnSceneLoaded([&](const std::string&) {
        if (onLoaded) onLoaded();
    });
    // Runs the given code from within the notification of a load that itself succeeds. The second
    // argument keeps the objects already there, so probe stays valid afterwards. The callback is
    // cleared so that later loads do not run it again.
    auto loadNowWith = [&](std::function<void()> nested) {
        onLoaded = std::move(nested);
        EXPECT_TRUE(engine().LoadSceneNow("Fresh", true));
        onLoaded = nullptr;
    };
    // The cases share one engine and their order matters. Those that expect no "New", or exactly 4
    // objects, come before the two that use loadNowWith, each of which adds a "New"; the one that
    // shuts the engine down is last.
    struct Case {
        const char* name;
        std::function<void()> fault;
        std::string logged;
        std::function<bool()> unchanged;
    } cases[] = {
        {"a scene loaded now from an update",
         [&] {
             // Starts as true, so the check below also fails if the update never ran and the load
             // was never tried.
             bool loaded = true;
             probe->onUpdate = [&] { loaded = engine().LoadSceneNow("Fresh"); };
             Step();
             // The callback refers to the local above, so it must be cleared before this function
             // returns.
             probe->onUpdate = nullptr;
             EXPECT_FALSE(loaded);
         },
         "error: LoadSceneNow(\"Fresh\") called during a frame; refused (LoadScene loads it next frame)",
         [&] { return engine().Find("New") == nullptr && engine().Find("Walker") != nullptr; }},
        {"a scene loaded now from a scheduled call",
         [&] {
             probe->onTick = [&] { engine().LoadSceneNow("Fresh"); };
             // With no delay the call comes due in the next step; the tick count of 1 then proves
             // that it ran, and ran once, despite the refused load.
             probe->Invoke("Tick", 0);
             Step();
             probe->onTick = nullptr;
         },
         "error: LoadSceneNow(\"Fresh\") called during a frame; refused (LoadScene loads it next frame)",
         [&] { return engine().Find("New") == nullptr && probe->ticks == 1; }},
        {"a frame stepped from inside a frame",
         [&] {
             // Starting from n, the outer frame counts and the refused inner one does not, so the
             // count ends at n + 1 and not n + 2.
             long long before = engine().FrameCount();
             probe->onUpdate = [&] { engine().Step(0.01f); };
             Step();
             probe->onUpdate = nullptr;
             EXPECT_EQ(engine().FrameCount(), before + 1);
         },
         "error: Step called from inside a frame; refused", [] { return true; }},
        {"an object made its own parent", [&] { a->SetParent(a); },
         "error: \"A\" cannot be made a child of itself; refused", [&] { return a->Parent() == nullptr; }},
        {"an object made the child of its child", [&] { a->SetParent(b); },
         "error: \"A\" cannot be made a child of its own descendant \"B\"; refused",
         [&] { return a->Parent() == nullptr && b->Parent() == a; }},
        {"an object made the child of its grandchild", [&] { a->SetParent(c, false); },
         "error: \"A\" cannot be made a child of its own descendant \"C\"; refused",
         [&] { return a->Parent() == nullptr && c->Parent() == b && a->Children().size() == 1; }},
        {"an argument out of an int's range", [&] { engine().SendMessage(&probe->GetGameObject(), "SetValue", 1e10f); },
         "error: message SetValue to Probe on \"Walker\" has an argument of the wrong kind; ignored",
         [&] { return probe->value == 0; }},
        {"an argument that is not a number",
         [&] { engine().SendMessage(&probe->GetGameObject(), "SetValue", std::numeric_limits<float>::quiet_NaN()); },
         "error: message SetValue to Probe on \"Walker\" has an argument of the wrong kind; ignored",
         [&] { return probe->value == 0; }},
        {"a handle kept past its object's end, destroyed", [&] { engine().Destroy(goneHandle); },
         "error: Destroy of object " + goneId + ", which is gone; refused",
         [&] { return engine().Find("Walker") != nullptr && engine().Objects().size() == 4; }},
        {"a message through a handle kept past its object's end",
         [&] { EXPECT_EQ(engine().SendMessage(goneHandle, "Ping"), 0); },
         "error: message Ping to object " + goneId + ", which is gone; refused", [&] { return probe->pings == 0; }},
        {"a scene loaded now while a load now tells of its scene",
         [&] { loadNowWith([&] { EXPECT_FALSE(engine().LoadSceneNow("Fresh")); }); },
         std::string("error: LoadSceneNow(\"Fresh\") ") + walking + " (LoadScene loads it next frame)",
         // The outer load stands, on top of what was there; the inner one would have freed it under the walk.
         [&] { return engine().Find("New") != nullptr && engine().Find("Walker") != nullptr; }},
        {"a frame stepped while a load now tells of its scene",
         [&] {
             // The load runs outside a frame, unlike the case of a step within a step, so a
             // refused step must leave the count exactly as it was.
             long long before = engine().FrameCount();
             loadNowWith([&] { engine().Step(0.01f); });
             EXPECT_EQ(engine().FrameCount(), before);
         },
         std::string("error: Step ") + walking, [&] { return engine().Find("Walker") != nullptr; }},
        {"a scene loaded now from the app's quit",
         [&] {
             probe->onQuit = [&] { EXPECT_FALSE(engine().LoadSceneNow("Fresh")); };
             // The quit callback runs inside this call. The objects outlive it: Walker is still
             // found, and the lines after the loop go on using the same engine.
             engine().Shutdown();
             probe->onQuit = nullptr;
         },
         std::string("error: LoadSceneNow(\"Fresh\") ") + walking + " (LoadScene loads it next frame)",
         [&] { return engine().Find("Walker") != nullptr; }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // Emptied for each case, so an error line left by an earlier one cannot satisfy the check.
        logs.clear();
        k.fault();
        // A mismatch prints the first line that was logged, to show what the engine said instead.
        EXPECT_TRUE(Logged(k.logged)) << (logs.empty() ? std::string("nothing logged") : logs.front());
        EXPECT_TRUE(k.unchanged());
    }
    // An empty handle is no object: nothing to refuse.
    logs.clear();
    engine().Destroy(ObjectHandle());
    EXPECT_EQ(engine().SendMessage(ObjectHandle(), "Ping"), 0);
    EXPECT_TRUE(logs.empty());
    // What a frame may do instead: a load asked for now takes effect at the start of the next frame.
    for (auto& o : engine().Objects())
        if (o->name == "New") engine().Destroy(o.get());
    // Each of the two loads made through loadNowWith left a "New" behind. This frame completes
    // their removal, so one found later can only come from the load asked for below.
    Step();
    ASSERT_EQ(engine().Find("New"), nullptr);
    probe->onUpdate = [&] { engine().LoadScene("Fresh"); };
    // The first frame runs the update that asks for the load and the second carries it out at its
    // start; a single step would not yet show "New". The probe is not touched after this.
    Step(2);
    EXPECT_NE(engine().Find("New"), nullptr);
}

TEST_F(ContractTest, ATemplateThatPlacesItselfIsALoadErrorNamingTheChain) {
    // The paths are fixed before the files are written because First and Second name each other.
    std::string self = dataDir + "/Self.json", first = dataDir + "/First.json", second = dataDir + "/Second.json";
    WriteTemplate("Self", R"({"object": {"name": "S", "children": [{"template": ")" + self + R"("}]}})");
    WriteTemplate("First", R"({"object": {"name": "F", "children": [{"template": ")" + second + R"("}]}})");
    // The way back to First sits one level further down, under "Deeper", so looking only at a
    // template's direct children would miss the loop.
    WriteTemplate("Second", R"({"object": {"name": "G", "children": [{"name": "Deeper", "children": [{"template": ")" +
                                first + R"("}]}]}})");
    std::string root = dataDir + "/Root.json";
    // Here the template is the object itself and not one of its children, a second place where a
    // loop can close.
    WriteTemplate("Root", R"({"object": {"template": ")" + root + R"("}})");
    struct Case {
        const char* name;
        std::string placed;
        // The chain starts at the template the scene places and ends where that one comes up
        // again, so the same pair reads First, Second, First or Second, First, Second depending on
        // the entry.
        std::string chain;
    } cases[] = {
        {"directly", self, self + " places itself: " + self + " -> " + self},
        {"as its own root", root, root + " places itself: " + root + " -> " + root},
        {"through another", first, first + " places itself: " + first + " -> " + second + " -> " + first},
        {"through another, entered from it", second,
         second + " places itself: " + second + " -> " + first + " -> " + second},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Dropping what earlier cases loaded makes each case read its templates afresh, so its
        // chain does not depend on the case before it.
        engine().ForgetTemplates();
        logs.clear();
        EXPECT_FALSE(LoadJsonScene("Loop", R"({"objects": [{"template": ")" + c.placed + R"("}]})"));
        ASSERT_FALSE(logs.empty());
        // One line, the last logged, has to carry both the scene's name and the chain.
        EXPECT_NE(logs.back().find("scene \"Loop\" did not load"), std::string::npos) << logs.back();
        EXPECT_NE(logs.back().find(c.chain), std::string::npos) << logs.back();
        // A failed load leaves nothing half built behind.
        EXPECT_TRUE(engine().Objects().empty());
    }
    // A template that only names itself in a field (a spawner of its own kind) is no loop.
    std::string spawner =
        WriteTemplate("Spawner", R"({"object": {"name": "Sp", "components": [{"type": "Probe", "templ": ")" + dataDir +
                                     R"(/Spawner.json"}]}})");
    // The same template placed twice side by side is no loop either: only one that recurs within
    // its own chain is refused. The two placements give the 2 objects counted below.
    EXPECT_TRUE(LoadJsonScene(
        "Fine", R"({"objects": [{"template": ")" + spawner + R"("}, {"template": ")" + spawner + R"("}]})"));
    EXPECT_EQ(engine().Objects().size(), 2u);
}

// The rules that only a programming error breaks stop a sanitizer build; a release build carries on.
TEST(ContractDeathTest, OneEngineAtATimeAndInstanceOnlyWhileOneExists) {
#ifndef SKYPOP_CONTRACT_CHECKS
    GTEST_SKIP() << "contract checks are on in the sanitizer build";
#else
#ifdef SKYPOP_TEST_EMULATOR
    // A thread-safe death test starts the test program again, which only the emulator can run: the kernel
    // refuses it. Forking alone is sound here, as no engine (and so none of its threads) exists yet.
    GTEST_FLAG_SET(death_test_style, "fast");
#else
    GTEST_FLAG_SET(death_test_style, "threadsafe");
#endif
    // The expected text is a regular expression matched against the error output, so the
    // parentheses are escaped. This has to run while no engine exists.
    EXPECT_DEATH(Engine::Instance(), "engine contract broken: Engine::Instance\\(\\) with no engine");
    // Both engines are made in the death test's child process, so none is left in this one for the
    // checks that follow.
    EXPECT_DEATH(
        {
            Engine first;
            Engine second;
        },
        "engine contract broken: one engine at a time");
    {
        // The allowed case: a single engine is the one Instance returns, and leaving this scope
        // ends it, so that Exists is false again.
        Engine one;
        EXPECT_EQ(&Engine::Instance(), &one);
    }
    EXPECT_FALSE(Engine::Exists());
#endif
}
