// What the online leaderboard says, read with suspicion. Every reply is
// checked whole before any of it is used: its size, its encoding (UTF-8),
// its shape, every name (length, characters) and every number (whole, in
// range, in order). A reply that fails any check is refused with the reason.
// The exchange is described in docs/leaderboard.md.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmor {

inline constexpr size_t kMaxBoardReplyBytes = 16 * 1024;
inline constexpr size_t kBoardSize = 10;
inline constexpr size_t kMaxNameCodePoints = 20;
inline constexpr int64_t kMaxBoardScore = 1'000'000'000'000'000;  // 10^15
inline constexpr int64_t kMaxBoardRank = 1'000'000'000;

struct BoardEntry {
    int64_t rank = 0;
    std::string name;
    int64_t score = 0;
    bool you = false;  // the server's mark on the asking player's own entry
};

struct TopReply {
    std::vector<BoardEntry> entries;  // at most kBoardSize, ranks rising, scores not
};

struct SubmitReply {
    int64_t rank = 0;  // the player's place on the whole board
};

template <class T>
struct Parsed {
    std::optional<T> value;
    std::string error;  // set when value is not
};

Parsed<TopReply> parseTopReply(std::string_view body);
Parsed<SubmitReply> parseSubmitReply(std::string_view body);

// Whether text is well-formed UTF-8 (no overlong forms, no surrogates, nothing past U+10FFFF).
bool validUtf8(std::string_view text);
// Why a player name may not be shown, or "" when it may.
std::string nameProblem(std::string_view name);

// The two requests, on the configured base address.
std::string submitScoreUrl(std::string_view base, std::string_view player, std::string_view name, int64_t score);
std::string topScoresUrl(std::string_view base, std::string_view player);
// Query-string escaping of everything but letters, digits and -._~.
std::string percentEncode(std::string_view text);

}  // namespace velmor
