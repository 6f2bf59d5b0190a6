#pragma once
// The vocabulary replacement job: every work-list file, from the last entry to
// the first, has the dictionary's terms of one column replaced by their
// counterparts (in the request's mode: the last pair first, or the longest
// term at each position), and is written back in place as UTF-16LE with the
// mark FF FE and "\r\n" after every line. A file is read, replaced and
// written a few lines at a time (vocab/TextPieces.h), so its size does not
// matter; a file whose new bytes equal its old ones is not written at all.
//
// A file is never left cut off: the new text goes to a temporary file beside
// it, is flushed, and only then replaces the file. A file that cannot be
// opened for reading, or that is read-only, is passed over silently. A file
// that fails midway, or an ANSI file whose bytes are not valid in the code
// page (rewriting it would destroy its text), is left as it was and named to
// the user after the job, with the reason.
#include <string>
#include <vector>

#include "job/JobContext.h"
#include "job/JobFrame.h"
#include "vocab/ReplaceMode.h"

struct Dictionary;

namespace replacetext {
inline const std::u16string kReasonOutOfMemory = u"文件过大，内存不足";
inline const std::u16string kReasonRunaway = u"词典使替换结果无限增长";
}  // namespace replacetext

// Why a file was refused when the dictionary made its text grow without
// end, naming the pair that did: "词典使替换结果无限增长（“a”替换为“aa”）".
std::u16string RunawayReason(const RunawayReplacement& runaway);

// What a replacement is asked to do, fixed when it starts.
struct ReplaceRequest {
    std::vector<std::u16string> files;  // the work list, index 0 the top entry (processed last)
    ReplaceDirection direction = ReplaceDirection::SimplifiedToTraditional;
    ReplaceMode mode = ReplaceMode::Classic;
};

// Runs the job in the job frame and reports the failed files. Returns what
// became of the files (the window shows only the failed ones; the companion
// names the skipped ones too).
JobTally ReplaceVocabularyJob(const ReplaceRequest& request, const Dictionary& dict, JobContext& context);
