#include "cli/CliCommon.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <filesystem>

#include "dialog/WorkList.h"
#include "textfile/CodePage.h"
#include "textfile/Paths.h"
#include "textfile/Utf.h"

namespace fs = std::filesystem;

namespace {
std::atomic<bool> g_stop{false};
volatile std::sig_atomic_t g_signal = 0;

extern "C" void OnStopSignal(int sig) {
    g_signal = sig;
    g_stop.store(true);
}
}  // namespace

const std::atomic<bool>* InstallStopSignals() {
#ifndef _WIN32
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;  // a read or write in hand goes on
    ::sigaction(SIGINT, &action, nullptr);
    ::sigaction(SIGTERM, &action, nullptr);
#else
    std::signal(SIGINT, OnStopSignal);
    std::signal(SIGTERM, OnStopSignal);
#endif
    return &g_stop;
}

int StatusAfterStop(int status) { return g_signal != 0 ? 128 + static_cast<int>(g_signal) : status; }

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

bool HasEmptyOperand(const std::vector<std::string>& operands) {
    for (const std::string& operand : operands)
        if (operand.empty()) return true;
    return false;
}

int FillWorkList(DialogOps& ops, const std::vector<std::string>& paths) {
    WorkListAdder adder(ops);
    int passedOver = 0;
    for (const std::string& arg : paths) {
        std::error_code ec;
        fs::path p = fs::absolute(fs::path(arg), ec);
        if (ec) p = fs::path(arg);
        const std::u16string path = FromFsPath(p.lexically_normal());
        // A path given by name is taken as the user means it (a link is
        // followed): a file that passes the filter is an entry, a folder is
        // walked; anything else is named and passed over.
        const fs::file_status st = fs::status(p, ec);
        if (ec || !fs::exists(st)) {
            PrintErr(u"已跳过（不存在）：" + path + u"\n");
            ++passedOver;
        } else if (fs::is_directory(st)) {
            adder.AddFolderFiles(path);
        } else if (PassesWorkListFilter(path)) {
            adder.Add(path);
        } else {
            PrintErr(u"已跳过（不是 .lngs 或 .infos 文件，也不是文件夹）：" + path + u"\n");
            ++passedOver;
        }
    }
    return passedOver;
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
