/*
 * Converts stored values to the type asked for and keeps them in an in-memory map. The getters
 * treat a missing key and an unreadable value alike, returning the fallback, while the setters
 * replace whatever the key held, its type included.
 */
#include "platform/preferences.h"

#include <cmath>

namespace velmor {

// 3.0f reads as 3, while 2.5f, NaN and infinities read as nothing. The range test must precede the
// cast, which is undefined for values int cannot hold.
std::optional<int> readAsInt(const PreferenceValue& value) {
    if (const int* i = std::get_if<int>(&value)) return *i;
    if (const float* f = std::get_if<float>(&value)) {
        // Both bounds are exact floats; the upper one is 2^31 itself, out of range.
        if (std::isfinite(*f) && std::trunc(*f) == *f && *f >= -2147483648.0f && *f < 2147483648.0f)
            return static_cast<int>(*f);
    }
    return std::nullopt;
}

std::optional<float> readAsFloat(const PreferenceValue& value) {
    if (const float* f = std::get_if<float>(&value)) return *f;
    // Large ints may round, as float holds whole numbers exactly only up to 2^24: 16777217 reads
    // as 16777216.
    if (const int* i = std::get_if<int>(&value)) return static_cast<float>(*i);
    return std::nullopt;
}

// The pointer refers into value itself, so it must not outlive it or a later overwrite; getString
// copies at once.
const std::string* readAsString(const PreferenceValue& value) {
    return std::get_if<std::string>(&value);
}

int MemoryPreferences::getInt(std::string_view key, int fallback) {
    auto it = values_.find(key);
    return it == values_.end() ? fallback : readAsInt(it->second).value_or(fallback);
}

float MemoryPreferences::getFloat(std::string_view key, float fallback) {
    auto it = values_.find(key);
    return it == values_.end() ? fallback : readAsFloat(it->second).value_or(fallback);
}

std::string MemoryPreferences::getString(std::string_view key, std::string_view fallback) {
    auto it = values_.find(key);
    const std::string* s = it == values_.end() ? nullptr : readAsString(it->second);
    return s ? *s : std::string(fallback);
}

// The map's transparent comparison lets find take the view directly; a key string is built only
// for a new entry.
void MemoryPreferences::set(std::string_view key, Stored value) {
    auto it = values_.find(key);
    if (it == values_.end())
        values_.emplace(std::string(key), std::move(value));
    else
        it->second = std::move(value);
}

void MemoryPreferences::setInt(std::string_view key, int value) { set(key, value); }
void MemoryPreferences::setFloat(std::string_view key, float value) { set(key, value); }
void MemoryPreferences::setString(std::string_view key, std::string_view value) { set(key, std::string(value)); }
// Can be true while getInt still returns its fallback, for instance when the key holds text.
bool MemoryPreferences::hasKey(std::string_view key) { return values_.find(key) != values_.end(); }

}  // namespace velmor
