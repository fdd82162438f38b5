// UTF-8 checks for text that comes from outside (server replies, stored
// values, file and control names) before it reaches a store, a log line, a
// terminal or a JSON document.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace velmor {

// Well-formed UTF-8: no stray continuation bytes, no overlong forms, no
// surrogates, nothing past U+10FFFF.
bool isValidUtf8(std::string_view text);

// The text made safe for one line of a log or a terminal: control bytes and
// bytes that are not part of well-formed UTF-8 become "\xNN"; at most `limit`
// bytes of the text are kept, and a cut is marked with "...".
std::string escapedForLog(std::string_view text, size_t limit);

}  // namespace velmor
