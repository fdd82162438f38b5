/*
 * Checks the engine's object, scene and template rules by recording callbacks and probing handles.
 * Recorder behaviors append a line per callback to the vector owned by the SceneTest fixture,
 * which they reach through the global gEvents, so a test can compare the whole call order at once.
 * Scenes and templates are registered as builder functions, then loaded or instantiated by name.
 * Calling frames(n) steps the engine, which delivers starts, frame calls and queued scene loads.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine.h"
#include "support/engine_fixture.h"

namespace velmor {
namespace {

using testing::EngineTest;

// Set only while a SceneTest exists. Recorder's callbacks dereference it unchecked, so none may
// run while it is null.
std::vector<std::string>* gEvents = nullptr;

class Recorder : public Behavior {
public:
    explicit Recorder(std::string n) : label(std::move(n)) {}
    void onCreate() override { gEvents->push_back("create " + label); }
    void onStart() override { gEvents->push_back("start " + label); }
    void onFrame() override { gEvents->push_back("frame " + label); }
    void onDestroy() override { gEvents->push_back("destroy " + label); }
    std::string label;
};

class SceneTest : public EngineTest {
protected:
    // Members are built before this body runs, so the address already belongs to a live vector
    // when a test adds its first Recorder.
    SceneTest() { gEvents = &events; }
    ~SceneTest() override { gEvents = nullptr; }
    std::vector<std::string> events;
};

TEST_F(SceneTest, EveryCreationRunsBeforeAnyStartAndStartsBeforeFrames) {
    engine().registerScene("Two", [](Engine& e) {
        e.create("a").add<Recorder>("a");
        e.create("b").add<Recorder>("b");
    });
    ASSERT_TRUE(engine().loadSceneNow("Two"));
    frames(2);
    // Starts appear once and frame lines twice, one pair for each of the two frames. Object b is
    // built after a, yet its create line still precedes a's start.
    std::vector<std::string> expected{"create a", "create b", "start a", "start b",
                                      "frame a",  "frame b",  "frame a", "frame b"};
    EXPECT_EQ(events, expected);
}

TEST_F(SceneTest, ComponentAddedOutsideABuildIsCreatedAtOnceAndStartsNextFrame) {
    GameObject o = engine().create("late");
    o.add<Recorder>("late");
    // No frame has run yet, so the create line must come from add itself.
    EXPECT_EQ(events, std::vector<std::string>{"create late"});
    frames(1);
    EXPECT_EQ(events, (std::vector<std::string>{"create late", "start late", "frame late"}));
}

TEST_F(SceneTest, InactiveObjectsDoNotStartOrTickUntilShown) {
    GameObject o = engine().create("hidden");
    o.setActive(false);
    // Added after the object was hidden: the create line still appears, so the active flag holds
    // back starts and frame calls but not creation.
    o.add<Recorder>("h");
    frames(2);
    EXPECT_EQ(events, std::vector<std::string>{"create h"});
    o.setActive(true);
    frames(1);
    EXPECT_EQ(events, (std::vector<std::string>{"create h", "start h", "frame h"}));
}

TEST_F(SceneTest, FindByNameSkipsInactiveObjectsAndTheirChildren) {
    GameObject panel = engine().create("Panel");
    GameObject label = engine().create("Label", panel);
    EXPECT_EQ(engine().find("Label"), label);
    panel.setActive(false);
    EXPECT_FALSE(engine().find("Panel"));
    EXPECT_FALSE(engine().find("Label"));
    // A held reference still reaches hidden objects, and so does a child path.
    EXPECT_EQ(panel.findChild("Label"), label);
    // The label's own flag stays on while its hidden parent switches it off in the hierarchy,
    // which is why find skipped it above.
    EXPECT_FALSE(label.activeInHierarchy());
    EXPECT_TRUE(label.activeSelf());
}

TEST_F(SceneTest, FindWithTagSeesActiveObjectsOnly) {
    GameObject a = engine().create("A");
    a.setTag("Player");
    EXPECT_EQ(engine().findWithTag("Player"), a);
    a.setActive(false);
    EXPECT_FALSE(engine().findWithTag("Player"));
}

TEST_F(SceneTest, InstantiateNamesTheCopyAfterItsTemplateAndCreatesItsComponentsAtOnce) {
    engine().registerTemplate("UserData", [](Engine& e, GameObject root) {
        root.setTag("Player");
        root.add<Recorder>("profile");
        // Passing root as the parent is what lets findChild reach this object from the copy.
        e.create("CoinInfo", root);
    });
    GameObject made = engine().instantiate("UserData", {1, 2, 0});
    ASSERT_TRUE(made);
    EXPECT_EQ(made.name(), "UserData(Clone)");
    EXPECT_EQ(made.position(), Vec3(1, 2, 0));
    EXPECT_TRUE(made.findChild("CoinInfo"));
    // No frame has run since instantiate, so the component was created inside that call.
    EXPECT_EQ(events, std::vector<std::string>{"create profile"});
}

TEST_F(SceneTest, InstantiatingAnUnknownTemplateLogsAndReturnsNothing) {
    LogCapture logs;
    EXPECT_FALSE(engine().instantiate("Nope"));
    EXPECT_TRUE(logs.contains("no template named 'Nope'"));
}

TEST_F(SceneTest, PersistentObjectSurvivesASceneLoadAndIsFoundByTheNextScene) {
    engine().registerTemplate("UserData", [](Engine&, GameObject root) { root.markPersistent(); });
    auto ensureProfile = [](Engine& e) {
        // The lookup needs the "(Clone)" suffix that instantiate adds. Without this check each
        // load would leave another persistent copy, three by the end of the test.
        if (!e.find("UserData(Clone)")) e.instantiate("UserData");
        e.create("SceneThing");
    };
    engine().registerScene("Lobby", ensureProfile);
    engine().registerScene("Slot", ensureProfile);
    ASSERT_TRUE(engine().loadSceneNow("Lobby"));
    GameObject profile = engine().find("UserData(Clone)");
    GameObject lobbyThing = engine().find("SceneThing");
    ASSERT_TRUE(profile);
    engine().loadScene("Slot");
    frames(1);
    EXPECT_EQ(engine().activeScene(), "Slot");
    EXPECT_FALSE(lobbyThing) << "scene objects die with their scene";
    EXPECT_TRUE(profile) << "the persistent object survives";
    engine().loadScene("Lobby");
    frames(1);
    size_t profiles = 0;
    // Walks every object because find returns a single match and would hide a duplicate. Each
    // comparison adds 0 or 1.
    for (GameObject o : engine().world().all()) profiles += o.name() == "UserData(Clone)";
    EXPECT_EQ(profiles, 1u);
}

TEST_F(SceneTest, LoadingAnUnknownSceneLogsAndKeepsTheCurrentOne) {
    engine().registerScene("Here", [](Engine& e) { e.create("thing"); });
    engine().loadSceneNow("Here");
    LogCapture logs;
    // The name is refused at the call. The frame that follows shows that nothing was queued
    // either.
    EXPECT_FALSE(engine().loadScene("Nowhere"));
    frames(1);
    EXPECT_EQ(engine().activeScene(), "Here");
    EXPECT_TRUE(engine().find("thing"));
    EXPECT_TRUE(logs.contains("cannot load scene 'Nowhere'"));
}

TEST_F(SceneTest, SceneLoadTakesEffectAtTheEndOfTheFrame) {
    engine().registerScene("A", [](Engine& e) { e.create("a"); });
    engine().registerScene("B", [](Engine& e) { e.create("b"); });
    engine().loadSceneNow("A");
    engine().loadScene("B");
    EXPECT_TRUE(engine().find("a")) << "nothing changes before the frame ends";
    frames(1);
    EXPECT_FALSE(engine().find("a"));
    EXPECT_TRUE(engine().find("b"));
}

TEST_F(SceneTest, DestroyedObjectHandlesTurnFalseAndUseIsLoud) {
    GameObject parent = engine().create("p");
    GameObject child = engine().create("c", parent);
    // Destruction takes effect at once: the handles are checked with no frame in between.
    engine().destroy(parent);
    EXPECT_FALSE(parent);
    EXPECT_FALSE(child) << "children die with their parent";
    EXPECT_THROW(child.name(), DeadObjectError);
    // A new object reusing the slot is not reachable through the old handle.
    GameObject fresh = engine().create("fresh");
    EXPECT_TRUE(fresh);
    EXPECT_FALSE(parent);
    // Parent and child are gone, so only the fresh object counts.
    EXPECT_EQ(engine().world().objectCount(), 1u);
}

TEST_F(SceneTest, WorldTransformsComposeThroughParents) {
    GameObject reel = engine().create("reel");
    reel.setPosition({0, -2, 0});
    GameObject cell = engine().create("cell");
    cell.setPosition({1, 3, 0});
    cell.setLocalScale({0.5f, 0.5f, 1});
    cell.setParent(reel);  // keeps its world position
    EXPECT_EQ(cell.position(), Vec3(1, 3, 0));
    // The local position is the world position less the parent's: (1, 3) minus (0, -2) gives (1,
    // 5). With the reel moved to the origin, that local offset becomes the world position.
    EXPECT_EQ(cell.localPosition(), Vec3(1, 5, 0));
    reel.setPosition({0, 0, 0});
    EXPECT_EQ(cell.position(), Vec3(1, 5, 0)) << "moving the reel scrolls its cells";
    reel.setLocalScale({2, 2, 1});
    // Scales multiply down the chain: 0.5 times 2 gives 1 on x and y.
    EXPECT_EQ(cell.lossyScale(), Vec3(1, 1, 1));
}

TEST_F(SceneTest, ParentingUnderADescendantIsRefused) {
    GameObject a = engine().create("a");
    GameObject b = engine().create("b", a);
    // Accepting this would make a its own ancestor, and a walk up the parents would never end.
    EXPECT_THROW(a.setParent(b), std::logic_error);
}

}  // namespace
}  // namespace velmor
