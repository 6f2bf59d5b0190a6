#pragma once
// The closing lines of a command on standard error, composed from the job's
// tally.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

struct FailedFile;
struct JobTally;

// What the closing line tells besides the tally.
struct SummaryExtras {
    std::size_t passedOver = 0;             // operands passed over before the job, counted as skipped
    bool stopped = false;                   // a stop signal came: "已停止" and the files not reached
    std::optional<std::size_t> outOfRange;  // the compile's characters reported out of range
};

// "dadezura-cli compile：完成 3 个文件，跳过 1 个，失败 0 个": files done (and
// of those the ones left as they were), the ones an interrupted run of the
// same job had done, skipped, failed, after a stop the entries the walk never
// reached, and the characters out of range.
std::u16string SummaryLine(const std::string& command, const JobTally& tally, const SummaryExtras& extras);

// "已跳过（REASON）：PATH", the file name escaped: a file the command passed over.
std::u16string SkippedLine(const std::u16string& reason, const std::u16string& path);
// The files a job passed over (with its one reason) and those that failed
// (each with its own), on standard error; the failed ones under
// `failedHeader` when it is given.
void PrintProblemFiles(const std::vector<std::u16string>& skipped, const std::u16string& skippedReason,
                       const std::vector<FailedFile>& failed, const std::u16string& failedHeader = {});

// After a command: how many temporary files of earlier runs that were killed
// the rewrites removed beside the files they replaced (nothing when none).
void PrintLeftoversRemoved();
