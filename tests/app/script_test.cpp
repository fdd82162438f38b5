#include "app/script.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/camera.h"
#include "platform/scriptable.h"
#include "platform/ui.h"
#include "support/engine_fixture.h"
#include "support/temp_dir.h"

namespace velmor {
namespace {

TEST(ScriptParseTest, CommandsAreReadInTimeOrder) {
    ParsedScript s = parseScript(
        "# a demo\n"
        "\n"
        "2 quit\n"
        "0.5 press Spin\n"
        "0.5 click 300 512\n"
        "1 key escape\r\n"
        "1 call MenuOn\n"
        "1.5 screenshot shots/one two.png\n"
        "1.5 dump state.json\n",
        "demo.txt");
    ASSERT_EQ(s.error, "");
    ASSERT_EQ(s.commands.size(), 7u);
    EXPECT_EQ(s.commands[0].verb, ScriptVerb::Press);
    EXPECT_EQ(s.commands[0].argument, "Spin");
    EXPECT_EQ(s.commands[1].verb, ScriptVerb::Click) << "ties keep the file's order";
    EXPECT_EQ(s.commands[1].point, (Vec2{300, 512}));
    EXPECT_EQ(s.commands[2].key, Key::Escape);
    // A file name runs to the end of the line, spaces included, whereas `press` refuses a second
    // word.
    EXPECT_EQ(s.commands[4].argument, "shots/one two.png");
    EXPECT_EQ(s.commands[6].verb, ScriptVerb::Quit);
    EXPECT_EQ(s.commands[6].line, 3);
}

TEST(ScriptParseTest, BadLinesAreNamedWithTheirNumberAndNothingIsKept) {
    struct Case {
        const char* line;
        const char* says;
    } cases[] = {
        {"soon quit", "'soon' is not a time"},
        {"-1 quit", "'-1' is not a time"},
        {"1", "a command must follow the time"},
        {"1 jump", "unknown command 'jump'"},
        {"1 press", "'press' takes one control name"},
        {"1 press Spin Now", "'press' takes one control name"},
        {"1 click 10", "'click' takes two numbers"},
        {"1 click 700 10", "click needs x from 0 to 600"},
        {"1 click a b", "click needs x from 0 to 600"},
        {"1 key f13", "unknown key 'f13'"},
        {"1 call", "'call' takes one operation name"},
        {"1 screenshot shot.jpg", "must end in .png"},
        {"1 screenshot", "'screenshot' takes a file name"},
        {"1 dump", "'dump' takes a file name"},
        {"1 quit now", "'quit' takes nothing after it"},
    };
    for (const Case& c : cases) {
        // The bad line is always the third, between valid ones, so the prefix must say 3 and the
        // valid `press` before it must be dropped too.
        ParsedScript s = parseScript(std::string("0 press Spin\n# fine so far\n") + c.line + "\n3 quit\n", "s.txt");
        EXPECT_EQ(s.error.rfind("s.txt:3: ", 0), 0u) << s.error;
        EXPECT_NE(s.error.find(c.says), std::string::npos) << c.line << " -> " << s.error;
        EXPECT_TRUE(s.commands.empty());
    }
    EXPECT_EQ(loadScript("/nonexistent/x.txt").error, "/nonexistent/x.txt: no such file");
}

// A controller with one button and one operation, as the slot scene will have.
class Panel : public Behavior, public Scriptable {
public:
    GameObject button;
    int presses = 0, calls = 0;
    void inspect(nlohmann::json& out) const override { out["panel"] = {{"presses", presses}, {"calls", calls}}; }
    std::optional<Vec2> controlScreenPoint(std::string_view control) const override {
        if (control != "Spin") return std::nullopt;
        // The button's rectangle has its centre at (300, 100). Control points and script clicks
        // measure y from opposite edges of the 1024-high screen, so the same spot is 924 here and
        // 100 in a script's `click`.
        return Vec2{300, 1024 - 100};
    }

protected:
    void declareOperations(Operations& ops) override {
        // The two counters separate the routes: `presses` grows when the button fires its
        // operation, `calls` when a script's `call MenuOn` is carried out.
        ops.add("Press", [this] { ++presses; });
        ops.add("MenuOn", [this] { ++calls; });
    }
};

// Stands in for reading back a drawn frame. The tiny image is enough for the screenshot to be
// written, and the counter shows how often a capture was asked for.
class FakeCapture : public FrameCapture {
public:
    Image capture() override {
        ++captures;
        return Image(2, 2);
    }
    int captures = 0;
};

class ScriptPlayerTest : public testing::EngineTest {
protected:
    ScriptPlayerTest() : testing::EngineTest(0.25f) {
        engine().setScreenSize(600, 1024);
        GameObject canvas = engine().create("Canvas");
        canvas.add<UiCanvas>();
        panel = &canvas.add<Panel>();
        GameObject b = engine().create("Spin", canvas);
        b.add<UiRect>(Rect{250, 50, 100, 100});
        auto& button = b.add<UiButton>();
        // The button finds its operation by name on the target, so "Press" must match what Panel
        // declares on the canvas object.
        button.target = canvas;
        button.operation = "Press";
    }

    // Runs frames the way the loop does, until the player is done or `frames` pass.
    void play(ScriptPlayer& player, int frames) {
        InputState input;
        for (int i = 0; i < frames && !player.finished(); ++i) {
            // The order matters: due commands go into the input before the frame reads it, a
            // screenshot needs the frame already run, and nextFrame() closes this frame's input
            // before the next begins.
            player.beforeFrame(engine(), input);
            engine().runFrame(0.25f, input);
            player.afterDraw(engine(), capture);
            input.nextFrame();
        }
    }

    Panel* panel;
    FakeCapture capture;
    std::vector<std::string> dumps;
};

TEST_F(ScriptPlayerTest, PressGoesThroughThePointerAndCommandsWaitTheirTurn) {
    testing::TempDir out;  // the screenshot is written, and must not land in the working folder
    // Press and call are both due at 0, and click and screenshot both at 0.5, to show that a press
    // holds back the commands behind it until its release.
    ParsedScript s = parseScript(
        "0 press Spin\n0 call MenuOn\n0.5 click 300 100\n0.5 screenshot " + out.file("x.png") + "\n5 quit\n", "t");
    ASSERT_EQ(s.error, "");
    ScriptPlayer player(s.commands, [&](const std::string& p) {
        dumps.push_back(p);
        return true;
    });
    play(player, 1);
    EXPECT_EQ(panel->presses, 0) << "the press is down; the release comes next frame";
    EXPECT_EQ(panel->calls, 0) << "the call waits for the press";
    play(player, 1);
    EXPECT_EQ(panel->presses, 1);
    play(player, 1);
    EXPECT_EQ(panel->calls, 1);
    play(player, 3);
    EXPECT_EQ(panel->presses, 2) << "the click at the same spot";
    EXPECT_EQ(capture.captures, 1);
    EXPECT_FALSE(player.finished());
    // Quit at 5 s lies 20 frames of 0.25 s from the start, so 40 more are ample. The tolerance of
    // 0.3 below allows for one frame either way.
    play(player, 40);
    EXPECT_TRUE(player.finished());
    EXPECT_NEAR(engine().time(), 5.0, 0.3);
}

TEST_F(ScriptPlayerTest, UnknownControlsAndOperationsAreLoggedAndSkipped) {
    // Everything is due at once, and the two failing commands come first, so the dump and quit
    // behind them prove that a failure is passed over.
    ParsedScript s = parseScript("0 press Nowhere\n0 call Nothing\n0 dump d.json\n0 quit\n", "t");
    ScriptPlayer player(s.commands, [&](const std::string& p) {
        dumps.push_back(p);
        return true;
    });
    LogCapture logs;
    play(player, 5);
    EXPECT_TRUE(logs.contains("press Nowhere: no such control"));
    EXPECT_TRUE(logs.contains("call Nothing: no controller has that operation"));
    EXPECT_EQ(dumps, std::vector<std::string>{"d.json"});
    EXPECT_TRUE(player.finished());
}

TEST_F(ScriptPlayerTest, KeyIsDownForOneFrameThenUp) {
    struct Watcher : Behavior {
        // One entry per frame: "down", "up" or empty, and "downup" if both were ever reported in
        // the same frame.
        std::vector<std::string> seen;
        void onFrame() override {
            const InputState& in = engine().input();
            seen.push_back(std::string(in.keyDown(Key::Escape) ? "down" : "") + (in.keyUp(Key::Escape) ? "up" : ""));
        }
    };
    auto& w = engine().create("Watcher").add<Watcher>();
    ParsedScript s = parseScript("0.25 key escape\n", "t");
    // No dump handler is needed, as the script has no `dump`. It has no `quit` either, and the
    // player must stay unfinished for the four expected entries to be recorded.
    ScriptPlayer player(s.commands, nullptr);
    play(player, 4);
    EXPECT_EQ(w.seen, (std::vector<std::string>{"", "down", "up", ""}));
}

}  // namespace
}  // namespace velmor
