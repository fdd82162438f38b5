/*
 * Calls operations and routines by name and checks which behaviours answer. Two small behaviours
 * register their names with lambdas that record each call, and the tests reach them through a
 * single behaviour, through a whole object or through a tree of objects. A direct call reports
 * success as a bool, while a message to an object or tree reports how many took it. A name or
 * argument that does not fit ends in a log line and leaves the state as it was.
 */
#include <gtest/gtest.h>

#include "platform/engine.h"
#include "support/engine_fixture.h"

namespace velmor {
namespace {

using testing::EngineTest;

class Machine : public Behavior {
public:
    int spins = 0;
    float lastStake = 0;
    std::string lastText;
    int blinks = 0;

    // There is no wait in the body, so the routine has already run to its end when startRoutine
    // returns.
    Routine Blink() {
        ++blinks;
        co_return;
    }

protected:
    // These strings are the names that callers must use, and each lambda's parameter decides which
    // arguments fit. Blink is registered through addRoutine, which makes it startable by name.
    void declareOperations(Operations& ops) override {
        ops.add("IncreaseBet", [this] { ++spins; });
        ops.add("Spin", [this](float stake) { lastStake = stake; });
        ops.add("UpdateLineCount", [this](std::string t) { lastText = t; });
        ops.addRoutine("Blink", [this] { return Blink(); });
    }
};

class Listener : public Behavior {
public:
    int heard = 0;

protected:
    // The name is the same as one of Machine's, so a single message can be seen to reach both
    // behaviours on one object.
    void declareOperations(Operations& ops) override { ops.add("Spin", [this](float) { ++heard; }); }
};

class DispatchTest : public EngineTest {};

TEST_F(DispatchTest, InvokeByNameReachesTheRightOperationWithItsArgument) {
    auto& m = engine().create("SlotCamera").add<Machine>();
    EXPECT_TRUE(m.invoke("IncreaseBet"));
    EXPECT_TRUE(m.invoke("Spin", 200.0f));
    EXPECT_TRUE(m.invoke("Spin", 40)) << "an int converts to a float parameter";
    EXPECT_TRUE(m.invoke("UpdateLineCount", std::string("40")));
    EXPECT_EQ(m.spins, 1);
    EXPECT_EQ(m.lastStake, 40.0f);
    EXPECT_EQ(m.lastText, "40");
}

TEST_F(DispatchTest, UnknownNamesAndWrongArgumentsAreLoggedNotFatal) {
    auto& m = engine().create("SlotCamera").add<Machine>();
    LogCapture logs;
    EXPECT_FALSE(m.invoke("Settings"));
    // Text does not convert to the float parameter, so the operation is not run at all and
    // lastStake keeps its 0.
    EXPECT_FALSE(m.invoke("Spin", std::string("lots")));
    EXPECT_TRUE(logs.contains("no operation 'Settings' on 'SlotCamera'"));
    EXPECT_TRUE(logs.contains("cannot take text \"lots\""));
    EXPECT_EQ(m.lastStake, 0.0f);
}

TEST_F(DispatchTest, RoutinesStartByName) {
    auto& m = engine().create("c").add<Machine>();
    EXPECT_TRUE(m.startRoutine("Blink"));
    EXPECT_EQ(m.blinks, 1);
    LogCapture logs;
    EXPECT_FALSE(m.startRoutine("Flicker"));
    EXPECT_TRUE(logs.contains("no routine 'Flicker'"));
}

TEST_F(DispatchTest, SendMessageReachesEveryBehaviourOfTheObjectThatHasTheOperation) {
    GameObject o = engine().create("SlotCamera");
    auto& m = o.add<Machine>();
    auto& l = o.add<Listener>();
    EXPECT_EQ(engine().sendMessage(o, "Spin", 5.0f), 2);
    EXPECT_EQ(m.lastStake, 5.0f);
    EXPECT_EQ(l.heard, 1);
    LogCapture logs;
    // When no behaviour on the object has the name the count is 0, and that is logged too.
    EXPECT_EQ(engine().sendMessage(o, "Lobby"), 0);
    EXPECT_TRUE(logs.contains("no operation 'Lobby'"));
}

TEST_F(DispatchTest, BroadcastReachesActiveDescendants) {
    GameObject root = engine().create("root");
    auto& a = engine().create("a", root).add<Listener>();
    GameObject hidden = engine().create("hidden", root);
    auto& b = engine().create("b", hidden).add<Listener>();
    // The second listener is active itself; its inactive parent is what keeps the message from it,
    // so the count is 1.
    hidden.setActive(false);
    EXPECT_EQ(engine().broadcastMessage(root, "Spin", 1.0f), 1);
    EXPECT_EQ(a.heard, 1);
    EXPECT_EQ(b.heard, 0);
}

}  // namespace
}  // namespace velmor
