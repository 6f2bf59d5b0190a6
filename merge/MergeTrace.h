#pragma once
// What a merge tells about each line of D besides the output: its fate, the
// source line it came from, the counts. The two merges fill it
// (TraceRecorder.h); the review of the changes and the summaries read it.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

// What a merge made of one line of D.
enum class LineFate : std::uint8_t {
    Carried,  // the translation of the source line aligned with it
    Moved,    // the translation of the same key found elsewhere in the source
    Changed,  // untranslated, after the superseded line of the source line it replaced
              // (the aligned merge: whose translation it suggests)
    New,      // untranslated
};

// Lines of D by fate, and the source lines that left no trace in the output.
// carried + moved + changed + added is always |D|.
struct MergeCounts {
    std::size_t carried = 0;
    std::size_t moved = 0;
    std::size_t changed = 0;
    std::size_t added = 0;
    std::size_t deleted = 0;  // source lines neither written nor replaced
    friend bool operator==(const MergeCounts&, const MergeCounts&) = default;
};

inline constexpr std::size_t kNoSource = std::numeric_limits<std::size_t>::max();

// Filled by a merge that is given one: the counts always; per D line its fate
// and the index of the source line whose translation it got or replaced
// (kNoSource for a new line) only when `perLine` is set, since a review of
// the changes needs them but the plain merge does not.
struct MergeTrace {
    bool perLine = false;
    MergeCounts counts;
    // Lines of D written untranslated (new or changed) although a source line
    // has their key: a translation existed and was not carried. The greedy
    // walk leaves such lines where a block moved or lines recur; the aligned
    // merge moves every one of them.
    std::size_t notCarried = 0;
    std::vector<LineFate> fate;
    std::vector<std::size_t> source;
    // The source lines deleted (counts.deleted of them), ascending; only with `perLine`.
    std::vector<std::size_t> deleted;
};
