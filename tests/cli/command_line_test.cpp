// The command-line reader the three programs share: its own faults in each
// program's wording, values kept by their handlers, and a subcommand with
// options of its own.
#include "cli/command_line.h"

#include <gtest/gtest.h>

namespace velmor {
namespace {

// The table's handlers write into this record. They capture it by reference, so a Seen must
// outlive the CommandLine built on it.
struct Seen {
    bool json = false, help = false;
    std::string setup;
    uint64_t spins = 0;
    std::vector<std::string> words;
};

// Builds the option table over s. The tests chain parse onto the returned temporary, or keep the
// table when they need to add handlers to it.
CommandLine table(Seen& s, CommandLineStyle style = {}) {
    CommandLine line(std::move(style));
    line.flag("--json", [&] { s.json = true; });
    line.stopFlag(
        "--help", [&] { s.help = true; }, "-h");
    // A value handler answers with the fault text, and an empty string means the value was
    // accepted. parse hands that text back unchanged.
    line.value("--setup", [&](const std::string& v) {
        s.setup = v;
        return std::string();
    });
    // The order of the two tests matters: s.spins is judged only once parseCount has succeeded.
    // "0" parses but fails the second test, so it gets the same message as text that is no number.
    line.value("--spins", [&](const std::string& v) {
        return parseCount(v, s.spins) && s.spins > 0 ? std::string() : "--spins must be 1 or more, not '" + v + "'";
    });
    return line;
}

TEST(CommandLine, FaultsInTheDefaultWording) {
    struct Case {
        std::vector<std::string> args;
        std::string fault;
    };
    const Case cases[] = {
        {{"--json", "--spins", "2M"}, ""},
        {{"--spins"}, "--spins needs a value (see --help)"},
        {{"--spins", "0"}, "--spins must be 1 or more, not '0'"},
        {{"--frob"}, "unknown option '--frob' (see --help)"},
        {{"word"}, "unknown option 'word' (see --help)"},
        {{"--json=1"}, "unknown option '--json=1' (see --help)"},  // no inline values in this style
        {{"-h", "--frob"}, ""},                                    // nothing is read after --help
        {{"--frob", "-h"}, "unknown option '--frob' (see --help)"},
    };
    // A fresh Seen and table for each case keep one case's values out of the next.
    for (const Case& c : cases) {
        Seen s;
        EXPECT_EQ(table(s).parse(c.args), c.fault) << c.args[0];
    }
}

TEST(CommandLine, InlineValuesAndEmptyValuesWhenTheStyleAsks) {
    CommandLineStyle style;
    // Only the missing-value message loses its "(see --help)" ending; the unexpected-argument
    // message checked below keeps it.
    style.valueSeeHelp = "";
    style.inlineValues = true;
    style.nonEmptyValues = true;
    style.positionalIsUnknownOption = false;
    Seen s;
    EXPECT_EQ(table(s, style).parse({"--setup=wheel.json", "--spins=5"}), "");
    EXPECT_EQ(s.setup, "wheel.json");
    EXPECT_EQ(s.spins, 5u);
    EXPECT_EQ(table(s, style).parse({"--setup="}), "--setup needs a non-empty value");
    EXPECT_EQ(table(s, style).parse({"--json=yes"}), "--json takes no value");
    EXPECT_EQ(table(s, style).parse({"--spins"}), "--spins needs a value");
    EXPECT_EQ(table(s, style).parse({"extra"}), "unexpected argument 'extra' (see --help)");
}

// A subcommand reads its first words itself and gives the rest to its own
// table; another subcommand's options read as not taken.
TEST(CommandLine, ASubcommandWithOptionsOfItsOwn) {
    const std::vector<std::string> args = {"bonus", "wheel", "--spins", "1e4", "--setup", "w.json", "--json"};
    Seen s;
    CommandLine line = table(s);
    line.elsewhere("bonus", {"--lines", "--bet"});
    ASSERT_EQ(args[0], "bonus");
    // Reading starts at index 2, so "bonus" and "wheel" are never taken for options.
    EXPECT_EQ(line.parse(args, 2), "");
    EXPECT_EQ(s.spins, 10000u);
    EXPECT_EQ(s.setup, "w.json");
    EXPECT_TRUE(s.json);
    EXPECT_EQ(line.parse({"bonus", "wheel", "--lines", "3"}, 2), "bonus does not take --lines (see --help)");

    line.positional([&](const std::string& w) {
        s.words.push_back(w);
        return w == "bad" ? std::string("no game 'bad'") : std::string();
    });
    EXPECT_EQ(line.parse({"wheel", "race", "--json"}), "");
    // Checked before "bad" is parsed, because the handler stores a word before judging it.
    EXPECT_EQ(s.words, (std::vector<std::string>{"wheel", "race"}));
    EXPECT_EQ(line.parse({"bad"}), "no game 'bad'");
}

TEST(CommandLine, CountsAndWholeNumbers) {
    uint64_t n = 0;
    // The first pair fixes the element type for the braced pairs after it.
    for (auto [text, want] : {std::pair{"2000000", 2000000ull},
                              {"2e6", 2000000ull},
                              {"2M", 2000000ull},
                              {"500k", 500000ull},
                              {"1G", 1000000000ull}})
        EXPECT_TRUE(parseCount(text, n) && n == want) << text;
    // 1e19 would fit in an unsigned 64-bit integer, whose largest value is about 1.8e19, yet it is
    // refused: the accepted range is narrower than the type.
    for (const char* bad : {"", "M", "2.5M", "1e19", "-3", "3x", "99999999999999999999"})
        EXPECT_FALSE(parseCount(bad, n)) << bad;
    int v = 0;
    // Both bounds are inclusive, so 40 passes while 41 and 0 fail.
    EXPECT_TRUE(parseWholeIn("40", v, 1, 40) && v == 40);
    EXPECT_FALSE(parseWholeIn("41", v, 1, 40));
    EXPECT_FALSE(parseWholeIn("0", v, 1, 40));
}

}  // namespace
}  // namespace velmor
