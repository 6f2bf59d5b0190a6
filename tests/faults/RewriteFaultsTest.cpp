// Every file the tool rewrites is someone's work. For each rewrite (the
// vocabulary replacement of a work-list file, the compiled file of the
// compile, the merged file, the project file) and each way the rewrite can
// go wrong (a write that fails partway, a read error, a rename that fails, a
// target made read-only while the job runs), the old file must come out byte
// for byte as it was, the job must reach its end, and the file must be named
// to the user as failed.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "compile/CharTable.h"
#include "compile/CompileJob.h"
#include "job/JobFrame.h"
#include "worklist/WorkList.h"
#include "merge/CompareAndMerge.h"
#include "system/Utf.h"
#include "tests/faults/FaultHooks.h"
#include "tests/support/RecordingWorkListStore.h"
#include "tests/support/RecordingJobContext.h"
#include "tests/support/TempDir.h"
#include "vocab/Dictionary.h"
#include "vocab/ReplaceVocabularyJob.h"

namespace fs = std::filesystem;

namespace {

// The new content of every rewrite is well above this, the old content and
// the other files of a job well below it.
constexpr std::size_t kFileSizeLimit = 2048;

// Many lines that every rewrite changes: simplified terms for the
// replacement, quoted texts for the compile, new lines for the merge.
std::u16string ManyLines(const std::u16string& prefix, int count) {
    std::u16string text;
    for (int i = 0; i < count; ++i) text += prefix + FromUtf8(std::to_string(i)) + u" \"国语\"\r\n";
    return text;
}

// The front end of a run: the work list and status line of the window's own
// procedures, and the context of a job.
struct Front {
    RecordingWorkListStore ops;
    RecordingJobContext job;
};

// What the user was told, gathered from the recording front end (and carried
// over from a child process as text).
struct Told {
    std::vector<std::string> status;  // the status line of the job (the merge's own for the merge)
    std::vector<std::string> boxes;   // caption + "|" + text

    std::string Serialize() const {
        std::string out;
        for (const auto* list : {&status, &boxes}) {
            for (const std::string& s : *list) out += s + '\x1f';
            out += '\x1e';
        }
        return out;
    }
    static Told Parse(const std::string& text) {
        Told t;
        std::vector<std::string>* lists[] = {&t.status, &t.boxes};
        std::size_t list = 0, start = 0;
        for (std::size_t i = 0; i < text.size() && list < 2; ++i) {
            if (text[i] == '\x1f') {
                lists[list]->push_back(text.substr(start, i - start));
                start = i + 1;
            } else if (text[i] == '\x1e') {
                ++list;
                start = i + 1;
            }
        }
        return t;
    }
    static Told From(const Front& front) {
        Told t;
        for (const auto& s : front.ops.statusTexts) t.status.push_back(ToUtf8(s));
        for (const auto& s : front.job.statusTexts) t.status.push_back(ToUtf8(s));
        for (const auto& b : front.job.boxes) t.boxes.push_back(ToUtf8(b.caption) + "|" + ToUtf8(b.text));
        return t;
    }
};

// One rewrite of the tool, set up in a folder of its own.
struct Rewrite {
    const char* name;
    // Lays out the files. With `unreadableInput` the input whose reading
    // must fail is a link to a file that gives a read error.
    std::function<void(TempDir&, bool unreadableInput)> setup;
    std::function<void(Front&, TempDir&)> run;
    // The file that must keep its old bytes.
    const char* target;
    // What names the failure to the user: a path for the jobs, the box text
    // for the merge; after a write fault and after a read error.
    std::function<std::string(const TempDir&, bool readError)> named;
    // Asserts that the run reached its end and told the user of the failure.
    std::function<void(const Told&, const std::string& named)> expectFailureTold;
    bool hasInput = true;  // the project save reads nothing
};

// /proc/self/mem opens fine and fails at the first read (nothing is mapped
// at address 0): a genuine read error, the same every time.
void MakeUnreadable(TempDir& dir, const char* name) { fs::create_symlink("/proc/self/mem", dir.File(name)); }

void ExpectJobEndedAndNamed(const Told& told, const std::string& namedPath) {
    ASSERT_FALSE(told.status.empty());
    EXPECT_TRUE(told.status.back().starts_with(ToUtf8(jobtext::kDone))) << "the job did not reach its end";
    bool named = false;
    for (const std::string& box : told.boxes)
        if (box.rfind(ToUtf8(jobtext::kFailedCaption) + "|", 0) == 0 && box.find(namedPath) != std::string::npos)
            named = true;
    EXPECT_TRUE(named) << "no box names " << namedPath;
}

std::function<std::string(const TempDir&, bool)> NamedFile(const char* name) {
    return [name](const TempDir& dir, bool) { return dir.File(name).string(); };
}

const std::string kOldCompiled = "old compiled file\r\n";

std::vector<Rewrite> Rewrites() {
    std::vector<Rewrite> r;

    r.push_back({"replace",
                 [](TempDir& dir, bool unreadable) {
                     dir.Write("other.lngs", Utf16File(u"国\r\n"));
                     if (unreadable)
                         MakeUnreadable(dir, "menu.lngs");
                     else
                         dir.Write("menu.lngs", Utf16File(ManyLines(u"国 ", 200)));
                 },
                 [](Front& front, TempDir& dir) {
                     Dictionary dict;
                     dict.m_arrSimplified = {u"国"};
                     dict.m_arrTraditional = {u"國"};
                     // The last entry is processed first: the faulty file, then the other one.
                     const ReplaceRequest request{{dir.U16("other.lngs"), dir.U16("menu.lngs")},
                                                  ReplaceDirection::SimplifiedToTraditional};
                     ReplaceVocabularyJob(request, dict, front.job);
                 },
                 "menu.lngs", NamedFile("menu.lngs"), ExpectJobEndedAndNamed});

    r.push_back({"compile",
                 [](TempDir& dir, bool unreadable) {
                     dir.Write("other.lngs", "k \"a\"\r\n");
                     dir.Write("other.lng", kOldCompiled);
                     if (unreadable)
                         MakeUnreadable(dir, "menu.lngs");
                     else
                         dir.Write("menu.lngs", Utf16File(ManyLines(u"key", 200)));
                     dir.Write("menu.lng", kOldCompiled);
                 },
                 [](Front& front, TempDir& dir) {
                     CharTable table;
                     table.Set(u'a', lbs{8, 'a', 0});
                     CompileRequest request;
                     request.files = {dir.U16("other.lngs"), dir.U16("menu.lngs")};
                     CompileJob(request, table, front.job);
                 },
                 "menu.lng", NamedFile("menu.lngs"), ExpectJobEndedAndNamed});

    r.push_back({"merge",
                 [](TempDir& dir, bool unreadable) {
                     if (unreadable)
                         MakeUnreadable(dir, "source.lngs");
                     else
                         dir.Write("source.lngs", "a\r\n");
                     dir.Write("translation.lngs", "A\r\n");
                     dir.Write("menu.lngs", Utf16File(ManyLines(u"new ", 200)));
                     dir.Write("menu_u.lngs", "an earlier merge\r\n");
                 },
                 [](Front& front, TempDir& dir) {
                     CompareAndMerge(MergeRequest{dir.U16("source.lngs"), dir.U16("translation.lngs"),
                                                  dir.U16("menu.lngs"), u"menu_u.lngs"},
                                     front.job);
                 },
                 "menu_u.lngs",
                 [](const TempDir&, bool readError) -> std::string {
                     return readError ? "无法读取原文！" : "无法创建合并文本！";
                 },
                 [](const Told& told, const std::string& text) {
                     ASSERT_FALSE(told.status.empty());
                     EXPECT_EQ(told.status.back(), "合并失败！");
                     ASSERT_EQ(told.boxes.size(), 1u);
                     EXPECT_NE(told.boxes[0].find(text), std::string::npos) << told.boxes[0];
                 }});

    Rewrite save{"save project",
                 [](TempDir& dir, bool) { dir.Write("project.ini", "/old/project/entry.lngs\r\n"); },
                 [](Front& front, TempDir& dir) {
                     for (int i = 0; i < 200; ++i)
                         front.ops.list.push_back(dir.U16("folder/file" + std::to_string(i) + ".lngs"));
                     SaveProject(front.ops, dir.U16("project.ini"));
                 },
                 "project.ini",
                 [](const TempDir&, bool) { return std::string(); },
                 [](const Told& told, const std::string&) {
                     ASSERT_EQ(told.status.size(), 1u);
                     EXPECT_EQ(told.status.back(), ToUtf8(worklisttext::kSaveFailed));
                 }};
    save.hasInput = false;
    r.push_back(save);
    return r;
}

std::set<std::string> Names(const TempDir& dir) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir.path())) names.insert(e.path().filename().string());
    return names;
}

// The fault, and what the run told the user.
enum class Fault { WriteFailsPartway, ReadError, RenameFails, TurnsReadOnly };

Told RunWithFault(const Rewrite& rw, TempDir& dir, Fault fault) {
    const fs::path target = dir.File(rw.target);
    switch (fault) {
        case Fault::WriteFailsPartway:
            return Told::Parse(RunWithFileSizeLimit(kFileSizeLimit, [&] {
                Front front;
                rw.run(front, dir);
                return Told::From(front).Serialize();
            }));
        case Fault::ReadError:
            break;
        case Fault::RenameFails:
            // The new content is complete; its temporary file is swapped for
            // a folder, which no rename can put in the place of a file.
            ArmSyncHook(dir.path(), [](const fs::path& temp) {
                fs::remove(temp);
                fs::create_directory(temp);
            });
            break;
        case Fault::TurnsReadOnly:
            ArmSyncHook(dir.path(), [target](const fs::path&) { ::chmod(target.c_str(), 0444); });
            break;
    }
    Front front;
    rw.run(front, dir);
    const bool hooked = fault == Fault::RenameFails || fault == Fault::TurnsReadOnly;
    if (hooked) {
        EXPECT_TRUE(SyncHookFired()) << "the rewrite never flushed a file in its folder";
    }
    DisarmSyncHook();
    return Told::From(front);
}

std::string FaultName(Fault fault) {
    switch (fault) {
        case Fault::WriteFailsPartway:
            return "WriteFailsPartway";
        case Fault::ReadError:
            return "ReadError";
        case Fault::RenameFails:
            return "RenameFails";
        case Fault::TurnsReadOnly:
            return "TurnsReadOnly";
    }
    return "Unknown";
}

void PrintTo(Fault fault, std::ostream* os) { *os << FaultName(fault); }

class RewriteFaults : public ::testing::TestWithParam<Fault> {};

TEST_P(RewriteFaults, OldFileKeptJobEndsFileNamed) {
    const Fault fault = GetParam();
    for (const Rewrite& rw : Rewrites()) {
        if (fault == Fault::ReadError && !rw.hasInput) continue;
        SCOPED_TRACE(rw.name);
        TempDir dir;
        rw.setup(dir, fault == Fault::ReadError);
        const fs::path target = dir.File(rw.target);
        const bool targetIsLink = fs::is_symlink(target);
        const std::string before = targetIsLink ? std::string() : dir.Read(rw.target);
        const std::set<std::string> namesBefore = Names(dir);

        const Told told = RunWithFault(rw, dir, fault);

        if (targetIsLink) {
            EXPECT_EQ(fs::read_symlink(target), fs::path("/proc/self/mem"));
        } else {
            EXPECT_TRUE(dir.Read(rw.target) == before) << "the old file was changed";
        }
        EXPECT_EQ(Names(dir), namesBefore) << "a temporary file was left behind";
        rw.expectFailureTold(told, rw.named(dir, fault == Fault::ReadError));
    }
}

INSTANTIATE_TEST_SUITE_P(AllFaults, RewriteFaults,
                         ::testing::Values(Fault::WriteFailsPartway, Fault::ReadError, Fault::RenameFails,
                                           Fault::TurnsReadOnly),
                         [](const ::testing::TestParamInfo<Fault>& info) { return FaultName(info.param); });

// The job goes on after the failed file: the other file of the work list is
// rewritten as usual.
TEST(RewriteFaults, JobGoesOnAfterAFailedFile) {
    TempDir dir;
    const Rewrite rw = Rewrites()[0];
    rw.setup(dir, false);
    const Told told = RunWithFault(rw, dir, Fault::RenameFails);
    EXPECT_EQ(dir.Read("other.lngs"), Utf16File(u"國\r\n"));
    ExpectJobEndedAndNamed(told, dir.File("menu.lngs").string());
}

}  // namespace
