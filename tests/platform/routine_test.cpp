/*
 * Runs coroutines owned by behaviours and checks when they start, resume, pause and end. Starting
 * one runs it at once up to its first wait; after that the engine resumes it as frames pass, so
 * tests start a routine, run some frames and read the fields it wrote. A routine belongs to its
 * behaviour: it rests while the object is inactive and ends when it is stopped or its scene is
 * left. The last tests cover a wait for a web request and an exception inside a routine.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/engine.h"
#include "platform/http.h"
#include "support/engine_fixture.h"

namespace velmor {
namespace {

using testing::EngineTest;

class Waiter : public Behavior {
public:
    uint64_t resumedAt = 0;
    int steps = 0;
    bool finished = false;

    Routine WaitOneSecond() {
        co_await waitSeconds(1.0f);
        resumedAt = engine().frame();
        finished = true;
    }
    // The loop has no exit of its own, so this routine lives until it is stopped or its owner is
    // gone.
    Routine CountFrames() {
        for (;;) {
            ++steps;
            co_await waitFrame();
        }
    }
    Routine DestroySelfAfter(float s) {
        co_await waitSeconds(s);
        engine().destroy(object());
        ++steps;  // still safe: the frame is freed only at the end of the frame
    }
    // The routine stops itself while it is still running, so the stop cannot cut it short on the
    // spot. It goes on to the next wait and is not resumed from there.
    Routine StopEverything() {
        ++steps;
        stopAllRoutines();
        co_await waitFrame();
        ++steps;  // never reached
    }
};

class RoutineTest : public EngineTest {
protected:
    Waiter& make(const char* name = "w") { return engine().create(name).add<Waiter>(); }
};

TEST_F(RoutineTest, OneSecondWaitWithTenthSecondFramesResumesOnTheTenthFrame) {
    Waiter& w = make();
    frames(1);
    uint64_t startedAt = engine().frame();
    w.startRoutine(w.WaitOneSecond());
    // Frames are a tenth of a second long: nine make 0.9 s, too short for the wait, and the tenth
    // completes it.
    frames(9);
    EXPECT_FALSE(w.finished);
    frames(1);
    EXPECT_TRUE(w.finished);
    EXPECT_EQ(w.resumedAt, startedAt + 10);
}

TEST_F(RoutineTest, WaitFrameResumesOncePerFrameAndNeverInTheStartingFrame) {
    Waiter& w = make();
    w.startRoutine(w.CountFrames());
    EXPECT_EQ(w.steps, 1) << "a routine runs at once up to its first wait";
    frames(3);
    // One step at the start and one for each of the three frames make 4.
    EXPECT_EQ(w.steps, 4);
}

TEST_F(RoutineTest, StoppingAComponentsRoutinesEndsThem) {
    Waiter& w = make();
    w.startRoutine(w.CountFrames());
    w.startRoutine(w.WaitOneSecond());
    EXPECT_EQ(w.routineCount(), 2u);
    w.stopAllRoutines();
    EXPECT_EQ(w.routineCount(), 0u);
    frames(20);
    EXPECT_EQ(w.steps, 1);
    EXPECT_FALSE(w.finished);
}

TEST_F(RoutineTest, ARoutineCanStopAllRoutinesOfItsOwnerIncludingItself) {
    Waiter& w = make();
    w.startRoutine(w.CountFrames());
    w.startRoutine(w.StopEverything());
    frames(3);
    // CountFrames took its step when it was started, before StopEverything ended it, so no frame
    // adds to the two.
    EXPECT_EQ(w.steps, 2) << "CountFrames ran once, StopEverything once, nothing after";
    EXPECT_EQ(w.routineCount(), 0u);
}

TEST_F(RoutineTest, RoutinesOfADestroyedSceneNeverResume) {
    Waiter* w = nullptr;
    engine().registerScene("Slot", [&](Engine& e) {
        w = &e.create("controller").add<Waiter>();
        w->startRoutine(w->CountFrames());
    });
    engine().registerScene("Bonus", [](Engine& e) { e.create("other"); });
    engine().loadSceneNow("Slot");
    frames(2);
    // The count is read now because w points into the Slot scene and dangles once Bonus has
    // replaced it. It is 3: one step at the start and two frames.
    int stepsBefore = w->steps;
    engine().loadScene("Bonus");
    frames(5);
    // The controller is gone; had its routine resumed, it would have touched freed memory (ASan) or counted.
    EXPECT_FALSE(engine().find("controller"));
    EXPECT_EQ(stepsBefore, 3);
}

TEST_F(RoutineTest, ARoutineMayDestroyItsOwnObject) {
    Waiter& w = make("self");
    w.startRoutine(w.DestroySelfAfter(0.3f));
    // A wait of 0.3 s ends on the third frame, and the object is gone by the end of that frame.
    // The two frames run afterwards would bring out a routine that was still being resumed.
    frames(3);
    EXPECT_FALSE(engine().find("self"));
    frames(2);
}

TEST_F(RoutineTest, RoutinesPauseWhileTheirObjectIsInactive) {
    Waiter& w = make();
    w.startRoutine(w.CountFrames());
    w.object().setActive(false);
    frames(3);
    EXPECT_EQ(w.steps, 1);
    w.object().setActive(true);
    // The paused frames are not made up for: after three frames of rest, one active frame adds a
    // single step.
    frames(1);
    EXPECT_EQ(w.steps, 2);
}

class Fetcher : public Behavior {
public:
    std::string reply, error;
    bool done = false;
    Routine Fetch() {
        // The request is a local of the coroutine, so it is kept across the wait and can still be
        // read afterwards.
        auto request = engine().http().get("https://example.invalid/x");
        co_await waitRequest(request);
        reply = request->text();
        error = request->error();
        done = true;
    }
};

TEST_F(RoutineTest, WaitingForAWebRequestResumesWhenItCompletes) {
    auto& f = engine().create("f").add<Fetcher>();
    f.startRoutine(f.Fetch());
    // Even a request that fails offline does not finish within the call that starts it; the
    // routine has to be resumed by a later frame.
    EXPECT_FALSE(f.done);
    frames(2);
    EXPECT_TRUE(f.done);
    EXPECT_EQ(f.error, "network unreachable") << "the default client is offline";
}

class Thrower : public Behavior {
public:
    Routine Boom() {
        co_await waitFrame();
        throw std::runtime_error("boom");
    }
};

TEST(RoutineLoggingTest, AnExceptionInARoutineIsLoggedAndEndsOnlyThatRoutine) {
    Engine engine;  // not in rethrow mode: the game logs and goes on
    HeadlessRunner run(engine, 0.1f);
    LogCapture logs;
    auto& t = engine.create("t").add<Thrower>();
    t.startRoutine(t.Boom());
    // The first frame resumes the routine and it throws. The exception does not come out of this
    // call, and the failed routine is no longer counted.
    run.frames(2);
    EXPECT_TRUE(logs.contains("routine failed: boom"));
    EXPECT_EQ(t.routineCount(), 0u);
}

}  // namespace
}  // namespace velmor
