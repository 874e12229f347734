/*
 * Checks the engine core through small scenes that are stepped frame by frame: component life
 * cycle, deferred destruction, prefabs and scenes, asset paths, scheduling, messages, random
 * numbers and transforms. Probe components write their hooks into an event list that the CoreTest
 * fixture owns, and the tests compare that list and the probes' counters after a chosen number of
 * frames. Killer and Switcher act from inside a frame, where the order of updates matters.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/PropReader.h"
#include "engine/core/Scene.h"
#include "engine/res/Resources.h"
#include "tests/support/TestEngine.h"

using namespace engine;
using testing_support::TempDir;
using testing_support::TestEngine;

namespace {

// Points at the running fixture's list and is null outside CoreTest, where notes are dropped.
std::vector<std::string>* g_events = nullptr;
void Note(const std::string& s) {
    if (g_events) g_events->push_back(s);
}

// Records its hooks as "tag:Hook" and messages as "tag:name(argument)". The tag is read when the
// hook runs, so a tag set after Awake does not change the Awake entry. FixedUpdate is only counted
// and leaves no event.
class Probe : public Component {
    ENGINE_COMPONENT(Probe)
public:
    std::string tag = "p";
    int updates = 0, fixed = 0;
    Ref<Node> target;
    void Awake() override { Note(tag + ":Awake"); }
    void OnEnable() override { Note(tag + ":OnEnable"); }
    void Start() override { Note(tag + ":Start"); }
    void Update() override {
        ++updates;
        Note(tag + ":Update");
    }
    void FixedUpdate() override { ++fixed; }
    void OnDisable() override { Note(tag + ":OnDisable"); }
    void OnDestroy() override { Note(tag + ":OnDestroy"); }
    bool OnMessage(const std::string& m, const std::string& a) override {
        Note(tag + ":" + m + "(" + a + ")");
        return true;
    }
    void Deserialize(PropReader& r) override {
        r.Read("tag", tag);
        r.Read("target", target);
    }
};

// Destroys another node during its Update.
class Killer : public Component {
    ENGINE_COMPONENT(Killer)
public:
    Node* victim = nullptr;
    void Update() override {
        if (victim) Engine::Current()->Destroy(victim);
        // Cleared so that the victim is destroyed once; a later frame would otherwise use a
        // pointer to a freed node.
        victim = nullptr;
    }
};

// Switches another component's per-frame updates during its own Update.
class Switcher : public Component {
    ENGINE_COMPONENT(Switcher)
public:
    Component* other = nullptr;
    bool on = true;
    void Update() override {
        if (other) other->SetUpdating(on);
        other = nullptr;
    }
};

struct CoreTest : ::testing::Test {
    std::vector<std::string> events;
    void SetUp() override { g_events = &events; }
    // Runs after the test body's locals are gone, so hooks called while the engine shuts down
    // still reach a live list.
    void TearDown() override { g_events = nullptr; }
};

}  // namespace

TEST_F(CoreTest, LifecycleOrderAndInactiveNodes) {
    TestEngine t;
    Node* n = t->CreateNode("a");
    auto* p = n->AddComponent<Probe>();
    EXPECT_EQ(events, (std::vector<std::string>{"p:Awake", "p:OnEnable"}));
    t.Step(1, 0.02f);
    // Awake and OnEnable ran inside AddComponent, while Start waited for the first frame and so
    // comes third.
    EXPECT_EQ(events.at(2), "p:Start");
    EXPECT_EQ(p->updates, 1);
    EXPECT_EQ(p->fixed, 1);

    // An inactive node gets nothing; its first activation runs Awake then Start.
    Node* off = t->CreateNode("off");
    // Switched off before the component is added, which holds Awake back and leaves time to set
    // the tag to "q".
    off->SetActive(false);
    auto* q = off->AddComponent<Probe>();
    q->tag = "q";
    events.clear();
    t.Step(3, 0.02f);
    EXPECT_EQ(q->updates, 0);
    EXPECT_EQ(std::count(events.begin(), events.end(), "q:Awake"), 0);
    off->SetActive(true);
    t.Step(1, 0.02f);
    EXPECT_EQ(q->updates, 1);
    // Gives an event's index, or the list's size when it is absent, so a missing "q:Awake" could
    // not come out less than "q:Start".
    auto pos = [&](const std::string& s) { return std::find(events.begin(), events.end(), s) - events.begin(); };
    EXPECT_LT(pos("q:Awake"), pos("q:Start"));

    off->SetActive(false);
    // No frame is stepped in between: OnDisable has to run within SetActive itself.
    EXPECT_EQ(events.back(), "q:OnDisable");
}

TEST_F(CoreTest, DestroyIsDeferredAndStopsCallsAtOnce) {
    TestEngine t;
    Node* killerNode = t->CreateNode("killer");
    auto* killer = killerNode->AddComponent<Killer>();
    Node* victim = t->CreateNode("victim");
    auto* probe = victim->AddComponent<Probe>();
    t.Step(1);
    ASSERT_EQ(probe->updates, 1);
    // victim and probe dangle once the next frame ends, so from there on only these handles and
    // the event list may be used.
    Ref<Node> handle(victim);
    Ref<Probe> probeHandle(probe);
    killer->victim = victim;  // killer updates before the victim in creation order
    events.clear();
    t.Step(1);
    EXPECT_EQ(std::count(events.begin(), events.end(), "p:Update"), 0) << "a destroyed node must get no further calls";
    EXPECT_FALSE(handle) << "freed at the end of the frame";
    EXPECT_FALSE(probeHandle);
    EXPECT_NE(std::find(events.begin(), events.end(), "p:OnDestroy"), events.end());
}

TEST_F(CoreTest, DestroyWithDelayKeepsRunningUntilDue) {
    TestEngine t;
    Node* n = t->CreateNode("n");
    auto* p = n->AddComponent<Probe>();
    Ref<Node> h(n);
    t->Destroy(n, 0.5f);
    // Four frames make 0.4 s, short of the 0.5 s delay, so the node still gets all its updates;
    // the fifth frame reaches it.
    t.Step(4, 0.1f);
    EXPECT_TRUE(h);
    EXPECT_EQ(p->updates, 4);
    t.Step(1, 0.1f);
    EXPECT_FALSE(h);
}

TEST_F(CoreTest, PrefabInstancesWithReferencesAndNesting) {
    TempDir assets;
    assets.Write("Prefabs/Inner.json",
                 R"({"name": "Inner", "components": [{"type": "Probe", "tag": "inner", "target": "@Leaf"}],
        "children": [{"name": "Leaf"}]})");
    assets.Write("Prefabs/Box.json", R"({"name": "Box", "position": [1, 2, 0],
        "components": [{"type": "Probe", "tag": "box", "target": "@Panel/Button"}],
        "children": [{"name": "Panel", "children": [{"name": "Button", "components": [{"type": "Probe", "tag": "btn"}]}]},
                     {"prefab": "Prefabs/Inner", "name": "Nested", "position": [5, 0, 0]}]})");
    TestEngine t(assets.path().string());
    // The type name has to be known before Instantiate, or the prefab fails as having an unknown
    // component type.
    t->registry().Register<Probe>();
    Node* parent = t->CreateNode("parent");
    parent->SetLocalPosition({10, 0, 0});
    Node* box = t->Instantiate("Prefabs/Box", parent);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->name, "Box(Clone)");
    // The prefab's own (1, 2, 0) is taken as local to the parent at x = 10, which gives (11, 2,
    // 0).
    EXPECT_EQ(box->position(), Vec3(11, 2, 0));
    auto* p = box->GetComponent<Probe>();
    ASSERT_TRUE(p->target);
    EXPECT_EQ(p->target.get(), box->Find("Panel/Button"));
    Node* nested = box->FindChild("Nested");
    ASSERT_NE(nested, nullptr);
    // The inner prefab's "@Leaf" is found within its own instance, although that instance is
    // renamed and nested in another prefab.
    EXPECT_EQ(nested->GetComponent<Probe>()->target.get(), nested->FindChild("Leaf"));
    // Awake of every component ran after references were resolved.
    EXPECT_EQ(std::count(events.begin(), events.end(), "btn:Awake"), 1);

    // Instantiating in world space keeps the prefab's own placement.
    Node* world = t->Instantiate("Prefabs/Box", parent, true);
    EXPECT_EQ(world->position(), Vec3(1, 2, 0));
}

TEST_F(CoreTest, BrokenPrefabsFailWithTheFileNamed) {
    TempDir assets;
    assets.Write("Prefabs/Unknown.json", R"({"name": "U", "components": [{"type": "NoSuchThing"}]})");
    assets.Write("Prefabs/Dangling.json", R"({"name": "D", "components": [{"type": "Probe", "target": "@Missing"}]})");
    assets.Write("Prefabs/Garbage.json", "{ not json");
    TestEngine t(assets.path().string());
    t->registry().Register<Probe>();
    // The four cases fail at different stages: component type, reference, JSON syntax and missing
    // file. Each must return null and log its own fragment.
    struct Case {
        const char* path;
        const char* fragment;
    } cases[] = {{"Prefabs/Unknown", "Prefabs/Unknown.json: U: unknown component type NoSuchThing"},
                 {"Prefabs/Dangling", "Prefabs/Dangling.json: D/Probe.target: dangling reference @Missing"},
                 {"Prefabs/Garbage", "Prefabs/Garbage"},
                 {"Prefabs/Absent", "Prefab not found"}};
    for (auto& c : cases) {
        Log::ClearRecent();
        EXPECT_EQ(t->Instantiate(c.path), nullptr) << c.path;
        EXPECT_TRUE(Log::RecentContains(c.fragment)) << c.path;
    }
    // Nothing half-built is left behind.
    EXPECT_EQ(t->scenes().active()->root()->childCount(), 0u);
}

TEST(Resources, PathsLeavingTheAssetsFolderAreRefused) {
    TempDir assets;
    assets.Write("Json/a.json", "{}");
    TempDir outside;
    outside.Write("secret.json", "{}");
    Resources res(assets.path());
    // The list covers climbing out directly or through a real folder, absolute and drive paths, a
    // backslash, an empty path, and "./Json/a", which is refused although "Json/a" loads.
    for (std::string bad : {"../secret", "/etc/passwd", "Json\\a", "Json/../../secret", "", "./Json/a", "C:/x"}) {
        Log::ClearRecent();
        EXPECT_FALSE(res.LoadText(bad)) << bad;
        // The empty path must fail as well, but no log line is asked of it.
        if (!bad.empty()) {
            EXPECT_TRUE(Log::RecentContains("Refused")) << bad;
        }
    }
    EXPECT_TRUE(res.LoadText("Json/a"));
    // Listed names come without the extension, in the form LoadText accepts.
    EXPECT_EQ(res.ListFolder("Json", {".json"}), std::vector<std::string>{"Json/a"});
}

TEST_F(CoreTest, SceneSwitchKeepsSurvivors) {
    TempDir assets;
    assets.Write(
        "Scenes/One.json",
        R"({"name": "One", "nodes": [{"name": "A", "components": [{"type": "Probe", "tag": "a", "target": "@B/Child"}]},
        {"name": "B", "children": [{"name": "Child"}]}]})");
    assets.Write("Scenes/Two.json", R"({"name": "Two", "nodes": [{"name": "C"}]})");
    TestEngine t(assets.path().string());
    t->registry().Register<Probe>();
    ASSERT_TRUE(t->scenes().LoadSceneNow("One"));
    Node* a = t->FindNode("A");
    ASSERT_NE(a, nullptr);
    // B is a sibling of A, so "@B/Child" is looked up from the top of the scene and not from the
    // node holding the reference.
    EXPECT_EQ(a->GetComponent<Probe>()->target.get(), t->FindNode("Child"));
    Node* keep = t->CreateNode("Keeper");
    keep->MarkDontDestroyOnLoad();
    Ref<Node> ha(a), hk(keep);

    t->scenes().LoadSceneAsync("Two");
    // The old scene must last through this frame; the next one makes the switch, which frees A but
    // spares the marked Keeper.
    t.Step(1);
    EXPECT_TRUE(ha) << "a background load is ready by a later frame";
    t.Step(1);
    EXPECT_FALSE(ha);
    EXPECT_TRUE(hk);
    EXPECT_EQ(t->scenes().activeName(), "Two");
    EXPECT_NE(t->FindNode("C"), nullptr);
    EXPECT_EQ(t->FindNode("Keeper"), keep);
    // A scene that does not exist is reported by the return value.
    EXPECT_FALSE(t->scenes().LoadSceneNow("Nope"));
}

TEST_F(CoreTest, SchedulerRunsByFrameTimeAndSkipsDeadOwners) {
    TestEngine t;
    int fired = 0, orphan = 0, next = 0;
    Node* owner = t->CreateNode("owner");
    t->scheduler().Invoke(0.5f, [&] { ++fired; });
    t->scheduler().Invoke(
        0.3f, [&] { ++orphan; }, owner);
    t->scheduler().NextFrame([&] { ++next; });
    // The owner goes before its 0.3 s call is due. That time passes during the steps below, yet
    // orphan must stay 0.
    t->Destroy(owner);
    t.Step(1, 0.1f);
    EXPECT_EQ(next, 1);
    // Together with the first frame this makes 0.4 s, so the 0.5 s call is due only on the
    // following step. The five frames after that show it does not repeat.
    t.Step(3, 0.1f);
    EXPECT_EQ(fired, 0);
    t.Step(1, 0.1f);
    EXPECT_EQ(fired, 1);
    t.Step(5, 0.1f);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(orphan, 0);
}

TEST(RandomSource, SameSeedSameDrawsAndInclusiveBounds) {
    // Both sources must be drawn from in the same order, Int then Float, or their sequences would
    // drift apart.
    RandomSource a(42), b(42);
    bool lo = false, hi = false;
    for (int i = 0; i < 2000; ++i) {
        int x = a.Int(1, 4);
        EXPECT_EQ(x, b.Int(1, 4));
        ASSERT_GE(x, 1);
        ASSERT_LE(x, 4);
        // Over the loop these note whether both ends of the range were drawn, which the bounds
        // checks alone cannot show.
        lo |= x == 1;
        hi |= x == 4;
        float f = a.Float(-1, 1);
        EXPECT_EQ(f, b.Float(-1, 1));
        ASSERT_GE(f, -1);
        ASSERT_LE(f, 1);
    }
    EXPECT_TRUE(lo && hi);
    EXPECT_EQ(RandomSource(3).Int(7, 7), 7);
}

TEST_F(CoreTest, MessagesArriveAtTheNextFrame) {
    TestEngine t;
    Node* n = t->CreateNode("AndroidCall");
    n->AddComponent<Probe>()->tag = "ac";
    n->MarkDontDestroyOnLoad();
    t->SendMessage("AndroidCall", "Callback", "2_ok");
    // SendMessage only queues the message, so nothing has arrived before the next frame.
    EXPECT_EQ(std::count(events.begin(), events.end(), "ac:Callback(2_ok)"), 0);
    t.Step(1);
    EXPECT_EQ(std::count(events.begin(), events.end(), "ac:Callback(2_ok)"), 1);
}

TEST(NodeTransform, WorldAndLocalRoundTrip) {
    TestEngine t;
    Node* p = t->CreateNode("p");
    p->SetLocalPosition({2, 3, 0});
    p->SetLocalEulerAngles({0, 0, 90});
    p->SetLocalScale({2, 2, 1});
    Node* c = p->AddChild("c");
    c->SetLocalPosition({1, 0, 0});
    // The child's (1, 0) is doubled to (2, 0), turned 90 degrees to (0, 2) and moved by (2, 3),
    // which gives (2, 5).
    Vec3 w = c->position();
    EXPECT_NEAR(w.x, 2, 1e-5);
    EXPECT_NEAR(w.y, 5, 1e-5);
    // The setter has to undo the parent's move, turn and scale: world (0, 0) becomes local (-1.5,
    // 1).
    c->SetPosition({0, 0, 0});
    EXPECT_NEAR(c->position().x, 0, 1e-5);
    EXPECT_NEAR(c->position().y, 0, 1e-5);
    // Reparenting keeps the world placement.
    c->SetParent(nullptr, true);
    EXPECT_EQ(c->parent(), nullptr);
    EXPECT_NEAR(c->position().x, 0, 1e-5);
    // The child showed at twice its size because of its parent, so once detached it must carry
    // that scale of 2 itself.
    EXPECT_NEAR(c->lossyScale().x, 2, 1e-5);
    EXPECT_EQ(p->FindDeep("c"), nullptr);
}

TEST_F(CoreTest, ComponentsCanStartDisabledInAPrefab) {
    TempDir assets;
    assets.Write("Prefabs/Off.json",
                 R"({"name": "Off", "components": [{"type": "Probe", "tag": "off", "enabled": false}]})");
    TestEngine t(assets.path().string());
    t->registry().Register<Probe>();
    Node* n = t->Instantiate("Prefabs/Off");
    ASSERT_NE(n, nullptr);
    auto* p = n->GetComponent<Probe>();
    t.Step(2);
    EXPECT_EQ(p->updates, 0);
    // A disabled component on an active node is still awakened; OnEnable and Update are what wait
    // for SetEnabled.
    EXPECT_EQ(std::count(events.begin(), events.end(), "off:Awake"), 1);
    EXPECT_EQ(std::count(events.begin(), events.end(), "off:OnEnable"), 0);
    p->SetEnabled(true);
    t.Step(1);
    EXPECT_EQ(p->updates, 1);
}

TEST_F(CoreTest, ComponentsLeaveAndRejoinTheUpdateList) {
    TestEngine t;
    auto* sw = t->CreateNode("switcher")->AddComponent<Switcher>();  // updates first
    auto* p = t->CreateNode("p")->AddComponent<Probe>();
    t.Step(1, 0.02f);
    ASSERT_EQ(p->updates, 1);

    p->SetUpdating(false);
    t.Step(3, 0.02f);
    EXPECT_EQ(p->updates, 1);
    // One fixed step from the first frame and three from these, at 0.02 s each.
    EXPECT_EQ(p->fixed, 4) << "other hooks keep coming";

    // Woken by a component earlier in the frame: it runs in that frame, once.
    sw->other = p;
    t.Step(1, 0.02f);
    EXPECT_EQ(p->updates, 2);
    t.Step(1, 0.02f);
    EXPECT_EQ(p->updates, 3);

    // Sent away earlier in the frame: it misses that frame.
    sw->other = p;
    sw->on = false;
    t.Step(1, 0.02f);
    EXPECT_EQ(p->updates, 3);

    // Off and on again before the frame ends: still exactly one Update a frame.
    p->SetUpdating(true);
    p->SetUpdating(false);
    p->SetUpdating(true);
    // Two frames take the count from 3 to 5; being listed twice after the toggling would give
    // more.
    t.Step(2, 0.02f);
    EXPECT_EQ(p->updates, 5);
    p->SetUpdating(false);
    // A whole frame passes with updates off and adds nothing. The doubled switch-on after it must
    // still yield one Update a frame, 5 + 2 = 7.
    t.Step(1, 0.02f);
    p->SetUpdating(true);
    p->SetUpdating(true);
    t.Step(2, 0.02f);
    EXPECT_EQ(p->updates, 7);
}
