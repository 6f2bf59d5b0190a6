#include "cli/CliCommon.h"

#include <cstdio>
#include <filesystem>

#include "dialog/WorkList.h"
#include "textfile/CodePage.h"
#include "textfile/Paths.h"
#include "textfile/Utf.h"

namespace fs = std::filesystem;

std::u16string ProgramFolder() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    return FromFsPath(exe.parent_path()) + kPathSeparator;
}

std::optional<std::string> TakeValueOption(std::vector<std::string>& args, const std::string& name, bool& error) {
    std::optional<std::string> value;
    for (std::size_t i = 0; i < args.size();) {
        if (args[i] == "--") break;  // everything after "--" is a path
        if (args[i] == name) {
            if (i + 1 >= args.size()) {
                error = true;
                args.erase(args.begin() + static_cast<std::ptrdiff_t>(i));
                continue;
            }
            value = args[i + 1];
            args.erase(args.begin() + static_cast<std::ptrdiff_t>(i),
                       args.begin() + static_cast<std::ptrdiff_t>(i) + 2);
            continue;
        }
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
    if (!value) return true;
    int codePage = 0;
    try {
        std::size_t used = 0;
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

void FillWorkList(DialogOps& ops, const std::vector<std::string>& paths) {
    for (const std::string& arg : paths) {
        std::error_code ec;
        fs::path p = fs::absolute(fs::path(arg), ec);
        if (ec) p = fs::path(arg);
        const std::u16string path = FromFsPath(p.lexically_normal());
        // A path given by name is taken as the user means it: a file that
        // passes the filter is an entry, anything else is walked as a folder.
        if (PassesWorkListFilter(path))
            AddWorkListEntry(ops, path);
        else
            AddFolderFiles(ops, path);
    }
}

void PrintOut(const std::u16string& text) {
    const std::string s = ToUtf8(text);
    std::fwrite(s.data(), 1, s.size(), stdout);
    std::fflush(stdout);
}

void PrintErr(const std::u16string& text) {
    const std::string s = ToUtf8(text);
    std::fwrite(s.data(), 1, s.size(), stderr);
    std::fflush(stderr);
}
