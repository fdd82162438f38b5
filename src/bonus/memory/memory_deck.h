// The memory game's pictures and their coin values, read from a data file
// (data/memory/deck.json). Every fault is named as `file:field.path: what is
// wrong`; a file with any fault gives no deck at all.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math.h"

namespace velmor::Memory {

struct MemoryPicture {
    std::string name;   // shown nowhere; names the picture in dumps and reports
    std::string glyph;  // an emoji (or a few characters) drawn on the card face
    Color color;        // the face's frame and value colour
    int32_t value = 0;  // coins won with three of it
};

struct MemoryDeck {
    std::vector<MemoryPicture> pictures;

    std::vector<int32_t> values() const;
    double meanValue() const;
};

struct MemoryDeckLoad {
    std::optional<MemoryDeck> deck;
    std::vector<std::string> errors;
    bool ok() const { return deck.has_value(); }
};

inline constexpr int32_t kMaxPictureValue = 1000000;

MemoryDeckLoad parseMemoryDeck(std::string_view text, const std::string& fileName);
MemoryDeckLoad loadMemoryDeck(const std::string& path);
// $VELMOR_DATA_DIR (or the shipped data folder) /memory/deck.json.
std::string defaultMemoryDeckPath();

}  // namespace velmor::Memory
