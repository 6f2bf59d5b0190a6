// The jobs change only what the user meant them to change: no text is lost
// by a rewrite, no link leads a write out of the tree, nothing but regular
// files is read, another program's edit is never overwritten, an empty
// character list compiles nothing, and the renames reach the disk with one
// folder sync per folder rather than one per file.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "compile/CharTable.h"
#include "compile/CompileJob.h"
#include "job/JobFrame.h"
#include "system/Utf.h"
#include "tests/compile/ExampleTable.h"
#include "tests/faults/FaultHooks.h"
#include "tests/support/RecordingJobContext.h"
#include "tests/support/TempDir.h"
#include "vocab/Dictionary.h"
#include "vocab/ReplaceVocabularyJob.h"

namespace fs = std::filesystem;

namespace {

Dictionary HanDictionary() {
    Dictionary dict;
    dict.m_arrSimplified = {u"汉"};
    dict.m_arrTraditional = {u"漢"};
    return dict;
}

enum class Job { Compile, Replace };

// Runs a job over `paths` (the first at the top of the list).
RecordingJobContext RunJob(Job job, const std::vector<std::u16string>& paths,
                           const CharTable& table = example::Table()) {
    RecordingJobContext ops;
    if (job == Job::Compile)
        CompileJob(CompileRequest{paths, {}, true}, table, ops);
    else
        ReplaceVocabularyJob(ReplaceRequest{paths, ReplaceDirection::SimplifiedToTraditional}, HanDictionary(), ops);
    return ops;
}

// The text of the box that named the failed files; empty when there was none.
std::string FailureBox(const RecordingJobContext& ops) {
    for (const RecordedBox& box : ops.boxes)
        if (box.caption == jobtext::kFailedCaption) return ToUtf8(box.text);
    return {};
}

bool Named(const RecordingJobContext& ops, const fs::path& file, const std::u16string& reason) {
    const std::string box = FailureBox(ops);
    return box.find(file.string() + ToUtf8(u"：" + reason)) != std::string::npos;
}

TEST(UntouchedFiles, ReplacementKeepsTheTextAfterANul) {
    TempDir dir;
    const std::u16string path = dir.Write("k.lngs", Utf16File(std::u16string(u"k \"汉\0TAIL\"\r\n", 12)));
    RunJob(Job::Replace, {path});
    EXPECT_EQ(dir.Read("k.lngs"), Utf16File(std::u16string(u"k \"漢\0TAIL\"\r\n", 12)));
}

TEST(UntouchedFiles, AUtf16FileWithAnOddLastByteIsNotRewritten) {
    TempDir dir;
    const std::string before = Utf16File(u"汉\r\n") + "A";
    const std::u16string path = dir.Write("odd.lngs", before);
    const RecordingJobContext ops = RunJob(Job::Replace, {path});
    EXPECT_EQ(dir.Read("odd.lngs"), before);
    EXPECT_TRUE(Named(ops, dir.File("odd.lngs"), jobtext::kReasonOddByte)) << FailureBox(ops);
}

// An existing link at the compiled path, dangling or not, is replaced by the
// compiled file; what it points to is never written.
TEST(UntouchedFiles, CompiledFileReplacesALinkAtItsPath) {
    TempDir dir;
    fs::create_directories(dir.File("pack"));
    fs::create_directories(dir.File("elsewhere"));
    fs::create_directories(dir.File("cron.d"));
    dir.Write("elsewhere/victim.conf", "secret\n");
    dir.Write("pack/a.lngs", "\"k\" \"A\"\r\n");
    dir.Write("pack/x.lngs", "\"k\" \"B\"\r\n");
    fs::create_symlink("../elsewhere/victim.conf", dir.File("pack/a.lng"));
    fs::create_symlink("../cron.d/job", dir.File("pack/x.lng"));

    const RecordingJobContext ops = RunJob(Job::Compile, {dir.U16("pack/a.lngs"), dir.U16("pack/x.lngs")});

    EXPECT_EQ(FailureBox(ops), "");
    EXPECT_EQ(dir.Read("elsewhere/victim.conf"), "secret\n");
    EXPECT_FALSE(fs::exists(fs::symlink_status(dir.File("cron.d/job"))));
    for (const char* compiled : {"pack/a.lng", "pack/x.lng"}) {
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir.File(compiled)))) << compiled;
        EXPECT_NE(dir.Read(compiled).find("\"k\""), std::string::npos) << compiled;
    }
}

// A FIFO would hang the job, a device would be read without end: neither is
// opened, and both are named.
TEST(UntouchedFiles, OnlyRegularFilesAreRead) {
    for (Job job : {Job::Compile, Job::Replace}) {
        TempDir dir;
        ASSERT_EQ(::mkfifo(dir.File("fifo.lngs").c_str(), 0600), 0);
        fs::create_symlink("/dev/zero", dir.File("zero.lngs"));
        const std::u16string good = dir.Write("good.lngs", Utf16File(u"\"k\" \"汉\"\r\n"));
        const RecordingJobContext ops = RunJob(job, {dir.U16("fifo.lngs"), dir.U16("zero.lngs"), good});
        EXPECT_TRUE(Named(ops, dir.File("fifo.lngs"), jobtext::kReasonNotRegular)) << FailureBox(ops);
        EXPECT_TRUE(Named(ops, dir.File("zero.lngs"), jobtext::kReasonNotRegular)) << FailureBox(ops);
        EXPECT_TRUE(ops.statusTexts.back().starts_with(jobtext::kDone));
        EXPECT_TRUE(fs::is_fifo(dir.File("fifo.lngs")));
    }
}

// Another program writes the target after the job read it and before the new
// content is renamed into place: its edit stays and the file is named.
TEST(UntouchedFiles, AnEditByAnotherProgramDuringTheJobIsKept) {
    struct Case {
        Job job;
        const char* target;  // the file the other program appends to
    };
    for (const Case c : {Case{Job::Replace, "menu.lngs"}, Case{Job::Compile, "menu.lng"}}) {
        TempDir dir;
        const std::u16string path = dir.Write("menu.lngs", Utf16File(u"\"k\" \"汉\"\r\n"));
        dir.Write("menu.lng", "earlier compiled file\r\n");
        const fs::path target = dir.File(c.target);
        ArmSyncHook(dir.path(), [target](const fs::path&) {
            std::ofstream(target, std::ios::app | std::ios::binary) << "another program's line\r\n";
        });
        const RecordingJobContext ops = RunJob(c.job, {path});
        EXPECT_TRUE(SyncHookFired());
        DisarmSyncHook();
        EXPECT_NE(dir.Read(c.target).find("another program's line"), std::string::npos) << c.target;
        EXPECT_TRUE(Named(ops, dir.File("menu.lngs"), jobtext::kReasonChanged)) << FailureBox(ops);
        EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 2);
    }
}

// Rewrites are committed in batches; a file met twice in one job (through a
// link, or two names with one compiled file) is still rewritten in turn, and
// the job's own earlier rewrite never counts as another program's edit.
TEST(UntouchedFiles, AFileMetTwiceInOneJobIsRewrittenInTurn) {
    TempDir dir;
    const std::u16string real = dir.Write("real.lngs", Utf16File(u"\"k\" \"汉\"\r\n"));
    fs::create_symlink("real.lngs", dir.File("link.lngs"));
    const RecordingJobContext replaced = RunJob(Job::Replace, {real, dir.U16("link.lngs")});
    EXPECT_EQ(FailureBox(replaced), "");
    EXPECT_EQ(dir.Read("real.lngs"), Utf16File(u"\"k\" \"漢\"\r\n"));

    const std::u16string upper = dir.Write("A.lngS", "\"k\" \"B\"\r\n");
    const std::u16string lower = dir.Write("A.lngs", "\"k\" \"A\"\r\n");
    const RecordingJobContext compiled = RunJob(Job::Compile, {upper, lower});  // the last entry first
    EXPECT_EQ(FailureBox(compiled), "");
    EXPECT_NE(dir.Read("A.lng").find("B"), std::string::npos);
}

TEST(UntouchedFiles, NoCompileWithAnEmptyCharacterList) {
    TempDir dir;
    const std::u16string path = dir.Write("a.lngs", "\"k\" \"A\"\r\n");
    dir.Write("a.lng", "good compiled file");
    const RecordingJobContext ops = RunJob(Job::Compile, {path}, CharTable());
    EXPECT_EQ(dir.Read("a.lng"), "good compiled file");
    ASSERT_EQ(ops.boxes.size(), 1u);
    EXPECT_EQ(ops.boxes[0].text, compiletext::kNoCharacters);
    EXPECT_EQ(ops.boxes[0].icon, MsgIcon::Error);
    // The window made itself busy before the job: the job ends that state.
    EXPECT_EQ(ops.CallsStartingWith("busy"), std::vector<std::string>{"busy 0"});
}

// Each compiled or rewritten file is synced; the folder that holds the renames
// once per job.
TEST(UntouchedFiles, OneFolderSyncPerFolderAndJob) {
    for (Job job : {Job::Compile, Job::Replace}) {
        TempDir dir;
        fs::create_directories(dir.File("sub"));
        std::vector<std::u16string> paths;
        for (const char* name : {"a.lngs", "b.lngs", "c.lngs", "sub/d.lngs", "sub/e.lngs"})
            paths.push_back(dir.Write(name, Utf16File(u"\"k\" \"汉\"\r\n")));
        const int before = FolderSyncCount();
        const RecordingJobContext ops = RunJob(job, paths);
        EXPECT_EQ(FailureBox(ops), "");
        EXPECT_EQ(FolderSyncCount() - before, 2);
    }
}

}  // namespace
