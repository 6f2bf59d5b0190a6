/*
 * Holds the parts the command-line commands share: stopping on signals, taking options and
 * operands out of the arguments, filling the work list, finding data files and writing to the
 * console. A stop signal only sets atomics in OnStopSignal; a detached watcher thread polls them
 * every 50 ms to print the notice or end the process, and commands poll the flag
 * InstallStopSignals returns and pass their exit status through StatusAfterStop. The option
 * helpers remove what they take from the argument vector and look no further than "--", so they
 * run before TakeOperands, which rejects any dash argument still left. PrintOut and PrintErr
 * escape control characters and convert to the code page InitConsoleEncoding picked; until it is
 * called, output is UTF-8.
 */
#include "cli/CliCommon.h"

#include <unicode/ucnv.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <thread>

#include "cli/ConsolePlatform.h"
#include "worklist/InMemoryWorkListStore.h"
#include "worklist/WorkList.h"
#include "system/DataFolders.h"
#include "system/Paths.h"
#include "system/Platform.h"
#include "system/Utf.h"
#include "textfile/CodePage.h"
#include "textfile/Leftovers.h"
#include "textfile/SafeRewrite.h"

namespace fs = std::filesystem;

namespace {
// g_stop is what commands poll, g_stopSignals lets the watcher see a second signal, and g_signal
// keeps the latest signal number for the exit status.
std::atomic<bool> g_stop{false};
std::atomic<int> g_stopSignals{0};  // how many came
volatile std::sig_atomic_t g_signal = 0;

extern "C" void OnStopSignal(int sig) {
#ifdef _WIN32
    std::signal(sig, OnStopSignal);  // the system puts the default back after each one
#endif
    // The latest signal's number is what counts: Ctrl-C (SIGINT, 2) later gives the status 130.
    g_signal = sig;
    g_stop.store(true);
    g_stopSignals.fetch_add(1);
}

// What a signal handler may not do (print, remove files) is done here: the
// first stop is told at once, even while a slow file is in hand; the second
// discards the file in hand (and what waits to be written) and ends the
// process without waiting for that file.
void WatchStopSignals() {
    // told is the count already announced, so each new signal is answered once and a quiet poll
    // does nothing.
    int told = 0;
    for (;;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        const int signals = g_stopSignals.load();
        if (signals == told) continue;
        // Two signals within one 50 ms sleep end the process at once, without the first notice
        // being printed.
        if (signals >= 2) {
            DiscardUncommittedRewrites();
            PrintErr(u"dadezura-cli：已立即停止，正在处理和尚未写入的文件保持原样。\n");
            // std::_Exit runs no atexit handlers and flushes no streams; the pending rewrites were
            // discarded just before, so nothing half-written is committed.
            std::_Exit(128 + static_cast<int>(g_signal));
        }
        told = signals;
        PrintErr(u"dadezura-cli：正在停止，当前文件处理完后结束；再按一次 Ctrl-C 立即停止（当前文件保持原样）。\n");
    }
}
}  // namespace

// call_once keeps the watcher to one thread however often this is called; the handler itself is
// installed again on each call.
const std::atomic<bool>* InstallStopSignals() {
    static std::once_flag watching;
    std::call_once(watching, [] {
        try {
            std::thread(WatchStopSignals).detach();
        } catch (const std::system_error&) {
            // No thread to be had: a stop still comes after the file in hand.
        }
    });
    console::InstallStopHandler(OnStopSignal);
    return &g_stop;
}

// Any signal overrides the command's own status: a run that ended with 0 after Ctrl-C returns 130.
int StatusAfterStop(int status) { return g_signal != 0 ? 128 + static_cast<int>(g_signal) : status; }

std::u16string ProgramFolder() { return platform::ProgramFolder(); }

std::u16string ArgumentAsPath(const std::string& argument) { return FromFsPath(console::ArgumentPath(argument)); }

// Takes "--name value" and "--name=value", removing every occurrence, so the last one wins:
// {"--dict", "a", "x", "--dict=b"} gives "b" and leaves {"x"}. A trailing "--name" with no value
// sets error and is removed; error is only ever set, so the caller starts it at false.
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

// Removes every occurrence before "--": {"--s2t", "f", "--s2t"} gives true and leaves {"f"}.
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

// Returns false only for a missing or bad value; with no option the code page is left as it is.
bool TakeCodePageOption(std::vector<std::string>& args) {
    bool error = false;
    const std::optional<std::string> value = TakeValueOption(args, "--codepage", error);
    if (error) {
        std::fputs("dadezura-cli: --codepage needs a number\n", stderr);
        return false;
    }
    if (!value) {
        // A nonempty result is only reported, naming UTF-8 as the code page in use; the run goes
        // on.
        const std::string codeSet = UnmappedLocaleCodeSet();
        if (!codeSet.empty())
            std::fprintf(stderr, "dadezura-cli: the locale's code set '%s' is no ANSI code page; using UTF-8\n",
                         codeSet.c_str());
        return true;
    }
    int codePage = 0;
    // Text that is not entirely a number ("932x", "", or a value out of int's range) becomes 0,
    // which is left for IsSupportedCodePage to judge.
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

// Meant for what the option helpers left: only the first "--" is dropped and later ones are
// operands; a lone "-" is an operand; any other dash argument before "--" is reported through
// unknown, and nullopt is returned.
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

// Returns the first operand naming a file system root, as the user wrote it, for
// RootOperandMessage.
std::optional<std::string> RootOperand(const std::vector<std::string>& operands) {
    for (const std::string& operand : operands)
        if (IsFileSystemRoot(ArgumentAsPath(operand))) return operand;
    return std::nullopt;
}

std::string RootOperandMessage(const std::string& operand) {
    return "'" + operand + "' is the root of a file system, which is not walked; name the game's folder";
}

// The existing entries of files go into the store first, so the adder works on top of them, and
// the grown list is handed back through files. The result counts the operands and folder entries
// passed over.
int FillWorkList(const std::vector<std::string>& paths, std::vector<std::u16string>& files) {
    InMemoryWorkListStore list;
    list.list = std::move(files);
    WorkListAdder adder(list);
    int passedOver = 0;
    for (const std::string& arg : paths) {
        std::error_code ec;
        const fs::path p = AbsoluteNamedPath(ToFsPath(ArgumentAsPath(arg)));
        const std::u16string path = FromFsPath(p);
        // Messages name the operand as the user gave it.
        const std::u16string given = EscapeControls(ArgumentAsPath(arg));
        // A path given by name is taken as the user means it (a link is
        // followed): a file that passes the filter is an entry, a folder is
        // walked; anything else is named and passed over.
        const fs::file_status st = fs::status(p, ec);
        if (ec || !fs::exists(st)) {
            PrintErr(u"已跳过（不存在）：" + given + u"\n");
            ++passedOver;
        } else if (fs::is_directory(st)) {
            // The adder's problems pile up over all operands, so only those added by this folder
            // are printed and counted.
            const std::size_t before = adder.Problems().size();
            adder.AddFolderFiles(path);
            for (std::size_t i = before; i < adder.Problems().size(); ++i) {
                const WalkProblem& problem = adder.Problems()[i];
                PrintErr(u"已跳过（" + problem.cause + u"）：" + EscapeControls(problem.path) + u"\n");
                ++passedOver;
            }
        } else if (PassesWorkListFilter(path)) {
            adder.Add(path);
        } else {
            PrintErr(u"已跳过（不是 .lngs 或 .infos 文件，也不是文件夹）：" + given + u"\n");
            ++passedOver;
        }
    }
    files = std::move(list.list);
    return passedOver;
}

std::u16string FindDataFile(const std::u16string& name, std::vector<std::u16string>& tried) {
    return FindDataFile(ProgramFolder(), name, tried);  // the window's rule (system/DataFolders.h)
}

namespace {
// UTF-8 until InitConsoleEncoding sets the console's own code page.
int g_consoleCodePage = kCodePageUtf8;

enum class Keep { Nothing, LineEnds, CrLfOnly };

// Control characters as escapes. LineEnds keeps LF, CR LF (as LF) and tabs
// (a text of several lines written here); CrLfOnly keeps only CR LF, as LF
// (a box text, where a lone LF can only come from a file name).
std::u16string Escaped(const std::u16string& text, Keep keep) {
    // A CR before an LF is dropped whenever line ends are kept; under CrLfOnly only an LF that
    // follows a CR stays, so "a\r\nb\nc" becomes "a", a line break, "b\nc" with the second LF
    // written as an escape. A lone CR is always escaped.
    const bool keepLineEnds = keep != Keep::Nothing;
    std::u16string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t ch = text[i];
        if (keepLineEnds && ch == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') continue;
        if (keep == Keep::CrLfOnly && ch == u'\n' && i > 0 && text[i - 1] == u'\r') {
            out.push_back(ch);
            continue;
        }
        if (keep == Keep::LineEnds && (ch == u'\n' || ch == u'\t')) {
            out.push_back(ch);
            continue;
        }
        // Printable means at least 0x20, other than DEL and the C1 range 0x80 to 0x9F; everything
        // at 0xA0 and above passes, surrogates included.
        if (ch >= 0x20 && ch != 0x7F && !(ch >= 0x80 && ch < 0xA0)) {
            out.push_back(ch);
            continue;
        }
        switch (ch) {
            case u'\n':
                out += u"\\n";
                break;
            case u'\r':
                out += u"\\r";
                break;
            case u'\t':
                out += u"\\t";
                break;
            default: {
                // Two hex digits for the rest: BEL (0x07) becomes "\x07", 0x9B becomes "\x9B".
                static const char16_t kHex[] = u"0123456789ABCDEF";
                out += u"\\x";
                if (ch > 0xFF) {
                    out.push_back(kHex[(ch >> 12) & 0xF]);
                    out.push_back(kHex[(ch >> 8) & 0xF]);
                }
                out.push_back(kHex[(ch >> 4) & 0xF]);
                out.push_back(kHex[ch & 0xF]);
            }
        }
    }
    return out;
}

// A converter is opened and closed for each call; unmappable characters become '?', and any
// failure of the converter falls back to UTF-8.
std::string ToConsole(const std::u16string& text) {
    if (g_consoleCodePage == kCodePageUtf8) return ToUtf8(text);
    UConverter* converter = OpenCodePageConverter(g_consoleCodePage);
    if (!converter) return ToUtf8(text);
    UErrorCode status = U_ZERO_ERROR;
    // ICU calls do nothing when the status already holds an error on entry, so it is reset here so
    // that a failure in setting the substitute cannot stop the conversion.
    ucnv_setSubstChars(converter, "?", 1, &status);
    status = U_ZERO_ERROR;
    // Four bytes per UTF-16 unit plus 16; output that is still too long fails the conversion and
    // falls back to UTF-8.
    std::string out(text.size() * 4 + 16, '\0');
    const int32_t length =
        ucnv_fromUChars(converter, out.data(), static_cast<int32_t>(out.size()),
                        reinterpret_cast<const UChar*>(text.data()), static_cast<int32_t>(text.size()), &status);
    ucnv_close(converter);
    if (U_FAILURE(status)) return ToUtf8(text);
    out.resize(static_cast<std::size_t>(length));
    return out;
}

void Write(std::FILE* stream, const std::u16string& text) {
    // Each write is flushed at once so that messages keep their order even when stdout and stderr
    // are interleaved.
    const std::string bytes = ToConsole(Escaped(text, Keep::LineEnds));
    std::fwrite(bytes.data(), 1, bytes.size(), stream);
    std::fflush(stream);
}
}  // namespace

// To be called before anything is printed; until then output goes out as UTF-8.
void InitConsoleEncoding() { g_consoleCodePage = console::OutputCodePage(); }

std::u16string EscapeControls(const std::u16string& name) { return Escaped(name, Keep::Nothing); }
std::u16string BoxTextForConsole(const std::u16string& text) { return Escaped(text, Keep::CrLfOnly); }

void PrintOut(const std::u16string& text) { Write(stdout, text); }
void PrintErr(const std::u16string& text) { Write(stderr, text); }

// A present notDone marks the run as stopped and adds the count of files not reached; outOfRange
// is printed only when given, even when it is zero. With done 3, unchanged 1, skipped 0 and failed
// 0, the line reads 完成 3 个文件 with its parenthesis for the one unchanged file.
void PrintSummary(const std::string& command, int done, std::size_t skipped, std::size_t failed,
                  std::optional<std::size_t> outOfRange, std::optional<std::size_t> notDone, int unchanged,
                  std::size_t doneBefore) {
    const std::u16string stopped = notDone ? u"已停止，" : u"";
    std::u16string line =
        u"dadezura-cli " + FromUtf8(command) + u"：" + stopped + u"完成 " + FromUtf8(std::to_string(done)) + u" 个文件";
    if (unchanged > 0) line += u"（其中内容未变、未改写 " + FromUtf8(std::to_string(unchanged)) + u" 个）";
    if (doneBefore > 0)
        line += u"，先前中断的同一作业已完成、此次未再处理 " + FromUtf8(std::to_string(doneBefore)) + u" 个";
    line += u"，跳过 " + FromUtf8(std::to_string(skipped)) + u" 个，失败 " + FromUtf8(std::to_string(failed)) + u" 个";
    if (notDone) line += u"，未处理 " + FromUtf8(std::to_string(*notDone)) + u" 个";
    if (outOfRange) line += u"；超出范围的字符 " + FromUtf8(std::to_string(*outOfRange)) + u" 个";
    PrintErr(line + u"\n");
}

// Says nothing when no leftover temporaries were removed.
void PrintLeftoversRemoved() {
    if (const std::size_t removed = LeftoverTemporariesRemoved(); removed > 0)
        PrintErr(u"dadezura-cli：已删除先前中断的运行留下的临时文件 " + FromUtf8(std::to_string(removed)) + u" 个\n");
}
