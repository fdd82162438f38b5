// The slot's enumerations. Their enumerator names are behaviour, not
// decoration: a button's function names the controller operation it starts
// and a display's kind names its refresh routine, and machine files spell
// them by name. Values are stored as 32-bit signed integers.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace velmor {

enum class IconType : int32_t { Normal = 0, Bonus = 1, Scatter = 2, Wild = 3 };

// Relative draw weight of a symbol: 1 / (value + 1).
enum class Frequency : int32_t { MostCommon = 0, Common = 1, LessCommon = 2, Rare = 3 };

// The row a payline takes on a reel, 0 = top.
enum class SlotRow : int32_t { Top = 0, MiddleTop = 1, MiddleBottom = 2, Bottom = 3 };

enum class ButtonFunction : int32_t {
    Spin = 0,
    DecreaseLines = 1,
    IncreaseLines = 2,
    DecreaseBet = 3,
    IncreaseBet = 4,
    PayTable = 5,
    MaxBet = 6,
    Settings = 7,
    LeaderBoard = 8,
    Boost = 9,
    Double = 10,
    Lobby = 11,
    CollectBonus = 12,
    HidePayTable = 13,
};

enum class DisplayFunction : int32_t { LineCount = 0, BetAmount = 1, TotalBet = 2, TotalWin = 3 };

enum class PayoutOrder : int32_t { fromLeft = 0, fromRight = 1 };

std::string_view enumName(IconType v);
std::string_view enumName(Frequency v);
std::string_view enumName(SlotRow v);
std::string_view enumName(ButtonFunction v);
std::string_view enumName(DisplayFunction v);
std::string_view enumName(PayoutOrder v);

// Parse an enumerator by its exact (case-sensitive) name.
template <class E>
std::optional<E> parseEnum(std::string_view name);

// "A, B, C or D": the names a machine file may use, for error messages.
template <class E>
std::string_view enumChoices();

}  // namespace velmor
