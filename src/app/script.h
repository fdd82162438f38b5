// Scripts for --script: timed commands, one a line, `<seconds> <command> [args]`.
// Blank lines and lines starting with '#' are skipped. The whole script is
// checked before anything runs; a bad line is named with its number.
#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "backend/sdl/game_loop.h"
#include "platform/input.h"

namespace velmor {

class Engine;

enum class ScriptVerb { Press, Click, Key, Call, Screenshot, Dump, Quit };

struct ScriptCommand {
    double time = 0;
    ScriptVerb verb = ScriptVerb::Quit;
    std::string argument;  // control, operation or file
    Vec2 point{};          // click: reference pixels, top-left origin
    Key key = Key::Escape;
    int line = 0;
};

struct ParsedScript {
    std::vector<ScriptCommand> commands;  // in time order (ties keep file order)
    std::string error;                    // "<source>:<line>: <problem>"
};

ParsedScript parseScript(const std::string& text, const std::string& source);
// Reads a script file of at most kScriptCap bytes (a plain file: not a FIFO or device).
ParsedScript loadScript(const std::string& path);
inline constexpr size_t kScriptCap = 256 * 1024;

// Plays a script in the frame loop. Commands run in order once their time
// has come; each press, click or key takes two frames (down, then up), and
// the next command waits for it. Screenshots and dumps are taken after the
// frame is drawn.
class ScriptPlayer : public LoopHooks {
public:
    // `dump` writes a state dump and says whether it could.
    ScriptPlayer(std::vector<ScriptCommand> commands, std::function<bool(const std::string&)> dump);

    void beforeFrame(Engine& engine, InputState& input) override;
    void afterDraw(Engine& engine, FrameCapture& capture) override;
    bool finished() const override { return quit_; }

    size_t remaining() const { return commands_.size() - next_; }
    int screenshotsWritten() const { return screenshots_; }
    // Screenshots and dumps the script asked for that could not be written.
    int filesFailed() const { return failed_; }

private:
    void run(Engine& engine, const ScriptCommand& c);

    std::vector<ScriptCommand> commands_;
    size_t next_ = 0;
    std::function<bool(const std::string&)> dump_;
    std::deque<std::function<void(InputState&)>> steps_;
    std::vector<std::string> shots_, dumps_;
    bool quit_ = false;
    int screenshots_ = 0;
    int failed_ = 0;
};

// Where a control is on screen: asks every active Scriptable.
std::optional<Vec2> findControl(const Engine& engine, const std::string& name);
// Invokes an operation on the first Scriptable behaviour that has it.
bool callOperation(Engine& engine, const std::string& name);

}  // namespace velmor
