/*
 * Turns script text into a time-ordered list of commands, then plays that list against the running
 * engine. Parsing stops at the first bad line and hands back its message with no commands. During
 * play, the hook before a frame starts the commands that are due: input commands queue small edits
 * of the input state, used up one a frame, while screenshots and dumps queue file names that the
 * hook after drawing writes out. A command that cannot find its control or operation logs a
 * warning and the script goes on.
 */
#include "app/script.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "platform/engine.h"
#include "platform/json_reader.h"
#include "platform/log.h"
#include "platform/scriptable.h"
#include "platform/ui.h"

namespace velmor {

namespace {

bool number(const std::string& s, double& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    // strtod sets errno on overflow but does not clear it, so an old error would otherwise reject
    // a good number. The end check refuses trailing text such as "1.5s", and isfinite refuses
    // "inf" and "nan", which strtod accepts.
    errno = 0;
    out = std::strtod(s.c_str(), &end);
    return errno == 0 && *end == '\0' && std::isfinite(out);
}

std::string keyList() {
    std::string names;
    for (size_t i = 0; i < static_cast<size_t>(Key::Count); ++i) {
        if (i) names += ", ";
        names += keyName(static_cast<Key>(i));
    }
    return names;
}

bool endsWithPng(const std::string& s) {
    if (s.size() < 4) return false;
    std::string tail = s.substr(s.size() - 4);
    // The character goes in as unsigned because tolower is undefined for negative values, which
    // bytes of a UTF-8 file name can be.
    std::transform(tail.begin(), tail.end(), tail.begin(), [](unsigned char c) { return std::tolower(c); });
    return tail == ".png";
}

void makeParent(const std::string& path) {
    std::filesystem::path parent = std::filesystem::path(path).parent_path();
    std::error_code ec;
    // An error here is dropped on purpose: the write that follows fails too and is counted there.
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
}

}  // namespace

ParsedScript parseScript(const std::string& text, const std::string& source) {
    ParsedScript r;
    std::istringstream in(text);
    std::string line;
    int number_ = 0;
    // Clears what was parsed so far, so a caller can't run half a script. The line number is read
    // when this is called, which makes it the line being parsed.
    auto fail = [&](const std::string& problem) {
        r.commands.clear();
        r.error = source + ":" + std::to_string(number_) + ": " + problem;
        return r;
    };
    while (std::getline(in, line)) {
        ++number_;
        // getline cuts at the newline alone, so a file with Windows line ends leaves a carriage
        // return that would stick to the last word.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::istringstream words(line);
        std::string timeText, verb;
        // A line of nothing but blanks yields no word and is skipped like an empty one.
        if (!(words >> timeText) || timeText[0] == '#') continue;
        ScriptCommand c;
        c.line = number_;
        if (!number(timeText, c.time) || c.time < 0)
            return fail("'" + timeText + "' is not a time in seconds (a number of 0 or more)");
        if (!(words >> verb)) return fail("a command must follow the time");
        std::vector<std::string> args;
        std::string rest;
        // The tail of the line is kept in one piece as well as split into words, so a file name
        // with spaces inside survives for screenshot and dump.
        std::getline(words, rest);
        rest.erase(0, rest.find_first_not_of(" \t"));
        // If nothing but blanks was left, the search gives npos, and npos + 1 wraps to 0, which is
        // a valid erase on the empty string.
        rest.erase(rest.find_last_not_of(" \t") + 1);
        {
            std::istringstream a(rest);
            for (std::string w; a >> w;) args.push_back(w);
        }
        // Gives an empty string when the word count fits. The cases test that before they touch
        // args, so a missing word is not read.
        auto expect = [&](size_t n, const char* form) -> std::string {
            if (args.size() != n) return std::string("'") + verb + "' takes " + form;
            return {};
        };
        std::string problem;
        if (verb == "press") {
            c.verb = ScriptVerb::Press;
            problem = expect(1, "one control name, e.g. press Spin");
            if (problem.empty()) c.argument = args[0];
        } else if (verb == "click") {
            c.verb = ScriptVerb::Click;
            problem = expect(2, "two numbers: click <x> <y>");
            double x = 0, y = 0;
            // The edges themselves are accepted. Testing the count first keeps args[1] from being
            // read when one number was given.
            if (problem.empty() && (!number(args[0], x) || !number(args[1], y) || x < 0 || y < 0 ||
                                    x > kReferenceWidth || y > kReferenceHeight))
                problem = "click needs x from 0 to 600 and y from 0 to 1024 (reference pixels), not '" + rest + "'";
            c.point = {static_cast<float>(x), static_cast<float>(y)};
        } else if (verb == "key") {
            c.verb = ScriptVerb::Key;
            problem = expect(1, "one key name");
            if (problem.empty() && !parseKey(args[0].c_str(), c.key))
                problem = "unknown key '" + args[0] + "' (keys: " + keyList() + ")";
        } else if (verb == "call") {
            c.verb = ScriptVerb::Call;
            problem = expect(1, "one operation name, e.g. call MenuOn");
            if (problem.empty()) c.argument = args[0];
        } else if (verb == "screenshot") {
            c.verb = ScriptVerb::Screenshot;
            c.argument = rest;
            if (rest.empty())
                problem = "'screenshot' takes a file name ending in .png";
            else if (!endsWithPng(rest))
                problem = "screenshot file '" + rest + "' must end in .png";
        } else if (verb == "dump") {
            c.verb = ScriptVerb::Dump;
            c.argument = rest;
            if (rest.empty()) problem = "'dump' takes a file name";
        } else if (verb == "quit") {
            c.verb = ScriptVerb::Quit;
            problem = expect(0, "nothing after it");
        } else {
            problem = "unknown command '" + verb + "' (press, click, key, call, screenshot, dump, quit)";
        }
        if (!problem.empty()) return fail(problem);
        r.commands.push_back(std::move(c));
    }
    // Lines may be written in any order, but the player looks at just the next command, so a later
    // time standing first would hold back the earlier ones behind it.
    std::stable_sort(r.commands.begin(), r.commands.end(),
                     [](const ScriptCommand& a, const ScriptCommand& b) { return a.time < b.time; });
    return r;
}

ParsedScript loadScript(const std::string& path) {
    // A script is a few hundred lines; the cap keeps /dev/zero or a huge file from filling memory.
    FileText file = readDataFile(path, kScriptCap);
    if (!file.ok()) {
        ParsedScript r;
        r.error = path + ": " + file.problem + (file.problem == "no such file" ? "" : " (a script)");
        return r;
    }
    return parseScript(file.text, path);
}

std::optional<Vec2> findControl(const Engine& engine, const std::string& name) {
    // The first component that knows the name wins; the rest are not asked.
    for (Scriptable* i : engine.world().findComponents<Scriptable>())
        if (auto p = i->controlScreenPoint(name)) return p;
    return std::nullopt;
}

bool callOperation(Engine& engine, const std::string& name) {
    for (Scriptable* i : engine.world().findComponents<Scriptable>()) {
        // A Scriptable that is not also a Behavior is passed over. The first one with the
        // operation decides the result, even if its invoke returns false.
        auto* b = dynamic_cast<Behavior*>(i);
        if (b && b->hasOperation(name)) return b->invoke(name);
    }
    return false;
}

ScriptPlayer::ScriptPlayer(std::vector<ScriptCommand> commands, std::function<bool(const std::string&)> dump)
    : commands_(std::move(commands)), dump_(std::move(dump)) {}

// Carries out one command that is due. Controls are looked up now rather than at parse time, since
// where they are depends on what is on screen at this moment.
void ScriptPlayer::run(Engine& engine, const ScriptCommand& c) {
    auto press = [&](Vec2 p) {
        // The point is captured by value because these steps run in later calls, after this
        // function has returned.
        steps_.push_back([p](InputState& in) {
            in.pointerDown = in.pointerHeld = true;
            in.pointerPosition = in.pressPosition = p;
        });
        steps_.push_back([p](InputState& in) {
            in.pointerUp = true;
            in.pointerHeld = false;
            in.pointerPosition = p;
        });
    };
    switch (c.verb) {
        case ScriptVerb::Press:
            if (auto p = findControl(engine, c.argument))
                press(*p);
            else
                log::warning("script line ", c.line, ": press ", c.argument, ": no such control on screen");
            break;
        case ScriptVerb::Click: {
            // Scales reference pixels to the screen and flips y, as the engine's origin is at the
            // bottom. On a reference of 600 by 1024 and a screen of 1200 by 2048, click 300 100
            // becomes (600, 1848).
            float kx = engine.screenWidth() / kReferenceWidth, ky = engine.screenHeight() / kReferenceHeight;
            press({c.point.x * kx, engine.screenHeight() - c.point.y * ky});
            break;
        }
        case ScriptVerb::Key: {
            size_t k = static_cast<size_t>(c.key);
            steps_.push_back([k](InputState& in) {
                in.keysDown.set(k);
                in.keysHeld.set(k);
            });
            steps_.push_back([k](InputState& in) {
                in.keysUp.set(k);
                in.keysHeld.reset(k);
            });
            break;
        }
        case ScriptVerb::Call:
            if (!callOperation(engine, c.argument))
                log::warning("script line ", c.line, ": call ", c.argument, ": no controller has that operation");
            break;
        case ScriptVerb::Screenshot:
            shots_.push_back(c.argument);
            break;
        case ScriptVerb::Dump:
            dumps_.push_back(c.argument);
            break;
        case ScriptVerb::Quit:
            quit_ = true;
            break;
    }
}

void ScriptPlayer::beforeFrame(Engine& engine, InputState& input) {
    // A command waits for the presses before it to finish.
    while (!quit_ && steps_.empty() && next_ < commands_.size() && commands_[next_].time <= engine.time() + 1e-6)
        run(engine, commands_[next_++]);
    // One step a frame: a press started on frame 10 goes down on 10 and up on 11, so the next
    // command can start on 12 at the earliest.
    if (!steps_.empty()) {
        steps_.front()(input);
        steps_.pop_front();
    }
}

void ScriptPlayer::afterDraw(Engine&, FrameCapture& capture) {
    if (!shots_.empty()) {
        // One capture serves every screenshot due this frame, so several names get the same
        // picture.
        Image frame = capture.capture();
        for (const std::string& path : shots_) {
            makeParent(path);
            if (frame.savePng(path)) {
                ++screenshots_;
                log::info("screenshot: ", path);
            } else {
                ++failed_;  // the image layer said why
            }
        }
        shots_.clear();
    }
    for (const std::string& path : dumps_) {
        makeParent(path);
        if (!dump_(path)) ++failed_;
    }
    dumps_.clear();
}

}  // namespace velmor
