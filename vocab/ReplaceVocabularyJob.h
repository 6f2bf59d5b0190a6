#pragma once
// The vocabulary replacement job: every work-list file, from the last entry to
// the first, is read whole, has the dictionary's terms of one column replaced
// by their counterparts (the last pair first), and is written back in place as
// UTF-16LE with the mark FF FE and "\r\n" after every line.
//
// A file is never left cut off: the new text goes to a temporary file beside
// it, is flushed, and only then replaces the file. A file that cannot be
// opened for reading, or that is read-only, is passed over silently. A file
// that fails midway, or an ANSI file whose bytes are not valid in the code
// page (rewriting it would destroy its text), is left as it was and named to
// the user after the job, with the reason.
#include <atomic>
#include <string>
#include <vector>

#include "dialog/DialogOps.h"

struct Dictionary;

namespace replacetext {
inline const std::u16string kReasonOutOfMemory = u"文件过大，内存不足";
}

// What became of the files of one run (for callers that report it, such as
// the command-line companion; the window only shows the failed files).
struct ReplaceJobSummary {
    int done = 0;
    std::vector<std::u16string> skipped;  // passed over silently
    int failed = 0;                       // named to the user after the job
};

// Reads the direction from the radio buttons 1018/1019 once, runs the job in
// the job frame and reports the failed files. `stopRequest` (may be null) stops
// the walk between two files. Returns 1.
int ReplaceVocabularyProc(DialogOps& ops, const Dictionary& dict, const std::atomic<bool>* stopRequest = nullptr,
                          ReplaceJobSummary* summary = nullptr);
