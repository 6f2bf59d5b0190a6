#pragma once
// The preview of a replacement ("预览替换"): the same walk, the same read and
// the same replacer as the replacement job, but nothing is written. For each
// file it tells how many terms would be replaced, which ones and how often,
// and whether the rewrite would change the file's encoding (ANSI to UTF-16LE)
// or its line ends (every line then ends with CR LF).
#include <cstddef>
#include <string>
#include <vector>

#include "job/JobContext.h"
#include "job/JobFrame.h"
#include "vocab/PreviewExcerpts.h"
#include "vocab/ReplaceVocabularyJob.h"

struct Dictionary;

// One pair that fired in a file: its source term, its counterpart, how often.
struct TermCount {
    std::u16string from;
    std::u16string to;
    std::size_t count = 0;
};

struct FilePreview {
    std::u16string path;
    std::size_t replacements = 0;          // every occurrence replaced (a chain counts each step)
    std::vector<TermCount> terms;          // most frequent first
    bool toUtf16 = false;                  // an ANSI file, rewritten as UTF-16LE
    bool lineEnds = false;                 // some line ends otherwise than with CR LF now
    bool textChanges = false;              // the replaced text differs from the old one
    std::vector<PreviewExcerpt> excerpts;  // the first places that change (PreviewOptions::maxExcerpts)
    // Would the replacement rewrite it with other bytes than it holds?
    bool Changes() const { return textChanges || toUtf16 || lineEnds; }
};

struct ReplacePreview {
    std::vector<FilePreview> files;  // the files read, in the order of the walk (last entry first)
    JobTally tally;                  // as the replacement counts them (done = read and counted)
};

struct PreviewOptions {
    // Caps each file's list of terms (the most frequent are kept); the
    // file's replacement count still counts them all.
    std::size_t maxTerms = SIZE_MAX;
    // The places of each file kept for showing, and the lines around each.
    std::size_t maxExcerpts = 0;
    std::size_t contextLines = 2;
};

ReplacePreview ReplacePreviewJob(const ReplaceRequest& request, const Dictionary& dict, JobContext& context,
                                 const PreviewOptions& options = {});
