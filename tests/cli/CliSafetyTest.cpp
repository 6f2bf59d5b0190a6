// The companion as a careless user or an attacker would run it: empty or
// missing operands, code pages that are no ANSI code page, a character list
// without characters, file names the locale cannot decode, and a stop signal
// in the middle of a job.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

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

// SIGTERM or Ctrl-C in the middle of a job: the file in hand is finished,
// no temporary file stays, the status tells which signal it was.
TEST(CliSafety, AStopSignalEndsTheJobCleanly) {
    for (int sig : {SIGTERM, SIGINT}) {
        TempDir dir;
        const std::string qel = Qel(dir);
        fs::create_directories(dir.File("pack"));
        constexpr int kFiles = 3000;
        for (int i = 0; i < kFiles; ++i) dir.Write("pack/f" + std::to_string(i) + ".lngs", "\"k\" \"A\"\r\n");

        const pid_t pid = ::fork();
        if (pid == 0) {
            const int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, 1);
            ::dup2(null, 2);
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
    }
}

}  // namespace
