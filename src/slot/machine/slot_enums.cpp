/*
 * Maps the slot's enumerations to their names and back, through one constant table per
 * enumeration. The enumName overloads go straight to their table, while parseEnum and enumChoices
 * pick it by type at compile time through table(). The returned views point at string literals, so
 * they stay valid for the whole run.
 */
#include "slot/machine/slot_enums.h"

#include <array>
#include <utility>

namespace velmor {

namespace {

// A name's index equals its enumerator's value, so a new enumerator needs its name at that
// position and a larger N. The choices text is a separate literal, extended by hand as well.
template <class E, size_t N>
struct NameTable {
    std::array<std::string_view, N> names;
    std::string_view choices;

    std::string_view name(E v) const {
        // A negative value becomes a huge size_t, so one comparison guards both ends: in a table
        // of four, -1 and 4 both give "?".
        auto i = static_cast<size_t>(v);
        return i < N ? names[i] : std::string_view("?");
    }
    // Linear search for an exact match: among the icon types "Wild" is found at index 3 and gives
    // IconType::Wild, while "wild" gives nullopt.
    std::optional<E> parse(std::string_view s) const {
        for (size_t i = 0; i < N; ++i)
            if (names[i] == s) return static_cast<E>(i);
        return std::nullopt;
    }
};

// Every enumeration here is dense from 0, so the index is the value.
constexpr NameTable<IconType, 4> kIconTypes{{"Normal", "Bonus", "Scatter", "Wild"}, "Normal, Bonus, Scatter or Wild"};
constexpr NameTable<Frequency, 4> kFrequencies{{"MostCommon", "Common", "LessCommon", "Rare"},
                                               "MostCommon, Common, LessCommon or Rare"};
constexpr NameTable<SlotRow, 4> kRows{{"Top", "MiddleTop", "MiddleBottom", "Bottom"},
                                      "Top, MiddleTop, MiddleBottom or Bottom"};
constexpr NameTable<ButtonFunction, 14> kButtons{
    {"Spin", "DecreaseLines", "IncreaseLines", "DecreaseBet", "IncreaseBet", "PayTable", "MaxBet", "Settings",
     "LeaderBoard", "Boost", "Double", "Lobby", "CollectBonus", "HidePayTable"},
    "Spin, DecreaseLines, IncreaseLines, DecreaseBet, IncreaseBet, PayTable, MaxBet, Settings, LeaderBoard, "
    "Boost, Double, Lobby, CollectBonus or HidePayTable"};
constexpr NameTable<DisplayFunction, 4> kDisplays{{"LineCount", "BetAmount", "TotalBet", "TotalWin"},
                                                  "LineCount, BetAmount, TotalBet or TotalWin"};
constexpr NameTable<PayoutOrder, 2> kOrders{{"fromLeft", "fromRight"}, "fromLeft or fromRight"};

// The tables differ in type, hence the deduced return and the compile-time branches. A type not
// listed falls through to kOrders, so a new enumeration needs its own branch.
template <class E>
constexpr const auto& table() {
    if constexpr (std::is_same_v<E, IconType>)
        return kIconTypes;
    else if constexpr (std::is_same_v<E, Frequency>)
        return kFrequencies;
    else if constexpr (std::is_same_v<E, SlotRow>)
        return kRows;
    else if constexpr (std::is_same_v<E, ButtonFunction>)
        return kButtons;
    else if constexpr (std::is_same_v<E, DisplayFunction>)
        return kDisplays;
    else
        return kOrders;
}

}  // namespace

std::string_view enumName(IconType v) {
    return kIconTypes.name(v);
}
std::string_view enumName(Frequency v) {
    return kFrequencies.name(v);
}
std::string_view enumName(SlotRow v) {
    return kRows.name(v);
}
std::string_view enumName(ButtonFunction v) {
    return kButtons.name(v);
}
std::string_view enumName(DisplayFunction v) {
    return kDisplays.name(v);
}
std::string_view enumName(PayoutOrder v) {
    return kOrders.name(v);
}

template <class E>
std::optional<E> parseEnum(std::string_view name) {
    return table<E>().parse(name);
}

template <class E>
std::string_view enumChoices() {
    return table<E>().choices;
}

// The template bodies are defined in this source file, so other files link against the
// instantiations listed here; a new enumeration needs one for each template.
template std::optional<IconType> parseEnum<IconType>(std::string_view);
template std::optional<Frequency> parseEnum<Frequency>(std::string_view);
template std::optional<SlotRow> parseEnum<SlotRow>(std::string_view);
template std::optional<ButtonFunction> parseEnum<ButtonFunction>(std::string_view);
template std::optional<DisplayFunction> parseEnum<DisplayFunction>(std::string_view);
template std::optional<PayoutOrder> parseEnum<PayoutOrder>(std::string_view);
template std::string_view enumChoices<IconType>();
template std::string_view enumChoices<Frequency>();
template std::string_view enumChoices<SlotRow>();
template std::string_view enumChoices<ButtonFunction>();
template std::string_view enumChoices<DisplayFunction>();
template std::string_view enumChoices<PayoutOrder>();

}  // namespace velmor
