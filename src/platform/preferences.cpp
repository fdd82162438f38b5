#include "platform/preferences.h"

namespace velmor {

int MemoryPreferences::getInt(std::string_view key, int fallback) {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    const int* v = std::get_if<int>(&it->second);
    return v ? *v : 0;
}

float MemoryPreferences::getFloat(std::string_view key, float fallback) {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    const float* v = std::get_if<float>(&it->second);
    return v ? *v : 0.0f;
}

std::string MemoryPreferences::getString(std::string_view key, std::string_view fallback) {
    auto it = values_.find(key);
    if (it == values_.end()) return std::string(fallback);
    const std::string* v = std::get_if<std::string>(&it->second);
    return v ? *v : std::string();
}

void MemoryPreferences::setInt(std::string_view key, int value) { values_[std::string(key)] = value; }
void MemoryPreferences::setFloat(std::string_view key, float value) { values_[std::string(key)] = value; }
void MemoryPreferences::setString(std::string_view key, std::string_view value) {
    values_[std::string(key)] = std::string(value);
}
bool MemoryPreferences::hasKey(std::string_view key) { return values_.find(key) != values_.end(); }

}  // namespace velmor
