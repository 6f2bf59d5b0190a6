#pragma once
// One row of the companion's command table (cli/CommandTable.cpp): the
// command's name, its summary line, its options, its operands and the
// function that runs it. The overall help, the command's usage, the option
// parsing, the operand checks and the dispatch are all made from the row, so
// that they cannot disagree.
#include <string_view>
#include <vector>

class CommandFrame;

struct OptionRow {
    std::string_view name = {};   // "--qel"
    std::string_view value = {};  // what follows it in the usage ("FILE"); empty for a flag
    std::string_view needs = {};  // for a value: the error when it is missing ("--qel needs a file")
    // Its entry in the usage's option list; lines after the first are
    // indented to the column of the help. Empty: the usage's prose tells it.
    std::string_view help = {};
    bool overview = false;  // shown in the overall help's line for the command
    // The option it goes with ("--json" with "--dry-run"): given alone it is
    // bad usage; the usage shows it inside that option's brackets.
    std::string_view with = {};
    // One of the options, next to each other in the row, of which exactly
    // one is given: "(--s2t | --t2s)".
    bool oneOf = false;
};

// What a command takes after its options; the frame checks it before the
// command runs.
enum class OperandKind {
    Paths,         // one or more files or folders to walk, none empty, none a root
    Exactly,       // `count` arguments, none empty
    OptionalFile,  // at most one FILE, not empty
    None,          // nothing
};

struct OperandRule {
    OperandKind kind = OperandKind::None;
    std::string_view synopsis = {};  // "PATH...", "[FILE]"; empty for None
    std::size_t count = 0;           // for Exactly
};

struct CommandRow {
    std::string_view name = {};     // "compile"
    std::string_view action = {};   // a word that must follow the name ("dict check"), or empty
    std::string_view summary = {};  // its line in the overall help
    std::vector<OptionRow> options = {};
    OperandRule operands = {};
    std::string_view description = {};  // the usage's prose between the synopsis and the option list
    std::string_view epilogue = {};     // the usage's prose after the option list (exit status)
    int (*run)(CommandFrame& frame) = nullptr;
};

// --codepage N, which every command takes before its own options; a row
// lists it where its usage tells of it.
inline constexpr OptionRow kCodePageOption = {
    .name = "--codepage",
    .value = "N",
    .needs = "a number",
    .help = "the code page of ANSI files (default: the locale's)",
};
