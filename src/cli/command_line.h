// One way to read a command line, for velmor, velmor-sim and velmor-eval:
// a table of options, each with the handler that checks and keeps its value.
// Parsing stops at the first fault, which is one line without the program's
// name; the caller prints it and exits with 2.
//
// A command with subcommands parses its first words itself and gives each
// subcommand a table of its own (velmor-sim run / exact / table); options of
// the others read "<command> does not take --x".
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace velmor {

// How a program words the faults the parser finds itself.
struct CommandLineStyle {
    std::string seeHelp = " (see --help)";       // after "unknown option '--x'"
    std::string valueSeeHelp = " (see --help)";  // after "--x needs a value"
    bool inlineValues = false;                   // --name=value as well as --name value
    bool nonEmptyValues = false;                 // an empty value is a fault
    bool positionalIsUnknownOption = true;       // else "unexpected argument 'x'"
};

class CommandLine {
public:
    // Checks and keeps a value: returns the fault, or empty.
    using Take = std::function<std::string(const std::string& value)>;

    explicit CommandLine(CommandLineStyle style = {}) : style_(std::move(style)) {}

    // An option without a value; `alias` is a second name ("-h").
    CommandLine& flag(std::string name, std::function<void()> set, std::string alias = {});
    // A flag after which nothing more is read (--help).
    CommandLine& stopFlag(std::string name, std::function<void()> set, std::string alias = {});
    CommandLine& value(std::string name, Take take);
    // Words that are not options, in order; without this they are faults.
    CommandLine& positional(Take take);
    // Options of another subcommand: met here they read "<command> does not take --x".
    CommandLine& elsewhere(std::string command, std::vector<std::string> names);

    // Reads args[from...]; returns the first fault, or empty.
    std::string parse(const std::vector<std::string>& args, size_t from = 0) const;

private:
    struct Option {
        std::string name, alias;
        bool takesValue = false;
        bool stops = false;
        Take take;
    };
    const Option* find(const std::string& name) const;

    CommandLineStyle style_;
    std::vector<Option> options_;
    Take positional_;
    std::string command_;
    std::vector<std::string> elsewhere_;
};

// Value checks the programs share. Each is true when `text` is, in full, what it says.
bool parseWhole(const std::string& text, uint64_t& out);  // 0 to 18446744073709551615
bool parseWholeIn(const std::string& text, int& out, int lo, int hi);
bool parseCount(const std::string& text, uint64_t& out);  // 2000000, 2e6, 2M, 500k, 1G

}  // namespace velmor
