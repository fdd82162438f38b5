// UTF-8 checks for text that comes from outside (server replies, stored
// values, file and control names) before it reaches a store, a log line, a
// terminal or a JSON document.
#pragma once

#include <cstddef>
#include <string_view>

namespace velmor {

// Length of the well-formed UTF-8 sequence that starts at text[i], or 0 when
// none does (a stray continuation byte, an overlong form, a surrogate,
// anything past U+10FFFF, or a sequence cut short by the end of the text).
size_t utf8SequenceLength(std::string_view text, size_t i);

bool isValidUtf8(std::string_view text);

}  // namespace velmor
