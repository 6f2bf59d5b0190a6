// The companion as a careless user or an attacker would run it: empty or
// missing operands, code pages that are no ANSI code page, a character list
// without characters, file names the locale cannot decode, and a stop signal
// in the middle of a job.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sys/resource.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/Skip.h"
#include "tests/support/TempDir.h"

namespace fs = std::filesystem;

namespace {

struct CliRun {
    int status = -1;  // the exit status, or 128 + the signal that ended it
    std::string err;  // standard error
};

// Runs the companion with `args` in `cwd`; standard output is dropped.
CliRun Cli(const std::vector<std::string>& args, const fs::path& cwd = fs::temp_directory_path()) {
    TempDir out;
    const fs::path errFile = out.File("stderr");
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::chdir(cwd.c_str()) != 0) ::_exit(99);
        const int err = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(err, 2);
        ::dup2(null, 1);
        std::vector<char*> argv;
        std::string exe = std::string(DZ_BIN_DIR) + "/dadezura-cli";
        argv.push_back(exe.data());
        std::vector<std::string> copy = args;
        for (std::string& a : copy) argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execv(exe.c_str(), argv.data());
        ::_exit(98);
    }
    int raw = 0;
    ::waitpid(pid, &raw, 0);
    CliRun run;
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
    run.err = out.Read("stderr");
    return run;
}

// A character list with the space, the quote, "A", "B" and "k".
std::string Qel(const TempDir& dir) {
    dir.Write("QEL.db", "0x20\n0x22\n0x41\n0x42\n0x6B\n");
    return dir.File("QEL.db").string();
}

std::string Dict(const TempDir& dir) {
    dir.Write("dict.db", "");
    return dir.File("dict.db").string();
}

bool HasTemporaryFile(const fs::path& folder) {
    for (const auto& e : fs::recursive_directory_iterator(folder))
        if (e.path().filename().string().find(".dz") != std::string::npos) return true;
    return false;
}

TEST(CliSafety, AnEmptyOperandIsBadUsage) {
    TempDir dir;
    const std::string qel = Qel(dir);
    dir.Write("a.lngs", "\"k\" \"A\"\r\n");
    EXPECT_EQ(Cli({"replace", "--s2t", "--dict", Dict(dir), ""}, dir.path()).status, 2);
    EXPECT_EQ(Cli({"compile", "--qel", qel, "", dir.File("a.lngs").string()}, dir.path()).status, 2);
    EXPECT_EQ(Cli({"merge", "a.lngs", "a.lngs", "a.lngs", ""}, dir.path()).status, 2);
    EXPECT_FALSE(fs::exists(dir.File("a.lng")));
}

// A missing operand, an empty folder or a file the list does not take is
// named and makes the run end with status 1, in both file commands.
TEST(CliSafety, OperandsThatNameNoFileAreNamedAndCountAsSkipped) {
    TempDir dir;
    const std::string qel = Qel(dir);
    const std::string dict = Dict(dir);
    fs::create_directories(dir.File("empty"));
    dir.Write("notes.txt", "x");
    dir.Write("a.lngs", "\"k\" \"A\"\r\n");
    const std::string a = dir.File("a.lngs").string();
    for (const std::string command : {"compile", "replace"}) {
        SCOPED_TRACE(command);
        const std::vector<std::string> options = command == "compile"
                                                     ? std::vector<std::string>{"--qel", qel}
                                                     : std::vector<std::string>{"--s2t", "--dict", dict};
        auto with = [&](std::vector<std::string> operands) {
            std::vector<std::string> args{command};
            args.insert(args.end(), options.begin(), options.end());
            args.insert(args.end(), operands.begin(), operands.end());
            return Cli(args, dir.path());
        };
        const CliRun missing = with({dir.File("missing").string(), a});
        EXPECT_EQ(missing.status, 1);
        EXPECT_NE(missing.err.find(dir.File("missing").string()), std::string::npos) << missing.err;
        EXPECT_EQ(with({dir.File("empty").string()}).status, 1);
        const CliRun txt = with({dir.File("notes.txt").string(), a});
        EXPECT_EQ(txt.status, 1);
        EXPECT_NE(txt.err.find("notes.txt"), std::string::npos) << txt.err;
        EXPECT_EQ(with({a}).status, 0);
    }
}

TEST(CliSafety, OnlyAnsiCodePagesAreAccepted) {
    TempDir dir;
    const std::string before = "\"k\" \"A\"\r\n";
    dir.Write("a.lngs", before);
    for (const char* codePage : {"37", "1200", "65000", "437"}) {
        EXPECT_EQ(
            Cli({"replace", "--s2t", "--dict", Dict(dir), "--codepage", codePage, dir.File("a.lngs").string()}).status,
            2)
            << codePage;
        EXPECT_EQ(dir.Read("a.lngs"), before);
    }
    for (const char* codePage : {"936", "1252", "65001"})
        EXPECT_EQ(
            Cli({"replace", "--s2t", "--dict", Dict(dir), "--codepage", codePage, dir.File("a.lngs").string()}).status,
            0)
            << codePage;
}

TEST(CliSafety, ACharacterListWithoutCharactersCompilesNothing) {
    TempDir dir;
    dir.Write("garbage.db", "\x01\x02 not a character list\n");
    dir.Write("a.lngs", "\"k\" \"A\"\r\n");
    dir.Write("a.lng", "good compiled file");
    const CliRun run = Cli({"compile", "--qel", dir.File("garbage.db").string(), dir.File("a.lngs").string()});
    EXPECT_EQ(run.status, 2) << run.err;
    EXPECT_EQ(dir.Read("a.lng"), "good compiled file");
}

// What is no character list (random bytes with a few lines that hold "0x",
// a list of 0x0000 alone) is refused like an empty one.
TEST(CliSafety, ACharacterListThatIsNoListCompilesNothing) {
    TempDir dir;
    std::string noise;
    for (int i = 0; i < 100000; ++i) noise += static_cast<char>((i * 7919 + i / 13) & 0xFF);
    for (int i = 0; i < 24; ++i) noise += "\n\x9C 0x" + std::to_string(i) + "\n";
    dir.Write("noise.db", noise);
    dir.Write("zeros.db", "0x0000\r\n");
    dir.Write("a.lngs", "\"k\" \"A\"\r\n");
    dir.Write("a.lng", "good compiled file");
    for (const char* list : {"noise.db", "zeros.db"}) {
        const CliRun run = Cli({"compile", "--qel", dir.File(list).string(), dir.File("a.lngs").string()});
        EXPECT_EQ(run.status, 2) << list << ": " << run.err;
    }
    EXPECT_EQ(dir.Read("a.lng"), "good compiled file");
}

// A Latin-1 name under a UTF-8 locale is no UTF-8: it is still found,
// compiled and replaced, never reported as unreadable.
TEST(CliSafety, AFileNameTheLocaleCannotDecodeStillWorks) {
    TempDir dir;
    const std::string latin1 = "caf\xE9.lngs";
    dir.Write(latin1, "\"k\" \"A\"\r\n");
    const CliRun compiled = Cli({"compile", "--qel", Qel(dir), dir.path().string()});
    EXPECT_EQ(compiled.status, 0) << compiled.err;
    EXPECT_TRUE(fs::exists(dir.File("caf\xE9.lng")));
    const CliRun replaced = Cli({"replace", "--s2t", "--dict", Dict(dir), dir.File(latin1).string()});
    EXPECT_EQ(replaced.status, 0) << replaced.err;
    EXPECT_EQ(dir.Read(latin1).substr(0, 2), "\xFF\xFE");
}

// SIGTERM, Ctrl-C or a closed terminal (SIGHUP) in the middle of a job: the file in hand is finished,
// no temporary file stays, the status tells which signal it was.
TEST(CliSafety, AStopSignalEndsTheJobCleanly) {
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
        TempDir dir;
        const std::string qel = Qel(dir);
        fs::create_directories(dir.File("pack"));
        constexpr int kFiles = 3000;
        for (int i = 0; i < kFiles; ++i) dir.Write("pack/f" + std::to_string(i) + ".lngs", "\"k\" \"A\"\r\n");

        const std::string errPath = dir.File("err").string();
        const pid_t pid = ::fork();
        if (pid == 0) {
            const int null = ::open("/dev/null", O_WRONLY);
            const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            ::dup2(null, 1);
            ::dup2(err, 2);
            const std::string exe = std::string(DZ_BIN_DIR) + "/dadezura-cli";
            const std::string pack = dir.File("pack").string();
            ::execl(exe.c_str(), exe.c_str(), "compile", "--qel", qel.c_str(), pack.c_str(), nullptr);
            ::_exit(98);
        }
        // Signalled once the job has written its first file (committed, or
        // waiting in its batch as a temporary file).
        auto started = [&] {
            for (const auto& e : fs::directory_iterator(dir.File("pack")))
                if (e.path().extension() == ".lng" || e.path().extension() == ".tmp") return true;
            return false;
        };
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!started() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        ::kill(pid, sig);
        int raw = 0;
        ::waitpid(pid, &raw, 0);
        ASSERT_TRUE(WIFEXITED(raw)) << "ended by signal " << WTERMSIG(raw);
        EXPECT_EQ(WEXITSTATUS(raw), 128 + sig);
        EXPECT_FALSE(HasTemporaryFile(dir.File("pack")));
        int compiled = 0;
        for (const auto& e : fs::directory_iterator(dir.File("pack"))) compiled += e.path().extension() == ".lng";
        EXPECT_LT(compiled, kFiles) << "the job did not stop";
        // The summary says that the job stopped and how many files were not done.
        const std::string said = dir.Read("err");
        EXPECT_NE(said.find("：已停止，完成 " + std::to_string(compiled) + " 个文件，跳过 0 个，失败 0 个，未处理 " +
                            std::to_string(kFiles - compiled) + " 个"),
                  std::string::npos)
            << said;
    }
}

// Starts the companion with `args` in `cwd`, standard error to `errFile`;
// `prepare` runs in the child first. Returns its process id.
template <typename Prepare>
pid_t StartCli(const std::vector<std::string>& args, const fs::path& cwd, const fs::path& errFile, Prepare prepare) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        prepare();
        if (::chdir(cwd.c_str()) != 0) ::_exit(99);
        const int err = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(err, 2);
        ::dup2(null, 1);
        std::string exe = std::string(DZ_BIN_DIR) + "/dadezura-cli";
        std::vector<std::string> copy = args;
        std::vector<char*> argv{exe.data()};
        for (std::string& a : copy) argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execv(exe.c_str(), argv.data());
        ::_exit(98);
    }
    return pid;
}

// The exit status (or 128 + the signal) once the process ends within
// `seconds`; -1 (and the process killed) when it does not.
int WaitFor(pid_t pid, int seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    int raw = 0;
    while (::waitpid(pid, &raw, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &raw, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
}

int CountTemporaryFiles(const fs::path& folder) {
    int n = 0;
    for (const auto& e : fs::directory_iterator(folder)) n += e.path().extension() == ".tmp";
    return n;
}

// "/" (what "$GAME_DIR/" gives when the variable is unset), and anything that
// leads there, is bad usage in every command that walks, before any walk.
// The runs can write nothing (a file size limit of 0) and are cut short, so
// that a regression could not rewrite the machine's files.
TEST(CliSafety, TheRootOfTheFileSystemIsBadUsage) {
    TempDir dir;
    const std::string qel = Qel(dir);
    const std::string dict = Dict(dir);
    fs::create_directory_symlink("/", dir.File("up"));
    const std::vector<std::vector<std::string>> runs = {
        {"replace", "--s2t", "--dict", dict, "/"},
        {"compile", "--qel", qel, dir.File("up").string()},
        {"glyphs", "--qel", qel, "//"},
    };
    for (const auto& args : runs) {
        SCOPED_TRACE(args[0]);
        const bool writes = args[0] != "glyphs";
        const pid_t pid = StartCli(args, dir.path(), dir.File("err"), [writes] {
            if (!writes) return;
            const rlimit nothing{0, 0};  // standard error included: only the status is seen
            ::setrlimit(RLIMIT_FSIZE, &nothing);
            std::signal(SIGXFSZ, SIG_IGN);
        });
        EXPECT_EQ(WaitFor(pid, 10), 2);
        if (!writes) {
            EXPECT_NE(dir.Read("err").find("root of a file system"), std::string::npos) << dir.Read("err");
        }
    }
}

// A folder that cannot be read is named with its cause and the run ends with
// status 1: below a folder named (the rest is still done) and named itself
// (not "no .lngs or .infos file found"). Run as an ordinary user.
TEST(CliSafety, AFolderThatCannotBeReadIsNamedWithItsCause) {
    TempDir dir;
    const std::string qel = Qel(dir);
    fs::create_directories(dir.File("pack/locked"));
    dir.Write("pack/a.lngs", "\"k\" \"A\"\r\n");
    dir.Write("pack/locked/b.lngs", "\"k\" \"A\"\r\n");
    fs::permissions(dir.path(), fs::perms::all);
    fs::permissions(dir.File("pack"), fs::perms::all);
    fs::permissions(dir.File("pack/locked"), fs::perms::none);
    auto asOrdinaryUser = [] {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(97);
    };
    const fs::path err = dir.File("err");
    EXPECT_EQ(WaitFor(StartCli({"compile", "--qel", qel, "pack"}, dir.path(), err, asOrdinaryUser), 30), 1);
    std::string said = dir.Read("err");
    EXPECT_NE(said.find("无法读取文件夹：没有权限"), std::string::npos) << said;
    EXPECT_NE(said.find("pack/locked"), std::string::npos) << said;
    EXPECT_TRUE(fs::exists(dir.File("pack/a.lng")));

    EXPECT_EQ(WaitFor(StartCli({"compile", "--qel", qel, "pack/locked"}, dir.path(), err, asOrdinaryUser), 30), 1);
    said = dir.Read("err");
    EXPECT_NE(said.find("无法读取文件夹：没有权限"), std::string::npos) << said;
    EXPECT_EQ(said.find("no .lngs or .infos file found"), std::string::npos) << said;
    fs::permissions(dir.File("pack/locked"), fs::perms::owner_all);
}

// A skip message names the operand as the user wrote it: "sub/../t.lngs"
// with no "sub" names no file, though "t.lngs" exists; that file is left alone.
TEST(CliSafety, ASkipMessageNamesThePathAsGiven) {
    TempDir dir;
    dir.Write("t.lngs", "\"k\" \"A\"\r\n");
    const CliRun run = Cli({"replace", "--s2t", "--dict", Dict(dir), "sub/../t.lngs"}, dir.path());
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("已跳过（不存在）：sub/../t.lngs"), std::string::npos) << run.err;
    EXPECT_EQ(dir.Read("t.lngs"), "\"k\" \"A\"\r\n");
}

// A stop during a slow file is told at once and waits for that file; a second
// one discards the file in hand and ends the run at once, the file as it was.
TEST(CliSafety, ASecondCtrlCStopsAtOnceAndKeepsTheFileInHand) {
    TempDir dir;
    // Every pair fires over every line: each costs the line's length. An odd
    // number of pairs changes the text, so the temporary file is made after
    // the first lines, and the other lines take seconds.
    std::string dict;
    for (int i = 0; i < 20001; ++i) dict += i % 2 ? "b;a\n" : "a;b\n";
    dir.Write("dict.db", dict);
    fs::create_directories(dir.File("game"));
    std::string slow;
    for (int i = 0; i < 600; ++i) slow += "\"" + std::string(1000, 'a') + "\"\r\n";
    dir.Write("game/slow.lngs", slow);
    const pid_t pid =
        StartCli({"replace", "--s2t", "--codepage", "65001", "--dict", dir.File("dict.db").string(), "game/slow.lngs"},
                 dir.path(), dir.File("err"), [] {});
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (CountTemporaryFiles(dir.File("game")) == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ::kill(pid, SIGINT);
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    int raw = 0;
    ASSERT_EQ(::waitpid(pid, &raw, WNOHANG), 0) << "the slow file was done before the first stop";
    EXPECT_NE(dir.Read("err").find("再按一次 Ctrl-C 立即停止"), std::string::npos) << dir.Read("err");
    ::kill(pid, SIGINT);
    EXPECT_EQ(WaitFor(pid, 3), 130);
    EXPECT_EQ(CountTemporaryFiles(dir.File("game")), 0);
    EXPECT_EQ(dir.Read("game/slow.lngs"), slow);
}

// A run killed outright leaves its temporary files; the next run over the
// same files removes them and says how many.
TEST(CliSafety, TheNextRunRemovesWhatAKilledRunLeft) {
    TempDir dir;
    dir.Write("dict.db", "a;b\n");
    fs::create_directories(dir.File("game"));
    const std::string big = "\"" + std::string(400000, 'a') + "\"\r\n";
    for (int i = 0; i < 60; ++i) dir.Write("game/f" + std::to_string(i) + ".lngs", big);
    const std::vector<std::string> args{
        "replace", "--s2t", "--codepage", "65001", "--dict", dir.File("dict.db").string(), "game"};
    const pid_t pid = StartCli(args, dir.path(), dir.File("err"), [] {});
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (CountTemporaryFiles(dir.File("game")) == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    const int left = CountTemporaryFiles(dir.File("game"));
    ASSERT_GT(left, 0);

    const CliRun again = Cli(args, dir.path());
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_NE(again.err.find("已删除先前中断的运行留下的临时文件 " + std::to_string(left) + " 个"), std::string::npos)
        << again.err;
    EXPECT_EQ(CountTemporaryFiles(dir.File("game")), 0);
}

// Five 3 MB files with room for little more than one new file beside them:
// the batch commits what it holds when the disk is full and goes on, so every
// file is done; the same for a compile over its earlier compiled files. (A
// small file system of its own: needs the right to mount.)
TEST(CliSafety, AFullDiskCommitsWhatWaitsAndGoesOn) {
    if (::geteuid() != 0 || std::system("unshare -m true 2>/dev/null") != 0)
        GTEST_SKIP() << "needs a mount namespace of its own";
    TempDir dir;
    dir.Write("dict.db", "a;b\n");
    // UTF-16 text: each new file is as large as the old one.
    const std::size_t units = (3 << 20) / 2;
    dir.Write("template.lngs", Utf16File(u"\"" + std::u16string(units, u'a') + u"\"\r\n"));
    Qel(dir);
    std::string lines;
    for (int i = 0; i < 15000; ++i) lines += "\"k\" \"" + std::string(100, 'A') + "\"\r\n";
    dir.Write("compile.lngs", lines);
    fs::create_directories(dir.File("disk"));
    fs::create_directories(dir.File("out"));
    const std::string d = dir.path().string();
    dir.Write("run.sh", "cd '" + d +
                            "' && mount -t tmpfs -o size=20m tmpfs disk || exit 1\n"
                            "for i in 1 2 3 4 5; do cp template.lngs disk/f$i.lngs; done\n'" +
                            std::string(DZ_BIN_DIR) +
                            "/dadezura-cli' replace --s2t --codepage 65001 --dict dict.db disk 2>err\n"
                            "echo $? > status\n"
                            "cp disk/*.lngs out/\n"
                            // The compile, run twice: the second needs room beside the first's files.
                            "rm disk/*; for i in 1 2 3 4 5; do cp compile.lngs disk/c$i.lngs; done\n'" +
                            std::string(DZ_BIN_DIR) + "/dadezura-cli' compile --qel QEL.db disk 2>/dev/null\n'" +
                            std::string(DZ_BIN_DIR) +
                            "/dadezura-cli' compile --qel QEL.db disk 2>err2\n"
                            "echo $? > status2\n");
    ASSERT_EQ(std::system(("unshare -m --propagation private sh '" + d + "/run.sh'").c_str()), 0);
    EXPECT_EQ(dir.Read("status"), "0\n") << dir.Read("err");
    const std::string converted = Utf16File(u"\"" + std::u16string(units, u'b') + u"\"\r\n");
    for (int i = 1; i <= 5; ++i) {
        const std::string name = "out/f" + std::to_string(i) + ".lngs";
        EXPECT_TRUE(dir.Read(name) == converted) << name << " was not converted";
    }
    EXPECT_EQ(dir.Read("status2"), "0\n") << dir.Read("err2");
    EXPECT_NE(dir.Read("err2").find("完成 5 个文件"), std::string::npos) << dir.Read("err2");
}

// Out of memory (an address-space limit): a dictionary with one line of
// 100 MB and a merge of inputs larger than the room end with a clear
// message and status 1, and no temporary file is left.
TEST(CliSafety, RunningOutOfMemoryEndsTheRunWithStatusOne) {
    DZ_SKIP_UNDER_ASAN("an address-space limit");
    TempDir dir;
    {
        std::string line(100u << 20, 'a');
        line += ";b\n";
        dir.Write("dict.db", line);
    }
    fs::create_directories(dir.File("game"));
    dir.Write("game/a.lngs", "\"k\" \"aaa\"\r\n");
    // Three inputs of 40 MB: their lines alone fill most of the room.
    std::string big;
    for (int i = 0; i < 1000000; ++i) big += "line number " + std::to_string(i) + " of a long text file\r\n";
    dir.Write("s.txt", big);
    dir.Write("t.txt", big);
    dir.Write("d.txt", big);
    dir.Write("m.txt", "earlier\r\n");
    const auto limitMemory = [] {
        const rlimit limit{150u << 20, 150u << 20};
        ::setrlimit(RLIMIT_AS, &limit);
    };
    const std::vector<std::vector<std::string>> runs = {
        {"replace", "--s2t", "--codepage", "65001", "--dict", "dict.db", "game"},
        {"merge", "--codepage", "65001", "--align", "s.txt", "t.txt", "d.txt", "m.txt"},
    };
    for (const auto& args : runs) {
        SCOPED_TRACE(args[0]);
        EXPECT_EQ(WaitFor(StartCli(args, dir.path(), dir.File("err"), limitMemory), 120), 1) << dir.Read("err");
        EXPECT_NE(dir.Read("err").find("内存不足"), std::string::npos) << dir.Read("err");
    }
    EXPECT_EQ(dir.Read("game/a.lngs"), "\"k\" \"aaa\"\r\n");
    EXPECT_TRUE(dir.Read("m.txt") == "earlier\r\n");
    EXPECT_EQ(CountTemporaryFiles(dir.path()), 0);
    EXPECT_EQ(CountTemporaryFiles(dir.File("game")), 0);
}

// A stop counts the entries the walk never reached, and nothing else: an
// entry that names a file already done (here a hard link to it) is no file
// left undone.
TEST(CliSafety, AStopCountsAFileListedTwiceOnce) {
    TempDir dir;
    const std::string qel = Qel(dir);
    fs::create_directories(dir.File("pack"));
    constexpr int kFiles = 3000;
    for (int i = 0; i < kFiles; ++i) dir.Write("pack/f" + std::to_string(i) + ".lngs", "\"k\" \"A\"\r\n");
    dir.Write("a.lngs", "\"k\" \"B\"\r\n");
    fs::create_hard_link(dir.File("a.lngs"), dir.File("b.lngs"));
    // The walk takes the last entry first: b.lngs, then a.lngs (the same
    // file), then the pack.
    const pid_t pid = StartCli(
        {"compile", "--qel", qel, dir.File("pack").string(), dir.File("a.lngs").string(), dir.File("b.lngs").string()},
        dir.path(), dir.File("err"), [] {});
    auto started = [&] {
        for (const auto& e : fs::directory_iterator(dir.File("pack")))
            if (e.path().extension() == ".lng" || e.path().extension() == ".tmp") return true;
        return false;
    };
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!started() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    ::kill(pid, SIGINT);
    ASSERT_EQ(WaitFor(pid, 30), 128 + SIGINT);
    int compiled = 0;
    for (const auto& e : fs::directory_iterator(dir.File("pack"))) compiled += e.path().extension() == ".lng";
    ASSERT_LT(compiled, kFiles) << "the job did not stop";
    const std::string said = dir.Read("err");
    EXPECT_NE(said.find("：已停止，完成 " + std::to_string(compiled + 1) + " 个文件，跳过 0 个，失败 0 个，未处理 " +
                        std::to_string(kFiles - compiled) + " 个"),
              std::string::npos)
        << said;
}

}  // namespace
