/*
 * Strips options out of an argument vector in place. TakeValueOption and TakeFlag erase each
 * occurrence they find before the first "--" and leave everything after it alone.
 * TakeCodePageOption uses TakeValueOption to read and apply the ANSI code page override.
 * TakeOperands runs on whatever is left, so an option no taker removed is reported as unknown.
 */
#include "cli/OptionParsing.h"

#include <cstdio>

#include "textfile/CodePage.h"

std::optional<std::string> TakeValueOption(std::vector<std::string>& args, const std::string& name, bool& error) {
    std::optional<std::string> value;
    // After an erase, i is not advanced, so the argument that slid into place is examined next.
    // When the option is repeated, the last value wins: "--dict a --dict=b" yields "b".
    for (std::size_t i = 0; i < args.size();) {
        if (args[i] == "--") break;  // everything after "--" is a path
        if (args[i] == name) {
            // When the name is the last argument, error is set and the name is still erased, so
            // TakeOperands does not also report it as unknown.
            if (i + 1 >= args.size()) {
                error = true;
                args.erase(args.begin() + static_cast<std::ptrdiff_t>(i));
                continue;
            }
            // The next argument is taken as the value even when it starts with "-": "--report
            // --json" takes "--json" as the file name.
            value = args[i + 1];
            args.erase(args.begin() + static_cast<std::ptrdiff_t>(i),
                       args.begin() + static_cast<std::ptrdiff_t>(i) + 2);
            continue;
        }
        // rfind at position 0 is a prefix test. "--codepage=" yields an empty value, not an error.
        if (args[i].rfind(name + "=", 0) == 0) {
            value = args[i].substr(name.size() + 1);
            args.erase(args.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        ++i;
    }
    return value;
}

bool TakeFlag(std::vector<std::string>& args, const std::string& name) {
    bool found = false;
    for (std::size_t i = 0; i < args.size();) {
        if (args[i] == "--") break;
        if (args[i] == name) {
            found = true;
            args.erase(args.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
    return found;
}

bool TakeCodePageOption(std::vector<std::string>& args) {
    bool error = false;
    const std::optional<std::string> value = TakeValueOption(args, "--codepage", error);
    if (error) {
        std::fputs("dadezura-cli: --codepage needs a number\n", stderr);
        return false;
    }
    // Without the option the locale decides. An unmapped locale code set is only warned about, and
    // the run goes on with UTF-8.
    if (!value) {
        const std::string codeSet = UnmappedLocaleCodeSet();
        if (!codeSet.empty())
            std::fprintf(stderr, "dadezura-cli: the locale's code set '%s' is no ANSI code page; using UTF-8\n",
                         codeSet.c_str());
        return true;
    }
    int codePage = 0;
    try {
        std::size_t used = 0;
        // Trailing text, such as "936x", and numbers stoi cannot convert or that overflow all
        // become 0 and go through the same support check below.
        codePage = std::stoi(*value, &used);
        if (used != value->size()) codePage = 0;
    } catch (...) {
        codePage = 0;
    }
    if (!IsSupportedCodePage(codePage)) {
        std::fprintf(stderr, "dadezura-cli: code page '%s' is not supported\n", value->c_str());
        return false;
    }
    SetAnsiCodePageOverride(codePage);
    return true;
}

std::optional<std::vector<std::string>> TakeOperands(const std::vector<std::string>& args, std::string& unknown) {
    std::vector<std::string> operands;
    bool optionsEnded = false;
    for (const std::string& arg : args) {
        if (!optionsEnded && arg == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && arg.size() > 1 && arg[0] == '-') {
            unknown = arg;
            return std::nullopt;
        } else {
            operands.push_back(arg);
        }
    }
    return operands;
}
