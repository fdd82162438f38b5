/*
 * Converts moments to and from one signed integer in text; the offset is not stored, so
 * decodeMoment takes it from the caller.
 */
#include "profile/moment_text.h"

#include <charconv>

namespace velmor {

namespace {

constexpr uint64_t kTickMask = (uint64_t{1} << 62) - 1;
constexpr uint64_t kLocalKind = uint64_t{1} << 63;

}  // namespace

std::string encodeMoment(const Moment& m) {
    // Tick 0 leaves only bit 63 set and is written as -9223372036854775808.
    uint64_t bits = kLocalKind | (static_cast<uint64_t>(m.utcTicks) & kTickMask);
    return std::to_string(static_cast<int64_t>(bits));
}

std::optional<Moment> decodeMoment(std::string_view text, int32_t offsetSeconds) {
    int64_t value = 0;
    const char* first = text.data();
    const char* last = text.data() + text.size();
    auto [end, error] = std::from_chars(first, last, value);
    if (error != std::errc() || end != last || text.empty()) return std::nullopt;
    int64_t ticks = static_cast<int64_t>(static_cast<uint64_t>(value) & kTickMask);
    // The mask already rules out negatives, but 62 bits reach past year 9999.
    if (ticks > kMaxMomentTicks) return std::nullopt;
    return Moment{ticks, offsetSeconds};
}

}  // namespace velmor
