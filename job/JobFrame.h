#pragma once
// The frame shared by the jobs over the work list (compile, vocabulary
// replacement, glyph count): busy state, progress counter, walk from the last
// work-list entry to the first, the status texts and the beep. It runs
// wherever the job runs (a worker thread in the window) and reaches the front
// end only through the job's JobContext.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "job/JobContext.h"

class JobResume;

// What became of one work-list file.
struct FileOutcome {
    // Unchanged: done, and the new content equalled the old, so the file was not rewritten.
    enum Kind { Done, Unchanged, Skipped, Failed } kind = Done;
    // For Failed: why the file could not be processed (told to the user after the job).
    std::u16string reason;

    static FileOutcome done() { return {Done, {}}; }
    static FileOutcome unchanged() { return {Unchanged, {}}; }
    static FileOutcome skipped() { return {Skipped, {}}; }
    static FileOutcome failed(std::u16string why) { return {Failed, std::move(why)}; }
};

struct FailedFile {
    std::u16string path;
    std::u16string reason;
};

// What a job did with the work list's files: the window names only the
// failed ones; the companion reports all of it.
struct JobTally {
    int done = 0;
    int unchanged = 0;  // of those done, the files left as they were: the new content equalled the old
    std::vector<std::u16string> skipped;  // passed over (cannot be opened, read-only, ...)
    std::vector<FailedFile> failed;       // named to the user after the job, with the reason
    // Entries the walk never reached because the job was stopped.
    std::vector<std::u16string> notReached;
    // Entries that name a file the job had already taken (the same path
    // twice, a relative and an absolute path, a link, a hard link): each file
    // is processed and counted once.
    int sameFileAgain = 0;
    // Entries whose file an interrupted earlier run of the same job already
    // did (job/JobResume.h): passed over, so that nothing is done twice,
    // and named to the user with the runs they come from (`doneBeforeBy`:
    // their job ids in the undo journal).
    std::vector<std::u16string> doneBefore;
    std::vector<std::string> doneBeforeBy;

    bool AllDone() const { return skipped.empty() && failed.empty(); }
    bool Stopped() const { return !notReached.empty(); }
};

// The progress bar advances this many steps per work-list file.
inline constexpr std::int32_t kProgressStepsPerFile = 20;

class JobFrame {
public:
    // `files` are the work list's entries, index 0 the top one; the frame
    // keeps a reference, so they must outlive it.
    JobFrame(JobContext& context, const std::vector<std::u16string>& files);

    std::int32_t BeginJob();  // returns N, the number of work-list entries
    void FinishFile();
    void SkipFile();
    // `late`: files counted as done whose commit failed after the walk
    // (JobRewrites::LateFailures); they are counted as failed. The status
    // line then gives the final tally.
    void EndJob(const std::vector<FailedFile>& late = {});

    bool StopRequested() const;

    // The walk passes over the files that an interrupted run of the same
    // job already did (JobResume::DoneBefore); `resume` must outlive the walk.
    void SkipDoneBefore(JobResume& resume) { m_resume = &resume; }

    // The walk: entries from N-1 down to 0, each handed to `process`; a
    // Done outcome calls FinishFile, the others SkipFile. Every outcome is
    // counted in tally(). Call between BeginJob and EndJob. A stop request
    // ends the walk between two files. An entry that names a file an earlier
    // entry of this walk already named (by file identity) is not processed
    // again: a second pass would apply the job twice, or find the file
    // changed by the first and blame another program.
    void WalkWorkList(const std::function<FileOutcome(const std::u16string& path)>& process);

    const JobTally& tally() const { return m_tally; }

private:
    JobContext& m_context;
    const std::vector<std::u16string>& m_files;
    std::int32_t m_count = 0;
    std::int32_t m_progress = 0;
    JobTally m_tally;
    std::size_t m_leftoversBefore = 0;  // leftovers of killed runs removed before this job
    JobResume* m_resume = nullptr;
};

// The tally once files counted as done turned out to have failed (their
// commit, made in a batch after the walk, did not succeed).
JobTally CountLateFailures(JobTally tally, const std::vector<FailedFile>& late);

// The tally as the status line gives it after "转换完毕。" (or after
// "已停止。" when the job was stopped).
std::u16string TallyText(const JobTally& tally);

// After a job: one warning box that names every file which was skipped
// (with `skippedReason`, the job's one reason for passing a file over),
// failed (with its own reason), was not reached, or was passed over because
// an interrupted run had done it. Nothing is shown when every file was done.
void ReportProblemFiles(JobContext& context, const JobTally& tally, const std::u16string& skippedReason);

// Texts of the job frame, shared with the tests.
namespace jobtext {
inline const std::u16string kBusy = u"转换中，请稍候……";
inline const std::u16string kDone = u"转换完毕。";
inline const std::u16string kStopped = u"已停止。";
// The tally: "完成 3，跳过 1，失败 0。" (and "，未处理 5" after a stop), short
// enough for the status line beside the buttons.
inline const std::u16string kTallyDone = u"完成 %1，";
inline const std::u16string kTallySkippedFailed = u"跳过 %1，失败 %2";
inline const std::u16string kTallyNotReached = u"，未处理 %1";
inline const std::u16string kFailedHeader = u"以下文件处理失败，已保持原样：";
inline const std::u16string kSkippedHeader = u"以下文件已跳过，未作改动：";
inline const std::u16string kNotReachedHeader = u"任务已停止，以下文件未处理：";
inline const std::u16string kFailedCaption = u"警告";
// Why a job passed a file over (the companion names them the same way).
inline const std::u16string kSkippedCompile = u"无法打开或无法创建编译文件";
inline const std::u16string kSkippedReplace = u"无法读取或只读";
inline const std::u16string kSkippedCount = u"无法打开";
// Reasons shared by the jobs.
inline const std::u16string kReasonRead = u"读取文件时出错";
inline const std::u16string kReasonWrite = u"写入文件时出错";
inline const std::u16string kReasonInvalidEncoding = u"文件含有当前代码页无法解码的字节";
inline const std::u16string kReasonTooComplex = u"文本行过于复杂，无法匹配";
inline const std::u16string kReasonNotRegular = u"不是普通文件，未读取";
inline const std::u16string kReasonOddByte = u"UTF-16 文件末尾有一个多余的字节，改写会丢失它";
inline const std::u16string kReasonChanged = u"处理期间已被其他程序修改，保留其他程序的版本";
// Told after the tally when files came out as they were and were not rewritten.
inline const std::u16string kUnchanged = u"%1 个文件内容未变，未改写。";
// Told after the tally when files an interrupted run of the same job had done were passed over.
inline const std::u16string kDoneBefore = u"%1 个文件已由先前中断的同一作业完成，此次未再处理。";
inline const std::u16string kDoneBeforeHeader =
    u"以下文件已由先前中断的同一作业（%1）完成，此后未被改动，此次未再处理，以免重复替换：";
// Told after the tally when the job removed temporary files that killed runs had left.
inline const std::u16string kLeftoversRemoved = u"已删除先前中断的运行留下的临时文件 %1 个。";
}  // namespace jobtext
