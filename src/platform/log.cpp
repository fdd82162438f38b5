/*
 * Passes each line that meets the process-wide level to the registered sinks in the order they
 * were added, after excerpt() has cut and escaped its text. One LogState holds the level, the
 * sinks and the lock. LogCapture and addStderrSink() are ordinary sinks that apply a minimum of
 * their own on top of that level.
 */
#include "platform/log.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <utility>

#include "platform/utf8.h"

namespace velmor {

const char* toString(LogLevel level) {
    switch (level) {
        case LogLevel::Debug: return "debug";
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "?";
}

namespace {

struct SinkEntry {
    int token;
    LogSink sink;
};

// The mutex is recursive because a sink that logs or changes the sinks takes it again on the same
// thread; a plain mutex would deadlock.
struct LogState {
    // The backend's worker threads log too: one line at a time goes through the sinks.
    std::recursive_mutex lock;
    std::vector<SinkEntry> sinks;
    int nextToken = 1;
    std::atomic<LogLevel> level{LogLevel::Info};
};

// Built on first use, so logging works even from static constructors that run early.
LogState& state() {
    static LogState s;
    return s;
}


}  // namespace

namespace log {

int addSink(LogSink sink) {
    auto& s = state();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    // Tokens count up and are not handed out again after removal, so a stale token removes
    // nothing.
    int token = s.nextToken++;
    s.sinks.push_back({token, std::move(sink)});
    return token;
}

void removeSink(int token) {
    std::lock_guard<std::recursive_mutex> guard(state().lock);
    auto& sinks = state().sinks;
    sinks.erase(std::remove_if(sinks.begin(), sinks.end(), [&](const SinkEntry& e) { return e.token == token; }),
                sinks.end());
}

void setLevel(LogLevel level) { state().level = level; }
LogLevel level() { return state().level; }

void write(LogLevel lvl, std::string_view text) {
    auto& s = state();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    if (lvl < s.level) return;
    // Lines quote names and texts from outside: no byte of theirs may steer a terminal.
    constexpr size_t kLongestLine = 4096;
    LogLine line{lvl, excerpt(text, kLongestLine)};
    // Copy: a sink may add or remove sinks while it runs.
    auto sinks = s.sinks;
    // A sink removed during this loop can still get the current line; one added starts with the
    // next.
    for (auto& e : sinks) e.sink(line);
}

// The limit counts input bytes, so escapes can make the result longer: "a", newline, "b" becomes
// a\x0ab, six characters from three.
std::string excerpt(std::string_view text, size_t limit) {
    static const char* hex = "0123456789abcdef";
    std::string out;
    size_t i = 0;
    while (i < text.size() && i < limit) {
        const auto c = static_cast<unsigned char>(text[i]);
        size_t n = utf8SequenceLength(text, i);
        if (n > 1 && i + n > limit) break;  // never cut a character in two
        if (n == 0 || c < 0x20 || c == 0x7f) {
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 15];
            ++i;
        } else {
            out.append(text.substr(i, n));
            i += n;
        }
    }
    if (i < text.size()) out += "...";
    return out;
}

}  // namespace log

LogCapture::LogCapture(LogLevel minimum) : previousLevel_(log::level()) {
    // The level is only ever lowered here, so a capture does not take lines away from other sinks.
    if (minimum < previousLevel_) log::setLevel(minimum);
    token_ = log::addSink([this, minimum](const LogLine& line) {
        if (line.level >= minimum) lines_.push_back(line);
    });
}

LogCapture::~LogCapture() {
    // The sink holds this object's address, so it must be gone before lines_ is destroyed.
    log::removeSink(token_);
    // This puts back the level seen at construction; overlapping captures should end in reverse
    // order.
    log::setLevel(previousLevel_);
}

bool LogCapture::contains(std::string_view fragment) const { return count(fragment) > 0; }

size_t LogCapture::count(std::string_view fragment) const {
    return static_cast<size_t>(std::count_if(lines_.begin(), lines_.end(), [&](const LogLine& l) {
        return l.text.find(fragment) != std::string::npos;
    }));
}

size_t LogCapture::countAtLeast(LogLevel level) const {
    return static_cast<size_t>(
        std::count_if(lines_.begin(), lines_.end(), [&](const LogLine& l) { return l.level >= level; }));
}

int addStderrSink(LogLevel minimum) {
    return log::addSink([minimum](const LogLine& line) {
        if (line.level < minimum) return;
        std::fprintf(stderr, "[%s] %s\n", toString(line.level), line.text.c_str());
    });
}

}  // namespace velmor
