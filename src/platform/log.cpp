#include "platform/log.h"

#include <algorithm>
#include <cstdio>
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

struct LogState {
    std::vector<SinkEntry> sinks;
    int nextToken = 1;
    LogLevel level = LogLevel::Info;
};

LogState& state() {
    static LogState s;
    return s;
}

// Length of the UTF-8 sequence starting at text[i], or 0 when none does.
size_t utf8Length(std::string_view text, size_t i) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    size_t n = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xe ? 3 : (lead >> 3) == 0x1e ? 4 : 0;
    if (n == 0 || i + n > text.size()) return 0;
    for (size_t k = 1; k < n; ++k)
        if ((byte(i + k) & 0xc0) != 0x80) return 0;
    // Overlong forms, surrogates and code points past U+10FFFF are no UTF-8.
    if (n == 2 && lead < 0xc2) return 0;
    if (n == 3 && ((lead == 0xe0 && byte(i + 1) < 0xa0) || (lead == 0xed && byte(i + 1) >= 0xa0))) return 0;
    if (n == 4 && ((lead == 0xf0 && byte(i + 1) < 0x90) || lead > 0xf4 || (lead == 0xf4 && byte(i + 1) >= 0x90)))
        return 0;
    return n;
}

}  // namespace

namespace log {

int addSink(LogSink sink) {
    auto& s = state();
    int token = s.nextToken++;
    s.sinks.push_back({token, std::move(sink)});
    return token;
}

void removeSink(int token) {
    auto& sinks = state().sinks;
    sinks.erase(std::remove_if(sinks.begin(), sinks.end(), [&](const SinkEntry& e) { return e.token == token; }),
                sinks.end());
}

void setLevel(LogLevel level) { state().level = level; }
LogLevel level() { return state().level; }

void write(LogLevel lvl, std::string_view text) {
    auto& s = state();
    if (lvl < s.level) return;
    // Lines quote names and texts from outside: no byte of theirs may steer a terminal.
    constexpr size_t kLongestLine = 4096;
    LogLine line{lvl, escapedForLog(text, kLongestLine)};
    // Copy: a sink may add or remove sinks while it runs.
    auto sinks = s.sinks;
    for (auto& e : sinks) e.sink(line);
}

std::string excerpt(std::string_view text, size_t limit) {
    static const char* hex = "0123456789abcdef";
    std::string out;
    size_t i = 0;
    while (i < text.size() && i < limit) {
        const auto c = static_cast<unsigned char>(text[i]);
        size_t n = utf8Length(text, i);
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
    if (minimum < previousLevel_) log::setLevel(minimum);
    token_ = log::addSink([this, minimum](const LogLine& line) {
        if (line.level >= minimum) lines_.push_back(line);
    });
}

LogCapture::~LogCapture() {
    log::removeSink(token_);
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
