// Preferences: the key-value store that survives restarts.
//
// Values are typed: a key read as another type than it was written with
// reads as absent (0, 0.0 or ""). hasKey answers for any type.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace velmor {

class Preferences {
public:
    virtual ~Preferences() = default;

    virtual int getInt(std::string_view key, int fallback = 0) = 0;
    virtual float getFloat(std::string_view key, float fallback = 0) = 0;
    virtual std::string getString(std::string_view key, std::string_view fallback = {}) = 0;
    virtual void setInt(std::string_view key, int value) = 0;
    virtual void setFloat(std::string_view key, float value) = 0;
    virtual void setString(std::string_view key, std::string_view value) = 0;
    virtual bool hasKey(std::string_view key) = 0;
    // Forces everything written so far onto permanent storage.
    virtual void flush() = 0;
};

// An in-memory store: the default before a real one is attached, and for tests.
class MemoryPreferences : public Preferences {
public:
    using Stored = std::variant<int, float, std::string>;

    int getInt(std::string_view key, int fallback = 0) override;
    float getFloat(std::string_view key, float fallback = 0) override;
    std::string getString(std::string_view key, std::string_view fallback = {}) override;
    void setInt(std::string_view key, int value) override;
    void setFloat(std::string_view key, float value) override;
    void setString(std::string_view key, std::string_view value) override;
    bool hasKey(std::string_view key) override;
    void flush() override { ++flushes_; }

    const std::map<std::string, Stored, std::less<>>& entries() const { return values_; }
    int flushes() const { return flushes_; }

private:
    std::map<std::string, Stored, std::less<>> values_;
    int flushes_ = 0;
};

}  // namespace velmor
