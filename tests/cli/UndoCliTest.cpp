// "dadezura-cli undo" end to end: every job that replaced files of the user
// is taken back byte for byte, a file changed since is left and named, a
// file whose content did not change is not rewritten at all, and a run
// killed in the middle leaves a journal that restores what it replaced.
#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "system/Platform.h"
#include "system/Utf.h"
#include "tests/support/EnvVar.h"
#include "tests/support/Shell.h"
#include "tests/support/Skip.h"
#include "tests/support/TempDir.h"

namespace fs = std::filesystem;

namespace {

// The companion started with `args` (UTF-8), its errors discarded, and
// killed at once when asked: as a crash or a power cut would stop it.
class KillableCompanion {
public:
    explicit KillableCompanion(const std::vector<std::string>& args) {
        const std::string exe = std::string(DZ_BIN_DIR) + "/dadezura-cli";
#ifdef _WIN32
        std::u16string line = u"\"" + FromUtf8(exe) + u".exe\"";
        for (const std::string& arg : args) line += u" \"" + FromUtf8(arg) + u"\"";
        std::wstring command(line.begin(), line.end());
        SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
        m_null = ::CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                               OPEN_EXISTING, 0, nullptr);
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = startup.hStdOutput = startup.hStdError = m_null;
        PROCESS_INFORMATION info{};
        if (::CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr, nullptr,
                             &startup, &info)) {
            ::CloseHandle(info.hThread);
            m_process = info.hProcess;
        }
#else
        std::vector<std::string> argv{exe};
        argv.insert(argv.end(), args.begin(), args.end());
        m_pid = ::fork();
        if (m_pid == 0) {
            std::vector<char*> pointers;
            for (std::string& arg : argv) pointers.push_back(arg.data());
            pointers.push_back(nullptr);
            if (!::freopen("/dev/null", "w", stderr)) ::_exit(97);
            ::execv(exe.c_str(), pointers.data());
            ::_exit(98);
        }
#endif
    }
    ~KillableCompanion() { Kill(); }
    KillableCompanion(const KillableCompanion&) = delete;
    KillableCompanion& operator=(const KillableCompanion&) = delete;

    bool Started() const {
#ifdef _WIN32
        return m_process != nullptr;
#else
        return m_pid > 0;
#endif
    }
    // Kills the process, if it still runs, and waits for its end.
    void Kill() {
#ifdef _WIN32
        if (m_process) {
            ::TerminateProcess(m_process, 137);
            ::WaitForSingleObject(m_process, INFINITE);
            ::CloseHandle(m_process);
            m_process = nullptr;
        }
        if (m_null != INVALID_HANDLE_VALUE) ::CloseHandle(m_null);
        m_null = INVALID_HANDLE_VALUE;
#else
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
            m_pid = -1;
        }
#endif
    }

private:
#ifdef _WIN32
    HANDLE m_process = nullptr;
    HANDLE m_null = INVALID_HANDLE_VALUE;
#else
    pid_t m_pid = -1;
#endif
};

struct CliRun {
    int status = -1;
    std::string out, err;
};

class UndoCli : public ::testing::Test {
protected:
    // The companion with `arguments` (already quoted), its journal in `state`.
    CliRun Cli(const std::string& arguments) {
        const std::string command = CompanionCommand() + " " + arguments + " >" +
                                    ShellQuote(out.File("stdout").string()) + " 2>" +
                                    ShellQuote(out.File("stderr").string());
        CliRun run;
        run.status = RunCommand(command);
        run.out = out.Read("stdout");
        run.err = out.Read("stderr");
        return run;
    }
    std::string P(std::string_view name) const { return ShellQuote(dir.File(name).string()); }
    std::string Replace(std::string_view operands) {
        return "replace --s2t --codepage 65001 --dict " + P("dict.db") + " " + std::string(operands);
    }
    // The journal's jobs as `undo --list` prints them, one line each.
    std::vector<std::string> Jobs() {
        const CliRun list = Cli("undo --list");
        EXPECT_EQ(list.status, 0) << list.err;
        std::vector<std::string> lines;
        for (std::size_t at = 0, end; (end = list.out.find('\n', at)) != std::string::npos; at = end + 1)
            lines.push_back(list.out.substr(at, end - at));
        return lines;
    }

    // Replaces game/f0..f<files-1>.lngs in a companion killed as soon as
    // one of them has been replaced; gives how many were (a file is
    // replaced once its size is no longer `oldSize`).
    int ReplaceGameKilledAfterItsFirstFile(int files, std::uintmax_t oldSize) {
        KillableCompanion run({"replace", "--s2t", "--codepage", "65001", "--dict", dir.File("dict.db").string(),
                               dir.File("game").string()});
        EXPECT_TRUE(run.Started());
        const auto replacedCount = [&] {
            int n = 0;
            for (int i = 0; i < files; ++i) {
                std::error_code ec;
                n += fs::file_size(dir.File("game/f" + std::to_string(i) + ".lngs"), ec) != oldSize && !ec;
            }
            return n;
        };
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(240);
        while (run.Started() && replacedCount() == 0 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        run.Kill();
        return replacedCount();
    }

    TempDir dir;
    TempDir state;  // the user's state folder, where the journal lies
    EnvVar stateVariable{kStateFolderVariable, state.path().string()};
    TempDir out;
};

TEST_F(UndoCli, ReplaceCompileAndMergeAreTakenBackByteForByte) {
    dir.Write("dict.db", "汉;漢\n语;語\n");
    dir.Write("a.lngs", "text \"汉语\"\n");
    dir.Write("b.infos", "语\r\n");
    const std::string a = dir.Read("a.lngs"), b = dir.Read("b.infos");
    CliRun replaced = Cli(Replace(P("a.lngs") + " " + P("b.infos")));
    ASSERT_EQ(replaced.status, 0) << replaced.err;
    ASSERT_NE(dir.Read("a.lngs"), a);
    const std::string aNew = dir.Read("a.lngs");

    CliRun undone = Cli("undo");
    EXPECT_EQ(undone.status, 0) << undone.err;
    EXPECT_EQ(dir.Read("a.lngs"), a);
    EXPECT_EQ(dir.Read("b.infos"), b);
    const std::vector<std::string> jobs = Jobs();
    ASSERT_EQ(jobs.size(), 2u);
    EXPECT_NE(jobs[0].find("\tundo\t"), std::string::npos) << jobs[0];
    EXPECT_NE(jobs[1].find("\treplace\t"), std::string::npos) << jobs[1];
    EXPECT_NE(jobs[1].find("\t2\t"), std::string::npos) << jobs[1];  // two files
    // The undo is a job too: taken back, the replaced text is there again.
    EXPECT_EQ(Cli("undo").status, 0);
    EXPECT_EQ(dir.Read("a.lngs"), aNew);

    // A compile over its earlier compiled file.
    dir.Write("QEL.db", "0x20\n0x22\n0x41\n0x42\n0x6B\n");
    dir.Write("c.lngs", "\"k\" \"A\"\r\n");
    ASSERT_EQ(Cli("compile --qel " + P("QEL.db") + " " + P("c.lngs")).status, 0);
    const std::string compiled = dir.Read("c.lng");
    dir.Write("c.lngs", "\"k\" \"B\"\r\n");
    ASSERT_EQ(Cli("compile --qel " + P("QEL.db") + " " + P("c.lngs")).status, 0);
    ASSERT_NE(dir.Read("c.lng"), compiled);
    EXPECT_EQ(Cli("undo").status, 0);
    EXPECT_EQ(dir.Read("c.lng"), compiled);

    // A merge over an existing merged file.
    dir.Write("src.txt", "a\r\nb\r\n");
    dir.Write("tr.txt", "A\r\nB\r\n");
    dir.Write("diff.lngs", "a\r\nx\r\n");
    dir.Write("diff_u.lngs", "the translator's own edits\r\n");
    ASSERT_EQ(Cli("merge --codepage 65001 " + P("src.txt") + " " + P("tr.txt") + " " + P("diff.lngs") + " diff_u.lngs")
                  .status,
              0);
    ASSERT_NE(dir.Read("diff_u.lngs"), "the translator's own edits\r\n");
    EXPECT_EQ(Cli("undo").status, 0);
    EXPECT_EQ(dir.Read("diff_u.lngs"), "the translator's own edits\r\n");
}

TEST_F(UndoCli, AFileChangedAfterTheJobIsLeftAsItIsAndNamed) {
    dir.Write("dict.db", "汉;漢\n");
    dir.Write("kept.lngs", "汉\n");
    dir.Write("edited.lngs", "汉\n");
    ASSERT_EQ(Cli(Replace(P("kept.lngs") + " " + P("edited.lngs"))).status, 0);
    dir.Write("edited.lngs", "the translator went on working\n");

    const CliRun undone = Cli("undo");
    EXPECT_EQ(undone.status, 1);
    EXPECT_EQ(dir.Read("kept.lngs"), "汉\n");
    EXPECT_EQ(dir.Read("edited.lngs"), "the translator went on working\n");
    EXPECT_NE(undone.err.find("作业之后已被修改，保持原样\t" + dir.File("edited.lngs").string()), std::string::npos)
        << undone.err;
    EXPECT_EQ(Cli("undo --job no-such-job").status, 1);
    EXPECT_EQ(Cli("undo --list --job x").status, 2);
}

TEST_F(UndoCli, AFileThatComesOutTheSameIsNotRewritten) {
    dir.Write("dict.db", "汉;漢\n");
    // Already what the replacement writes: UTF-16 with CRLF, nothing left to replace.
    dir.Write("same.lngs", Utf16File(u"漢\r\n"));
    dir.Write("other.lngs", "汉\n");
    fs::last_write_time(dir.File("same.lngs"), fs::file_time_type::clock::now() - std::chrono::hours(48));
    // As the file system keeps it (whole seconds, where the C library sets times so).
    const auto old = fs::last_write_time(dir.File("same.lngs"));
    const auto inode = [&](std::string_view name) { return platform::IdentityAt(dir.File(name), true).inode; };
    const auto before = inode("same.lngs");

    const CliRun replaced = Cli(Replace(P("same.lngs") + " " + P("other.lngs")));
    EXPECT_EQ(replaced.status, 0) << replaced.err;
    EXPECT_EQ(fs::last_write_time(dir.File("same.lngs")), old);
    EXPECT_EQ(inode("same.lngs"), before);
    EXPECT_NE(replaced.err.find("完成 2 个文件（其中内容未变、未改写 1 个）"), std::string::npos) << replaced.err;
    // Only the file that changed is in the journal.
    const std::vector<std::string> jobs = Jobs();
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_NE(jobs[0].find("\treplace\t"), std::string::npos);
    EXPECT_NE(jobs[0].find("\t1\t"), std::string::npos) << jobs[0];

    // All unchanged: no job at all.
    ASSERT_EQ(Cli(Replace(P("same.lngs"))).status, 0);
    EXPECT_EQ(Jobs().size(), 1u);
}

// Killed as soon as its first file is replaced (the job's files fill two
// batches, so the second is still being written): every file replaced is
// restored from the journal, and the rest were never touched.
TEST_F(UndoCli, ARunKilledInTheMiddleLeavesAJournalThatRestoresEveryFile) {
    // Under the sanitizers the run is too slow for the kill to be timed
    // against its first batch on a shared machine.
    DZ_SKIP_UNDER_ASAN("the kill is timed against the run's first batch");
    dir.Write("dict.db", "a;b\n");
    fs::create_directories(dir.File("game"));
    constexpr int kFiles = 48;
    const std::string text = "\"" + std::string(1 << 20, 'a') + "\"\r\n";  // 2 MB each once written as UTF-16
    for (int i = 0; i < kFiles; ++i) dir.Write("game/f" + std::to_string(i) + ".lngs", text);

    const int replaced = ReplaceGameKilledAfterItsFirstFile(kFiles, text.size());
    ASSERT_GT(replaced, 0);
    EXPECT_LT(replaced, kFiles) << "the run ended before it was killed";

    const std::vector<std::string> jobs = Jobs();
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_NE(jobs[0].find("\tinterrupted"), std::string::npos) << jobs[0];
    const CliRun undone = Cli("undo");
    EXPECT_EQ(undone.status, 0) << undone.err;
    for (int i = 0; i < kFiles; ++i)
        EXPECT_EQ(fs::file_size(dir.File("game/f" + std::to_string(i) + ".lngs")), text.size()) << i;
    EXPECT_EQ(dir.Read("game/f0.lngs"), text);
}

}  // namespace

// The pair a;ab is not idempotent ("a" -> "ab" -> "abb"): after a run killed
// in the middle of a batch, the dry run and the rerun pass over the files the
// killed run replaced and say how many, and every file ends converted exactly
// once, byte for byte what one clean run makes.
TEST_F(UndoCli, ARerunAfterAKillConvertsOnlyWhatTheKilledRunLeft) {
    DZ_SKIP_UNDER_ASAN("the kill is timed against the run's first batch");
    dir.Write("dict.db", "a;ab\n");
    constexpr int kFiles = 48;
    const std::string text = "\"" + std::string(1 << 19, 'a') + "\"\r\n";  // 2 MB each once written as UTF-16
    fs::create_directories(dir.File("clean"));
    fs::create_directories(dir.File("game"));
    dir.Write("clean/f.lngs", text);
    ASSERT_EQ(Cli(Replace(P("clean"))).status, 0);
    const std::string once = dir.Read("clean/f.lngs");
    for (int i = 0; i < kFiles; ++i) dir.Write("game/f" + std::to_string(i) + ".lngs", text);

    const int replaced = ReplaceGameKilledAfterItsFirstFile(kFiles, text.size());
    ASSERT_GT(replaced, 0);
    ASSERT_LT(replaced, kFiles) << "the run ended before it was killed";
    const std::string skippedText = "先前中断的同一作业已完成、此次未再处理 " + std::to_string(replaced) + " 个";

    const CliRun dryRun = Cli(Replace("--dry-run " + P("game")));
    EXPECT_EQ(dryRun.status, 0) << dryRun.err;
    EXPECT_NE(dryRun.err.find(skippedText), std::string::npos) << dryRun.err;
    EXPECT_NE(dryRun.out.find("另有 " + std::to_string(replaced) + " 个文件已由先前中断的同一作业替换"),
              std::string::npos)
        << dryRun.out;

    const CliRun rerun = Cli(Replace(P("game")));
    EXPECT_EQ(rerun.status, 0) << rerun.err;
    EXPECT_NE(rerun.err.find("完成 " + std::to_string(kFiles - replaced) + " 个文件，" + skippedText),
              std::string::npos)
        << rerun.err;
    for (int i = 0; i < kFiles; ++i) EXPECT_EQ(dir.Read("game/f" + std::to_string(i) + ".lngs"), once) << i;
    // The killed run is taken up: a third run would convert every file again.
    const std::vector<std::string> jobs = Jobs();
    ASSERT_EQ(jobs.size(), 3u);
    EXPECT_NE(jobs[1].find("\tinterrupted\tresumed"), std::string::npos) << jobs[1];
}
