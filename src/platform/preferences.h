// Preferences: the key-value store that survives restarts.
//
// Values are typed, but reading forgives drift between the two number
// types: an int reads as a float, and a float that is a whole number within
// the int range reads as that int. Any other mismatch (a text read as a
// number, a number read as a text, 2.5 read as an int) reads as absent: the
// caller's fallback. hasKey answers for any type, and also for a stored
// entry that holds nothing readable at all.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace velmor {

using PreferenceValue = std::variant<int, float, std::string>;

// A stored value as the type asked for, or nothing when it does not read as one.
std::optional<int> readAsInt(const PreferenceValue& value);
std::optional<float> readAsFloat(const PreferenceValue& value);
const std::string* readAsString(const PreferenceValue& value);

// Whether changes reach permanent storage. While they do not, the store keeps
// them in memory (reads see them) and tries again on later frames.
enum class StoreHealth {
    Saving,       // every change so far is stored, or will be within a frame or so
    DiskFull,     // the disk has no room for the changes
    ReadOnly,     // the data folder or file cannot be written
    Locked,       // another program holds the store
    Unavailable,  // the store cannot be reached for another reason
    OtherCopy,    // another copy of the game opened this store first and keeps its progress; this one saves nothing
};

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

    // Retries changes that could not be stored yet; the engine calls it once
    // per frame. Never blocks.
    virtual void poll() {}
    virtual StoreHealth health() const { return StoreHealth::Saving; }

    // Changes that belong together: those made while a Batch lives reach
    // permanent storage together when the outermost one ends, all or none,
    // so a crash in between leaves the store as it was before them (a flush
    // asked for meanwhile waits for the end too). Reads see them at once.
    //
    //     {
    //         Preferences::Batch batch(prefs);
    //         prefs.setFloat("Coins", coins);
    //         prefs.setFloat("Experience", experience);
    //     }  // one commit
    class Batch {
    public:
        explicit Batch(Preferences& prefs) : prefs_(prefs) {
            if (prefs_.batchDepth_++ == 0) prefs_.beginBatch();
        }
        ~Batch() {
            if (--prefs_.batchDepth_ == 0) prefs_.endBatch();
        }
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        Preferences& prefs_;
    };
    bool inBatch() const { return batchDepth_ > 0; }

protected:
    // The outermost batch begins and ends; a store that writes as it goes
    // holds its writes (and flushes) between the two.
    virtual void beginBatch() {}
    virtual void endBatch() {}

private:
    int batchDepth_ = 0;
};

// An in-memory store: the default before a real one is attached, and for tests.
class MemoryPreferences : public Preferences {
public:
    using Stored = PreferenceValue;

    int getInt(std::string_view key, int fallback = 0) override;
    float getFloat(std::string_view key, float fallback = 0) override;
    std::string getString(std::string_view key, std::string_view fallback = {}) override;
    void setInt(std::string_view key, int value) override;
    void setFloat(std::string_view key, float value) override;
    void setString(std::string_view key, std::string_view value) override;
    bool hasKey(std::string_view key) override;
    void flush() override { ++flushes_; }

    // Stores a value of whichever type it holds.
    void set(std::string_view key, Stored value);

    const std::map<std::string, Stored, std::less<>>& entries() const { return values_; }
    int flushes() const { return flushes_; }

private:
    std::map<std::string, Stored, std::less<>> values_;
    int flushes_ = 0;
};

}  // namespace velmor
