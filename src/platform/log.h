// The one log of the process. Logic writes lines; sinks (stderr, a test
// capture) receive them. Nothing here allocates unless a line is written.
#pragma once

#include <functional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace velmor {

enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3 };

const char* toString(LogLevel level);

struct LogLine {
    LogLevel level;
    std::string text;
};

using LogSink = std::function<void(const LogLine&)>;

namespace log {

// Sinks are kept in a stack; a line goes to every sink. Returns a token for removeSink.
int addSink(LogSink sink);
void removeSink(int token);
// Lines below this level are dropped before reaching any sink (default Info).
void setLevel(LogLevel level);
LogLevel level();

void write(LogLevel level, std::string_view text);

// Text from outside the program (a stored value, a file's content) as a log
// line may quote it: at most `limit` bytes, "..." marking a cut, and every
// control byte or byte that is not UTF-8 written as \xNN.
std::string excerpt(std::string_view text, size_t limit = 80);

template <class... Args>
std::string concat(const Args&... args) {
    std::ostringstream os;
    (os << ... << args);
    return os.str();
}

template <class... Args>
void debug(const Args&... args) {
    if (level() <= LogLevel::Debug) write(LogLevel::Debug, concat(args...));
}
template <class... Args>
void info(const Args&... args) {
    if (level() <= LogLevel::Info) write(LogLevel::Info, concat(args...));
}
template <class... Args>
void warning(const Args&... args) {
    write(LogLevel::Warning, concat(args...));
}
template <class... Args>
void error(const Args&... args) {
    write(LogLevel::Error, concat(args...));
}

}  // namespace log

// Collects every line written while it lives; tests assert on it.
class LogCapture {
public:
    explicit LogCapture(LogLevel minimum = LogLevel::Debug);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogLine>& lines() const { return lines_; }
    bool contains(std::string_view fragment) const;
    size_t count(std::string_view fragment) const;
    size_t countAtLeast(LogLevel level) const;
    void clear() { lines_.clear(); }

private:
    std::vector<LogLine> lines_;
    int token_;
    LogLevel previousLevel_;
};

// Writes lines to standard error as "[level] text"; installed by executables.
int addStderrSink(LogLevel minimum = LogLevel::Info);

}  // namespace velmor
