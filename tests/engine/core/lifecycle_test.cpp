// Callback order across create, activate, deactivate, destroy, scene load and instantiation.
#include <gmock/gmock.h>

#include <functional>
#include <utility>

#include "engine/core/lifetime.h"
#include "engine/core/prefab.h"
#include "engine/core/world.h"
#include "tests/engine/core/probe.h"
#include "tests/support/headless_fixture.h"

using engine::GameObject;
using testing::ElementsAre;
using testing_support::Probe;

namespace {

class LifecycleTest : public testing_support::HeadlessTest {
  protected:
    // Probes receive a pointer to this vector and append entries such as "A:Awake", so entries
    // from all objects share one order.
    std::vector<std::string> journal;
    // Returns the entries and leaves the journal empty, so an expectation sees only what happened
    // since the previous Take.
    std::vector<std::string> Take() { return std::exchange(journal, {}); }
    /// Take without the fixed steps (how many a frame has depends on its delta time).
    std::vector<std::string> TakeFrameCallbacks() {
        std::vector<std::string> out = Take();
        std::erase_if(out, [](const std::string& s) { return s.ends_with(":FixedUpdate"); });
        return out;
    }
};

TEST_F(LifecycleTest, ComponentOnActiveObjectAwakesAtOnceAndStartsBeforeItsFirstUpdate) {
    GameObject& go = GameObject::Create("A");
    go.AddComponent<Probe>(&journal);
    // Both entries are there before any frame has run, so they come from within AddComponent.
    EXPECT_THAT(Take(), ElementsAre("A:Awake", "A:OnEnable"));
    // Makes the fixed step as long as a test frame, so that one frame gives exactly one
    // FixedUpdate and the full list can be compared.
    engine::Time::SetFixedDeltaTime(1.f / 60.f);
    RunFrames(1);
    EXPECT_THAT(Take(), ElementsAre("A:Start", "A:FixedUpdate", "A:Update", "A:LateUpdate"));
}

// Overrides kept private, one callback each, and one inherited from a base that overrides it.
class PrivateLate : public engine::Component {
  public:
    explicit PrivateLate(std::vector<std::string>* journal) : journal_(journal) {}

  private:
    // Private here, yet still reached: access is checked against the base class through which the
    // virtual call is made.
    void LateUpdate() override { journal_->push_back(gameObject().name() + ":LateUpdate"); }
    std::vector<std::string>* journal_;
};
class OnlyFixed : public engine::Component {
  public:
    explicit OnlyFixed(std::vector<std::string>* journal) : journal_(journal) {}
    void FixedUpdate() override { journal_->push_back(gameObject().name() + ":FixedUpdate"); }

  private:
    std::vector<std::string>* journal_;
};
// Overrides nothing itself. The engine must notice the override in its base, which the
// "B:FixedUpdate" entry in the next test confirms.
class InheritsFixed : public OnlyFixed {
  public:
    using OnlyFixed::OnlyFixed;
};

TEST_F(LifecycleTest, EachPerFrameCallbackReachesItsOverridesInCreationOrder) {
    engine::Time::SetFixedDeltaTime(1.f / 60.f);
    GameObject::Create("A").AddComponent<PrivateLate>(&journal);
    GameObject::Create("B").AddComponent<InheritsFixed>(&journal);
    GameObject::Create("C").AddComponent<Probe>(&journal);
    GameObject::Create("D").AddComponent<OnlyFixed>(&journal);
    // Drops the Awake and OnEnable entries that C's Probe wrote when it was added.
    Take();
    RunFrames(1);
    // Stages run one after the other over all objects, and within a stage objects follow creation
    // order. A shows up only in LateUpdate because that is its only override.
    EXPECT_THAT(Take(), ElementsAre("C:Start", "B:FixedUpdate", "C:FixedUpdate", "D:FixedUpdate", "C:Update",
                                    "A:LateUpdate", "C:LateUpdate"));
}

TEST_F(LifecycleTest, InactiveObjectAwakesOnFirstActivationAndStopsOnDeactivation) {
    GameObject& parent = GameObject::Create("P");
    parent.SetActive(false);
    GameObject& child = GameObject::Create("C", &parent.transform());
    child.AddComponent<Probe>(&journal);
    RunFrames(1);
    // A whole frame under an inactive parent leaves no trace, not even Awake.
    EXPECT_TRUE(Take().empty());

    parent.SetActive(true);
    EXPECT_THAT(Take(), ElementsAre("C:Awake", "C:OnEnable"));
    parent.SetActive(false);
    EXPECT_THAT(Take(), ElementsAre("C:OnDisable"));
    parent.SetActive(true);
    EXPECT_THAT(Take(), ElementsAre("C:OnEnable"));  // Awake runs once
}

// Builds its content in Awake, as a panel does the first time it is shown.
class ContentBuilder : public engine::Component {
  public:
    ContentBuilder(engine::Prefab<Probe> item, engine::Transform* content, std::vector<std::string>* journal)
        : item_(std::move(item)), content_(content), journal_(journal) {}
    // Runs while the activation of the panel is still in progress, so both objects are added below
    // a hierarchy that is just being switched on.
    void Awake() override {
        item_.Instantiate(content_);
        GameObject::Create("Made", content_).AddComponent<Probe>(journal_);
    }

  private:
    engine::Prefab<Probe> item_;
    // Not owned: the transform belongs to the scene, and the journal to the test.
    engine::Transform* content_;
    std::vector<std::string>* journal_;
};

TEST_F(LifecycleTest, ObjectsMadeInsideAnActivatingObjectByItsAwakeAreActiveAndAwakeToo) {
    GameObject& panel = GameObject::Create("Panel");
    // Must come before AddComponent, otherwise the builder's Awake would run at once and not
    // during SetActive(true).
    panel.SetActive(false);
    GameObject& content = GameObject::Create("Content", &panel.transform());
    std::vector<std::string>* entries = &journal;
    engine::Prefab<Probe> item("Item", [entries](GameObject& root) { root.AddComponent<Probe>(entries); });
    panel.AddComponent<ContentBuilder>(item, &content.transform(), entries);
    panel.SetActive(true);
    // Each object awakes exactly once. The surrounding activation must neither miss the new
    // objects nor awake them a second time.
    EXPECT_THAT(Take(), ElementsAre("Item:Awake", "Item:OnEnable", "Made:Awake", "Made:OnEnable"));
    for (engine::Transform* child : content.transform().children())
        EXPECT_TRUE(child->gameObject().activeInHierarchy()) << child->gameObject().name();
    panel.SetActive(false);
    EXPECT_THAT(Take(), ElementsAre("Item:OnDisable", "Made:OnDisable"));
}

TEST_F(LifecycleTest, DisabledComponentAwakesButIsNotEnabledOrStarted) {
    GameObject& go = GameObject::Create("A");
    // With the object off, the probe can be disabled before its Awake has had a chance to run.
    go.SetActive(false);
    auto& probe = go.AddComponent<Probe>(&journal);
    probe.SetEnabled(false);
    go.SetActive(true);
    RunFrames(2);
    // Two frames pass with Awake alone: it depends on the object being active, the other callbacks
    // on the component being enabled too.
    EXPECT_THAT(Take(), ElementsAre("A:Awake"));
    probe.SetEnabled(true);
    RunFrames(1);
    // A superset match ignores order and further entries, such as FixedUpdate, whose number per
    // frame is not pinned here.
    EXPECT_THAT(Take(), testing::IsSupersetOf({"A:OnEnable", "A:Start", "A:Update"}));
}

TEST_F(LifecycleTest, DestroyRunsDisableThenDestroyChildrenFirstAtTheEndOfTheFrame) {
    GameObject& parent = GameObject::Create("P");
    parent.AddComponent<Probe>(&journal);
    GameObject& child = GameObject::Create("C", &parent.transform());
    child.AddComponent<Probe>(&journal);
    RunFrames(1);
    Take();

    engine::Ref<GameObject> parentRef(parent), childRef(child);
    engine::Destroy(parent);
    EXPECT_TRUE(parentRef) << "a deferred destroy keeps the object until the end of the frame";
    // Destroy itself calls no callback; OnDisable also waits for the flush.
    EXPECT_TRUE(Take().empty());
    RunFrames(1);
    EXPECT_FALSE(parentRef);
    // Only the parent was passed to Destroy; the child goes with it.
    EXPECT_FALSE(childRef);
    auto log = Take();
    // The frame's updates still ran, then the flush: children first, OnDisable before OnDestroy.
    const auto flush = std::vector<std::string>(log.end() - 4, log.end());
    EXPECT_THAT(flush, ElementsAre("C:OnDisable", "C:OnDestroy", "P:OnDisable", "P:OnDestroy"));
}

TEST_F(LifecycleTest, DelayedDestroyWaitsForGameTime) {
    GameObject& go = GameObject::Create("A");
    engine::Ref<GameObject> ref(go);
    engine::Destroy(go, 0.5f);
    // At 60 frames per second 0.5 s takes about 30 frames, so the limit of 100 only stops a
    // destroy that never comes. The time check below allows one frame of overshoot plus a little
    // rounding.
    EXPECT_TRUE(RunUntil([&] { return !ref; }, 100));
    // 60 frames per second: the first frame whose game time reaches 0.5 s.
    EXPECT_NEAR(engine::Time::time(), 0.5, 1.0 / 60.0 + 1e-9);
}

TEST_F(LifecycleTest, InstantiateDuringUpdateAwakensTheWholeCopyAndStartsNextFrame) {
    engine::Prefab<Probe> prefab("Copy", [this](GameObject& root) {
        // The second argument gives the probe a fixed name for its entries.
        root.AddComponent<Probe>(&journal, "Root");
        GameObject& child = GameObject::Create("Child", &root.transform());
        child.AddComponent<Probe>(&journal, "Child");
        // Marks the end of the builder. As it comes before any Awake entry, the copy is completed
        // first and then awakened as a whole, parent before child.
        journal.push_back("built");
    });
    struct Spawner : engine::Component {
        engine::Prefab<Probe>* prefab;
        std::vector<std::string>* journal;
        bool done = false;
        void Update() override {
            // Update runs every frame, so without the flag each frame would add another copy.
            if (done) return;
            done = true;
            prefab->Instantiate();
            // Written after Instantiate returns, which shows that the awakening happens inside the
            // call.
            journal->push_back("spawned");
        }
    };
    auto& spawner = GameObject::Create("S").AddComponent<Spawner>();
    spawner.prefab = &prefab;
    spawner.journal = &journal;
    RunFrames(1);
    // The exact list also rules out Start, Update or LateUpdate of the copies in the frame that
    // made them.
    EXPECT_THAT(Take(), ElementsAre("built", "Root:Awake", "Root:OnEnable", "Child:Awake", "Child:OnEnable",
                                    "spawned"));
    RunFrames(1);
    auto next = Take();
    // ASSERT, because the lines below index the first two entries.
    ASSERT_GE(next.size(), 2u);
    EXPECT_EQ(next[0], "Root:Start");
    EXPECT_EQ(next[1], "Child:Start");
}

TEST_F(LifecycleTest, PrefabTemplateIsInactiveNeverAwakeAndSharedAcrossReads) {
    int builds = 0;
    engine::Prefab<Probe> prefab("T", [&](GameObject& root) {
        ++builds;
        root.AddComponent<Probe>(&journal);
    });
    const Probe& a = prefab.Template();
    // The first read builds the template, the second gets the same object, so the builder has run
    // once.
    const Probe& b = prefab.Template();
    EXPECT_EQ(&a, &b);
    EXPECT_EQ(builds, 1);
    EXPECT_FALSE(a.gameObject().activeInHierarchy());
    EXPECT_FALSE(a.awoken());
    EXPECT_TRUE(engine::Engine::Get().world().roots().empty()) << "templates are not scene objects";
    Probe& copy = prefab.Instantiate(engine::Vec3(1, 2, 3), engine::Quat(1, 0, 0, 0));
    EXPECT_NE(&copy, &a);
    // Instantiate runs the builder again and does not clone the template, so side effects in a
    // builder happen once per copy plus once for the template.
    EXPECT_EQ(builds, 2);
    EXPECT_EQ(copy.transform().position(), engine::Vec3(1, 2, 3));
}

TEST_F(LifecycleTest, SceneLoadDestroysAllButKeptObjectsThenBuildsThenRaisesLoaded) {
    auto& scenes = engine::Engine::Get().scenes();
    // Registration order gives the build index: First is 0 and Second is 1, as checked at the end.
    scenes.RegisterScene("First", [this] { GameObject::Create("Kept").AddComponent<Probe>(&journal); });
    scenes.RegisterScene("Second", [this] {
        GameObject::Create("Fresh").AddComponent<Probe>(&journal);
        // Comes before "Fresh:Awake" below, so objects made by a scene builder awake only after
        // the builder has returned.
        journal.push_back("built");
    });
    auto sub = scenes.sceneLoaded.Subscribe(
        [this](const engine::Scene& s) { journal.push_back("loaded " + s.name); });
    scenes.LoadScene("First");
    EXPECT_TRUE(Take().empty()) << "loads happen at the start of the next frame";
    RunFrames(1);
    // Must be set before the next load; it is what separates this object from Doomed.
    engine::Engine::Get().world().Find("Kept")->SetKeepOnLoad();
    GameObject::Create("Doomed").AddComponent<Probe>(&journal);
    Take();

    scenes.LoadScene("Second");
    RunFrames(1);
    auto log = Take();
    ASSERT_GE(log.size(), 6u) << testing::PrintToString(log);
    // Only the first six entries belong to the load. The callbacks of the rest of the frame follow
    // them.
    const auto head = std::vector<std::string>(log.begin(), log.begin() + 6);
    EXPECT_THAT(head, ElementsAre("Doomed:OnDisable", "Doomed:OnDestroy", "built", "Fresh:Awake",
                                  "Fresh:OnEnable", "loaded Second"));
    EXPECT_NE(engine::Engine::Get().world().Find("Kept"), nullptr);
    EXPECT_EQ(scenes.activeScene().buildIndex, 1);
}

TEST_F(LifecycleTest, ABuilderThatThrowsIsReportedWithTheSceneAndTheError) {
    auto& scenes = engine::Engine::Get().scenes();
    scenes.RegisterScene("Broken", [this] {
        // Made before the throw, so it survives the failed build and still awakes, as the expected
        // entries show.
        GameObject::Create("Half").AddComponent<Probe>(&journal);
        throw std::runtime_error("no level data");
    });
    auto failed = scenes.buildFailed.Subscribe([this](const engine::Scene& s, const std::string& error) {
        journal.push_back("failed " + s.name + ": " + error);
    });
    auto loaded = scenes.sceneLoaded.Subscribe(
        [this](const engine::Scene& s) { journal.push_back("loaded " + s.name); });
    scenes.LoadScene("Broken");
    RunFrames(1);
    const auto events = Take();
    // The failure is reported after the awakening, and the loaded event is still raised, so
    // subscribers must not take it as proof that the builder succeeded.
    EXPECT_THAT(std::vector<std::string>(events.begin(), events.begin() + 4),
                ElementsAre("Half:Awake", "Half:OnEnable", "failed Broken: no level data", "loaded Broken"));
    EXPECT_TRUE(log().Contains(engine::LogLevel::Error, "Building scene 'Broken' failed: no level data"));
}

TEST_F(LifecycleTest, ExceptionInACallbackIsLoggedWithTheObjectNameAndTheFrameGoesOn) {
    struct Thrower : engine::Component {
        void Update() override { throw std::runtime_error("boom"); }
    };
    // Created first so that its throw comes before Good's turn in the same pass.
    GameObject::Create("Bad").AddComponent<Thrower>();
    GameObject::Create("Good").AddComponent<Probe>(&journal);
    RunFrames(2);
    EXPECT_TRUE(log().Contains(engine::LogLevel::Error, "Thrower.Update on 'Bad': boom"));
    // Two entries for two frames: the exception stopped neither the rest of the Update pass nor
    // the later LateUpdate stage.
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "Good:LateUpdate"), 2);
}

// Runs `action` in its Update of the frame it is armed for.
class Switcher : public engine::Component {
  public:
    std::function<void()> action;
    void Update() override {
        // The action is moved out before it runs, so it fires once per arming. If it starts
        // another pass, this Update finds `action` empty and does not recurse.
        if (auto run = std::exchange(action, {})) run();
    }
};

TEST_F(LifecycleTest, APassHonoursWhatACallbackSwitchesOnOffOrAwayForTheRestOfIt) {
    // A is created first and so updates before the others; whatever its action changes lies later
    // in the same pass.
    GameObject& a = GameObject::Create("A");
    auto& switcher = a.AddComponent<Switcher>();
    switcher.action = [] {};
    GameObject& b = GameObject::Create("B");
    b.AddComponent<Probe>(&journal);
    GameObject& c = GameObject::Create("C");
    c.AddComponent<Probe>(&journal);
    GameObject& d = GameObject::Create("D");
    d.AddComponent<Probe>(&journal);
    GameObject& e = GameObject::Create("E");
    e.AddComponent<Probe>(&journal);
    // Lets every probe start, so that no Start entry of B to E turns up later.
    RunFrames(1);
    c.SetActive(false);
    RunFrames(2);  // passes that change nothing
    Take();
    // Later in the list: C (started, then switched off) comes back, B and D go, E stays.
    switcher.action = [&] {
        c.SetActive(true);
        b.SetActive(false);
        engine::DestroyImmediate(&d);
        GameObject::Create("F").AddComponent<Probe>(&journal);
    };
    RunFrames(1);
    // C and E are updated, B and D are not, although all four were still ahead in the list. F
    // awakes at once but gets no Start, Update or LateUpdate in this frame.
    EXPECT_THAT(TakeFrameCallbacks(),
                ElementsAre("C:OnEnable", "B:OnDisable", "D:OnDisable", "D:OnDestroy", "F:Awake",
                            "F:OnEnable", "C:Update", "E:Update", "C:LateUpdate", "E:LateUpdate"));
    // Switched on again between frames: B runs in the next pass, in its place; F starts then.
    b.SetActive(true);
    // Removes B's OnEnable entry, so the next list holds the coming frame alone.
    Take();
    switcher.action = [] {};
    RunFrames(1);
    EXPECT_THAT(TakeFrameCallbacks(),
                ElementsAre("F:Start", "B:Update", "C:Update", "E:Update", "F:Update", "B:LateUpdate",
                            "C:LateUpdate", "E:LateUpdate", "F:LateUpdate"));
}

TEST_F(LifecycleTest, APassStartedFromACallbackRunsWholeAndTheOuterOneGoesOnAfterIt) {
    GameObject& a = GameObject::Create("A");
    auto& switcher = a.AddComponent<Switcher>();
    GameObject& b = GameObject::Create("B");
    b.AddComponent<Probe>(&journal);
    GameObject& c = GameObject::Create("C");
    c.AddComponent<Probe>(&journal);
    RunFrames(1);
    c.SetActive(false);
    RunFrames(1);
    Take();
    switcher.action = [&] {
        c.SetActive(true);
        // Runs a second Update pass inside the first. Switcher has already emptied its action, so
        // A does nothing in it and only B and C write entries.
        engine().world().UpdateAll();
    };
    RunFrames(1);
    // The first B and C pair comes from the inner pass, the second from the outer one continuing
    // after A. LateUpdate appears once each because only the Update pass was nested.
    EXPECT_THAT(TakeFrameCallbacks(), ElementsAre("C:OnEnable", "B:Update", "C:Update", "B:Update",
                                                  "C:Update", "B:LateUpdate", "C:LateUpdate"));
}

TEST_F(LifecycleTest, DestroyImmediateOfAComponentLeavesTheObject) {
    GameObject& go = GameObject::Create("A");
    auto& probe = go.AddComponent<Probe>(&journal);
    engine::Ref<Probe> ref(probe);
    Take();
    engine::DestroyImmediate(probe);
    EXPECT_FALSE(ref);
    EXPECT_THAT(Take(), ElementsAre("A:OnDisable", "A:OnDestroy"));
    // The object is still usable and merely no longer has the component.
    EXPECT_EQ(go.GetComponent<Probe>(), nullptr);
    // The probe was destroyed before its first frame, with its Start still to come. This frame has
    // to get by without it.
    RunFrames(1);
}

}  // namespace
