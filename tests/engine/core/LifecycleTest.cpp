/*
 * Runs small worlds one frame at a time through a HeadlessDriver and checks which hooks their
 * components receive, in what order and in which frame. Recorder and some smaller components
 * append to the shared g_Calls, so a test sets up its objects, usually clears the list, steps, and
 * compares the rest with an exact sequence. Other tests watch Ref handles, which turn false when
 * their target is destroyed, to find the moment of destruction. Look-ups, heap use, fixed-step
 * timing, scene reloads and the active state in a hierarchy are covered too, by changing the world
 * and asking it again.
 */
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/headless/HeadlessDriver.h"
#include "tests/support/HeapCounter.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
std::vector<std::string> g_Calls;

// Records every hook it receives, prefixed with its label.
class Recorder : public Behaviour
{
public:
    // Still the default when Awake and OnEnable run on an active object, because the caller sets
    // the label after AddComponent returns.
    std::string label = "r";
    Template spawnOnFirstUpdate;

protected:
    void Awake() override { g_Calls.push_back(label + ":Awake"); }
    void OnEnable() override { g_Calls.push_back(label + ":OnEnable"); }
    void Start() override { g_Calls.push_back(label + ":Start"); }
    void FixedUpdate() override { g_Calls.push_back(label + ":FixedUpdate"); }
    void Update() override
    {
        g_Calls.push_back(label + ":Update");
        if (spawnOnFirstUpdate)
        {
            // The copy's Awake and OnEnable run inside this call, so they are recorded before the
            // Instantiated entry.
            World::Active()->Instantiate(spawnOnFirstUpdate);
            g_Calls.push_back(label + ":Instantiated");
            // Emptied so that later frames do not spawn again; an empty Template tests false.
            spawnOnFirstUpdate = {};
        }
    }
    void LateUpdate() override { g_Calls.push_back(label + ":LateUpdate"); }
    void OnDisable() override { g_Calls.push_back(label + ":OnDisable"); }
    void OnDestroy() override { g_Calls.push_back(label + ":OnDestroy"); }
};

Template RecorderTemplate(const std::string& _Label)
{
    // Captures the label by value, since the template can be run after the caller's string is
    // gone. Unlike with a direct AddComponent, the label is set before Awake, which waits until
    // the builder has returned.
    return Template("Rec_" + _Label, [_Label](World& _World) -> GameObject& {
        GameObject& go = _World.CreateGameObject("x");
        go.AddComponent<Recorder>().label = _Label;
        return go;
    });
}

class LifecycleTest : public ::testing::Test
{
protected:
    void SetUp() override { g_Calls.clear(); }
    // 0.02 s frames: exactly one fixed step a frame.
    HeadlessDriver driver{1, 0.02f};
};
} // namespace

TEST_F(LifecycleTest, HooksRunInFrameOrder)
{
    GameObject& go = driver.world().CreateGameObject("a");
    go.AddComponent<Recorder>().label = "a"; // Awake ran inside AddComponent, before the label was set
    EXPECT_EQ(g_Calls, (std::vector<std::string>{"r:Awake", "r:OnEnable"}));
    g_Calls.clear();
    driver.Step();
    EXPECT_EQ(g_Calls, (std::vector<std::string>{"a:Start", "a:FixedUpdate", "a:Update", "a:LateUpdate"}));
}

TEST_F(LifecycleTest, InstantiateMidFrameAwakesAtOnceAndStartsNextFrame)
{
    GameObject& go = driver.world().CreateGameObject("a");
    go.AddComponent<Recorder>().label = "a";
    go.GetComponent<Recorder>()->spawnOnFirstUpdate = RecorderTemplate("b");
    driver.Step();
    g_Calls.clear();
    // The spawn already happened in frame 1; frame 2 runs b's Start before any of its updates.
    driver.Step();
    // Hooks run pass by pass over the objects, not object by object, and inside a pass a precedes
    // b because it was created first.
    const std::vector<std::string> expected{"b:Start", "a:FixedUpdate", "b:FixedUpdate", "a:Update",
                                            "b:Update", "a:LateUpdate", "b:LateUpdate"};
    EXPECT_EQ(g_Calls, expected);
}

TEST_F(LifecycleTest, SpawnInUpdateAwakesInsideInstantiate)
{
    GameObject& go = driver.world().CreateGameObject("a");
    go.AddComponent<Recorder>().label = "a";
    go.GetComponent<Recorder>()->spawnOnFirstUpdate = RecorderTemplate("b");
    g_Calls.clear();
    driver.Step();
    // b is awake from the moment it is made but gets no LateUpdate in this frame, even though that
    // pass comes after its creation.
    const std::vector<std::string> expected{"a:Start",      "a:FixedUpdate", "a:Update",     "b:Awake",
                                            "b:OnEnable",   "a:Instantiated", "a:LateUpdate"};
    EXPECT_EQ(g_Calls, expected);
}

TEST_F(LifecycleTest, TemplateAwakesAfterTheWholeHierarchyIsBuilt)
{
    int childrenSeenInAwake = -1;
    struct Probe : Behaviour
    {
        int* seen = nullptr;
        // seen is null until the builder sets it, so an Awake run inside AddComponent would write
        // through a null pointer here.
        void Awake() override { *seen = transform().childCount(); }
    };
    const Template tmpl("Parent", [&](World& _World) -> GameObject& {
        GameObject& root = _World.CreateGameObject("root");
        root.AddComponent<Probe>().seen = &childrenSeenInAwake;
        _World.CreateGameObject("child", &root.transform());
        return root;
    });
    GameObject* copy = driver.world().Instantiate(tmpl, {1, 2, 3}, Quaternion::identity());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->name(), "Parent");
    EXPECT_EQ(childrenSeenInAwake, 1);
    EXPECT_EQ(copy->transform().position(), Vector3(1, 2, 3));
}

TEST_F(LifecycleTest, InactiveObjectAwakesWhenFirstActivated)
{
    GameObject& go = driver.world().CreateGameObject("a");
    // Switched off before the component is added, so Awake has to wait and then already sees the
    // label a.
    go.SetActive(false);
    go.AddComponent<Recorder>().label = "a";
    driver.Step();
    EXPECT_TRUE(g_Calls.empty());
    go.SetActive(true);
    EXPECT_EQ(g_Calls, (std::vector<std::string>{"a:Awake", "a:OnEnable"}));
    go.SetActive(false);
    EXPECT_EQ(g_Calls.back(), "a:OnDisable");
}

TEST_F(LifecycleTest, DisabledBehaviourGetsNoUpdatesAndStartsWhenEnabled)
{
    GameObject& go = driver.world().CreateGameObject("a");
    Recorder& r = go.AddComponent<Recorder>();
    r.label = "a";
    // Awake and OnEnable have already run by now; Start has not, as no frame has been stepped.
    r.SetEnabled(false);
    g_Calls.clear();
    driver.Step();
    EXPECT_TRUE(g_Calls.empty());
    r.SetEnabled(true);
    driver.Step();
    // The Start missed while disabled comes after OnEnable, ahead of any update.
    EXPECT_EQ(g_Calls.front(), "a:OnEnable");
    EXPECT_EQ(g_Calls[1], "a:Start");
}

TEST_F(LifecycleTest, DestroyIsDeferredToTheEndOfTheFrameAndEmptiesHandles)
{
    GameObject& go = driver.world().CreateGameObject("a");
    Recorder& r = go.AddComponent<Recorder>();
    GameObject& child = driver.world().CreateGameObject("child", &go.transform());
    Ref<GameObject> goRef(go);
    Ref<Recorder> recRef(r);
    Ref<GameObject> childRef(child);
    driver.Step();
    // Without a delay the object is just marked; it stays usable until the end of the next step,
    // which takes its component and its child with it.
    Destroy(&go);
    EXPECT_TRUE(goRef);
    g_Calls.clear();
    driver.Step();
    EXPECT_FALSE(goRef);
    EXPECT_FALSE(recRef);
    EXPECT_FALSE(childRef);
    EXPECT_EQ(recRef.get(), nullptr);
    EXPECT_EQ(g_Calls.back(), "r:OnDestroy");
    EXPECT_EQ(driver.world().FindObjectOfType<Recorder>(), nullptr);
}

namespace
{
// An interface that is no engine object, as a lower layer declares what it asks of a higher one.
class Greeter
{
public:
    virtual int Greet() = 0;

protected:
    // Protected and not virtual: code holding a Greeter cannot delete the component through it.
    ~Greeter() = default;
};

class GreeterComponent : public Behaviour, public Greeter
{
public:
    int Greet() override { return 7; }
};
} // namespace

TEST_F(LifecycleTest, AHandleToAnInterfaceEmptiesWithTheComponentThatImplementsIt)
{
    GameObject& go = driver.world().CreateGameObject("greeter");
    go.AddComponent<GreeterComponent>();
    // Greeter is not derived from a component type, so the look-up has to go from the component's
    // real type to the interface, and the Ref below has to empty although it was made from a plain
    // interface pointer.
    Greeter* found = driver.world().FindObjectOfType<Greeter>();
    ASSERT_NE(found, nullptr) << "the look-up finds a component by an interface it implements";
    const Ref<Greeter> handle(found);
    EXPECT_EQ(handle->Greet(), 7);
    Destroy(&go);
    driver.Step();
    EXPECT_FALSE(handle);
    EXPECT_EQ(handle.get(), nullptr);
}

TEST_F(LifecycleTest, DestroyImmediateRunsOnDestroyAtOnce)
{
    GameObject& go = driver.world().CreateGameObject("a");
    Ref<Recorder> rec(go.AddComponent<Recorder>());
    g_Calls.clear();
    DestroyImmediate(&go);
    EXPECT_EQ(g_Calls, (std::vector<std::string>{"r:OnDisable", "r:OnDestroy"}));
    EXPECT_FALSE(rec);
}

TEST_F(LifecycleTest, DestroyWithDelayWaitsForGameTime)
{
    GameObject& go = driver.world().CreateGameObject("a");
    Ref<GameObject> ref(go);
    // 0.1 s is five frames of 0.02 s, so the object outlives the fourth and goes with the fifth.
    Destroy(&go, 0.1f);
    driver.Step(4); // 0.08 s
    EXPECT_TRUE(ref);
    driver.Step(1);
    EXPECT_FALSE(ref);
}

TEST_F(LifecycleTest, FindObjectsOfTypeSkipsInactiveAndKeepsCreationOrder)
{
    GameObject& a = driver.world().CreateGameObject("a");
    a.AddComponent<Recorder>().label = "a";
    GameObject& b = driver.world().CreateGameObject("b");
    b.AddComponent<Recorder>().label = "b";
    GameObject& c = driver.world().CreateGameObject("c");
    c.AddComponent<Recorder>().label = "c";
    b.SetActive(false);
    std::vector<Recorder*> found;
    driver.world().FindObjectsOfType(found);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0]->label, "a");
    EXPECT_EQ(found[1]->label, "c");
}

TEST_F(LifecycleTest, TagsAndLookUps)
{
    GameObject& a = driver.world().CreateGameObject("a");
    a.SetTag("Death");
    GameObject& child = driver.world().CreateGameObject("hand", &a.transform());
    child.AddComponent<Recorder>();
    EXPECT_EQ(driver.world().FindWithTag("Death"), &a);
    EXPECT_EQ(a.GetComponentInChildren<Recorder>(), child.GetComponent<Recorder>());
    // The search upwards begins with the object itself, so it finds the child's own Transform
    // rather than a's.
    EXPECT_EQ(child.GetComponentInParent<Transform>(), &child.transform());
    EXPECT_EQ(a.transform().Find("hand"), &child.transform());
}

namespace
{
// Overrides one hook each, some through a base of their own, to check what the world steps.
class LateOnly : public Behaviour
{
public:
    std::string label = "late";

protected:
    void LateUpdate() override { g_Calls.push_back(label + ":LateUpdate"); }
};
// Inherits LateUpdate from LateOnly, so its mask needs both bits though it overrides one hook
// itself.
class LateThenUpdate : public LateOnly
{
protected:
    void Update() override { g_Calls.push_back(label + ":Update"); }
};
class Quiet : public Behaviour
{
};
class QuietMarker : public Quiet
{
};

// Destroys another object in its Update and adds a component to its own object.
class Destroyer : public Behaviour
{
public:
    GameObject* victim = nullptr;
    bool add = false;

protected:
    void Update() override
    {
        g_Calls.push_back("destroyer:Update");
        if (victim)
            DestroyImmediate(victim);
        // Cleared so that a later Update does not destroy the same object twice.
        victim = nullptr;
        if (add)
            gameObject().AddComponent<LateOnly>().label = "added";
        add = false;
    }
};
} // namespace

TEST(ComponentHooksTest, TheMaskHoldsTheHooksATypeOrItsBasesOverride)
{
    struct Case
    {
        const char* name;
        uint8_t mask;
        uint8_t expected;
    };
    // The mask covers FixedUpdate, Update and LateUpdate; Recorder's overrides of Awake, Start and
    // the others leave no mark in it.
    const Case cases[] = {
        {"Recorder", ComponentHooks<Recorder>(),
         ComponentHook_FixedUpdate | ComponentHook_Update | ComponentHook_LateUpdate},
        {"LateOnly", ComponentHooks<LateOnly>(), ComponentHook_LateUpdate},
        {"LateThenUpdate", ComponentHooks<LateThenUpdate>(), ComponentHook_LateUpdate | ComponentHook_Update},
        {"Quiet", ComponentHooks<Quiet>(), 0},
        {"QuietMarker", ComponentHooks<QuietMarker>(), 0},
        {"Transform", ComponentHooks<Transform>(), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.mask, c.expected) << c.name;
}

TEST_F(LifecycleTest, OnlyOverriddenHooksRunStillInCreationOrderAcrossDestroysAndAdds)
{
    World& world = driver.world();
    GameObject& a = world.CreateGameObject("a");
    a.AddComponent<LateThenUpdate>().label = "a";
    a.AddComponent<Quiet>();
    GameObject& d = world.CreateGameObject("d");
    Destroyer& destroyer = d.AddComponent<Destroyer>();
    GameObject& b = world.CreateGameObject("b");
    b.AddComponent<Recorder>().label = "b";
    GameObject& c = world.CreateGameObject("c");
    c.AddComponent<LateOnly>().label = "c";
    driver.Step();
    g_Calls.clear();

    destroyer.victim = &b; // destroyed in the middle of the Update pass: it gets no Update and no LateUpdate
    destroyer.add = true;
    driver.Step();
    // b had its FixedUpdate before the destroyer ran. The component just added to d is missing
    // here, even from LateUpdate.
    EXPECT_EQ(g_Calls, (std::vector<std::string>{"b:FixedUpdate", "a:Update", "destroyer:Update", "b:OnDisable", "b:OnDestroy",
                                                 "a:LateUpdate", "c:LateUpdate"}));
    g_Calls.clear();
    driver.Step(); // the component added in the last Update starts now, after the others in creation order
    // added comes after c although its object d is older than c: the order is that of the
    // components, not of their objects.
    EXPECT_EQ(g_Calls, (std::vector<std::string>{"a:Update", "destroyer:Update", "a:LateUpdate", "c:LateUpdate",
                                                 "added:LateUpdate"}));
}

TEST_F(LifecycleTest, GetComponentFollowsAddsAndDestroys)
{
    World& world = driver.world();
    GameObject& go = world.CreateGameObject("go");
    EXPECT_EQ(go.GetComponent<Quiet>(), nullptr);
    // Repeats the question so that a remembered miss is in place before the type is added.
    EXPECT_EQ(go.GetComponent<Quiet>(), nullptr) << "asked twice";
    QuietMarker& marker = go.AddComponent<QuietMarker>();
    EXPECT_EQ(go.GetComponent<Quiet>(), &marker) << "a component added after a miss is found";
    Quiet& quiet = go.AddComponent<Quiet>();
    EXPECT_EQ(go.GetComponent<Quiet>(), &marker) << "the first in component order";
    EXPECT_EQ(go.GetComponent<QuietMarker>(), &marker);
    EXPECT_EQ(go.GetComponent<Behaviour>(), &marker);
    // Earlier answers name marker, so they have to be dropped; Quiet and Behaviour then fall to
    // the next match.
    DestroyImmediate(&marker);
    EXPECT_EQ(go.GetComponent<Quiet>(), &quiet);
    EXPECT_EQ(go.GetComponent<QuietMarker>(), nullptr);
    EXPECT_EQ(go.GetComponent<Behaviour>(), &quiet);
    for (int round = 0; round < 2; ++round) // more types than the object keeps answers for
    {
        EXPECT_EQ(go.GetComponent<Recorder>(), nullptr);
        EXPECT_EQ(go.GetComponent<LateOnly>(), nullptr);
        EXPECT_EQ(go.GetComponent<Destroyer>(), nullptr);
        EXPECT_EQ(go.GetComponent<Transform>(), &go.transform());
        // The Transform comes first among the components, so it answers for the common base.
        EXPECT_EQ(go.GetComponent<Component>(), &go.transform());
        EXPECT_EQ(go.GetComponent<Quiet>(), &quiet);
    }

    GameObject& other = world.CreateGameObject("other");
    Quiet& held = other.AddComponent<Quiet>();
    EXPECT_EQ(other.GetComponent<Quiet>(), &held);
    // Keeps a way back to the object after it is destroyed, to show that an answer remembered from
    // before is not returned.
    Component& component = held;
    DestroyImmediate(&other);
    EXPECT_EQ(component.gameObject().GetComponent<Quiet>(), nullptr) << "nothing live on a destroyed object";
}

// Destroying, at once or after a delay, reuses the world's own lists once they have grown.
TEST_F(LifecycleTest, DestroyingAllocatesNothingOnceWarm)
{
    World& world = driver.world();
    std::vector<GameObject*> objects;
    // Twelve objects make four groups of three; the test uses up three of them, starting at 0, 3
    // and 6.
    for (int i = 0; i < 12; ++i)
    {
        GameObject& go = world.CreateGameObject("o" + std::to_string(i));
        world.CreateGameObject("child", &go.transform()).AddComponent<Quiet>();
        go.AddComponent<Quiet>();
        go.AddComponent<LateOnly>();
        objects.push_back(&go);
    }
    driver.Step();
    // Takes three objects by three routes: a deferred Destroy, a delayed one that removes just a
    // component, and an immediate one. Two frames of 0.02 s then outlast the 0.01 s delay.
    auto destroyPair = [&](int _First) {
        Destroy(objects[static_cast<size_t>(_First)]);
        Destroy(objects[static_cast<size_t>(_First) + 1]->GetComponent<LateOnly>(), 0.01f);
        DestroyImmediate(objects[static_cast<size_t>(_First) + 2]);
        driver.Step();
        driver.Step();
    };
    destroyPair(0); // the lists grow here
    g_Calls.clear();
    // LateOnly goes on recording while allocations are counted: at most 8 + 6 + 5 + 3 = 22 entries
    // over the four frames, well inside 64. The text late:LateUpdate has 15 characters, which
    // common standard libraries store inside the string itself.
    g_Calls.reserve(64);

    AllocationScope scope;
    destroyPair(3);
    destroyPair(6);
    EXPECT_EQ(scope.count(), 0);
    EXPECT_EQ(world.Find("o3"), nullptr);
    EXPECT_NE(world.Find("o4"), nullptr);
    EXPECT_EQ(world.Find("o4")->GetComponent<LateOnly>(), nullptr);
}

// Fixed steps follow the accumulated game time, not the frame count.
TEST(FrameLoop, FixedStepsFollowAccumulatedTime)
{
    struct Counter : Behaviour
    {
        int fixed = 0;
        void FixedUpdate() override { ++fixed; }
    };
    struct Case
    {
        float frame;
        int frames;
        int expectedFixed;
    };
    // The expected count is game time over a step of 0.02 s: 60 frames of 1/60 s give 50, 4 of
    // 0.05 s give 10, and 10 of 0.01 s give 5.
    for (const Case c : {Case{1.0f / 60.0f, 60, 50}, Case{0.02f, 10, 10}, Case{0.05f, 4, 10}, Case{0.01f, 10, 5}})
    {
        HeadlessDriver driver(1, c.frame);
        Counter& counter = driver.world().CreateGameObject("c").AddComponent<Counter>();
        driver.Step(1); // Start frame: steps count from here
        const int before = counter.fixed;
        driver.Step(c.frames);
        EXPECT_EQ(counter.fixed - before, c.expectedFixed) << "frame " << c.frame;
    }
}

TEST(FrameLoop, TimeScaleScalesTimeAndDelta)
{
    HeadlessDriver driver(1, 0.1f);
    Time::SetTimeScale(0.5f);
    driver.Step(10);
    // Ten frames of 0.1 s at half speed: 10 * 0.1 * 0.5 = 0.5 s of game time.
    EXPECT_NEAR(Time::time(), 0.5f, 1e-5f);
    EXPECT_NEAR(Time::deltaTime(), 0.05f, 1e-6f);
    Time::SetTimeScale(1.0f);
}

namespace
{
// Lives outside any world, so it shows that a reload leaves static data alone while it counts the
// destroyed markers.
int g_StaticSurvivor = 0;
struct SceneMarker : Behaviour
{
    void OnDestroy() override { ++g_StaticSurvivor; }
};
} // namespace

TEST(Scenes, ReloadDestroysEveryObjectAndKeepsStaticState)
{
    SceneManager::Register("TestScene", 90, [](World& _World) {
        _World.CreateGameObject("one").AddComponent<SceneMarker>();
        _World.CreateGameObject("two").AddComponent<SceneMarker>();
    });
    HeadlessDriver driver;
    ASSERT_TRUE(driver.LoadScene("TestScene"));
    Ref<SceneMarker> first(driver.world().FindObjectOfType<SceneMarker>());
    g_StaticSurvivor = 0;
    // Asks for a reload of the scene already loaded; the old objects remain until the step below
    // ends.
    SceneManager::LoadScene("TestScene");
    EXPECT_TRUE(first); // deferred to the end of the frame
    driver.Step();
    EXPECT_FALSE(first);
    EXPECT_EQ(g_StaticSurvivor, 2);
    std::vector<SceneMarker*> markers;
    driver.world().FindObjectsOfType(markers);
    // Two again, not four: the new scene's markers replace the old ones.
    EXPECT_EQ(markers.size(), 2u);
    EXPECT_EQ(SceneManager::activeSceneName(), "TestScene");
}

TEST(Scenes, UnknownSceneLogsAnErrorNamingIt)
{
    HeadlessDriver driver;
    LogCapture log;
    SceneManager::LoadScene("Nowhere");
    driver.Step();
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Unknown scene: \"Nowhere\""));
    // An unknown name yields an empty template, which tests false, next to the logged error.
    EXPECT_FALSE(TemplateLibrary::Get("NoSuchTemplate"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Unknown template: \"NoSuchTemplate\""));
}

// Whether an object is active in the hierarchy follows every switch and every parent change above it,
// however often it was asked before.
TEST_F(LifecycleTest, ActiveInHierarchyFollowsSwitchesAndParentChanges)
{
    World& w = driver.world();
    GameObject& a = w.CreateGameObject("a");
    GameObject& b = w.CreateGameObject("b", &a.transform());
    GameObject& c = w.CreateGameObject("c", &b.transform());
    GameObject& other = w.CreateGameObject("other");
    struct Step
    {
        const char* what;
        std::function<void()> change;
        // The expected answers for the objects a, b and c outside, whose names they hide inside
        // this struct; the lambdas below mean the objects.
        bool a, b, c;
    };
    // The steps build on one another. After c moves under other it is active while a is still off;
    // with c back under b, other being off no longer matters; at the root c is active because c
    // itself is not switched in this test.
    const Step steps[] = {
        {"all on", [] {}, true, true, true},
        {"a off", [&] { a.SetActive(false); }, false, false, false},
        {"c moved under other", [&] { c.transform().SetParent(&other.transform()); }, false, false, true},
        {"other off", [&] { other.SetActive(false); }, false, false, false},
        {"c back under b, a on", [&] { c.transform().SetParent(&b.transform()); a.SetActive(true); }, true, true, true},
        {"b off", [&] { b.SetActive(false); }, true, false, false},
        {"c to the root", [&] { c.transform().SetParent(nullptr); }, true, false, true},
    };
    for (const Step& s : steps)
    {
        SCOPED_TRACE(s.what);
        s.change();
        // Asked twice: the second answer comes from what the first worked out.
        for (int ask = 0; ask < 2; ++ask)
        {
            EXPECT_EQ(a.activeInHierarchy(), s.a);
            EXPECT_EQ(b.activeInHierarchy(), s.b);
            EXPECT_EQ(c.activeInHierarchy(), s.c);
        }
    }
    const Ref<GameObject> child = &c;
    DestroyImmediate(c);
    EXPECT_FALSE(child);
}
