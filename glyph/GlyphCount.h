#pragma once
// The glyph budget: which characters the compile would convert, how often and
// in how many files, which of them the character list lacks, and how much
// room the fonts' pages still have for them. The count reads the work-list
// files through the compile's own line rules and writes nothing.
#include <cstdint>
#include <string>
#include <vector>

#include "compile/CharTable.h"
#include "compile/LineRules.h"
#include "compile/OutOfRangeList.h"
#include "job/JobContext.h"
#include "job/JobFrame.h"

// How many places are kept for each missing character.
inline constexpr std::size_t kGlyphLocationsKept = 5;

struct GlyphUse {
    char16_t ch = 0;
    std::uint64_t count = 0;  // occurrences
    std::uint32_t files = 0;  // files it occurs in
    lbs record;               // page 0: the list lacks it
    // The first places it was met (at most kGlyphLocationsKept); kept for the
    // missing and the unconverted characters only.
    std::vector<SourceLocation> where;
};

// The room in the fonts' pages for characters still to be listed.
struct GlyphBudget {
    unsigned listed = 0;          // slots taken by the list's lines
    unsigned nextSlot = 0;        // the slot from which the next listed line is placed
    unsigned lastPageIndex = 0;   // the page of the list's last slot (0 for an empty list)
    unsigned pages = 0;           // pages the list uses (at least the base page)
    unsigned freeOnLastPage = 0;  // usable slots left on that page
    unsigned freeLaterPages = 0;  // usable slots on the nameable pages after it
    unsigned unnamed = 0;         // lines of the list past the last nameable page
    unsigned missing = 0;         // characters the texts need that the list lacks
    unsigned fitting = 0;         // of those, how many the free slots can take
    unsigned FreeTotal() const { return freeOnLastPage + freeLaterPages; }
};

// The budget of a list whose next slot is `nextSlot`, for `missing` characters.
GlyphBudget ComputeGlyphBudget(unsigned nextSlot, unsigned missing);
// The slots that the next `n` listed characters would take (fewer when the
// nameable pages run out).
std::vector<unsigned> NextFreeSlots(unsigned nextSlot, std::size_t n);

struct GlyphReport {
    std::vector<GlyphUse> used;         // every converted character, by page and code (missing ones last, by value)
    std::vector<GlyphUse> missing;      // those the list lacks, most frequent first
    std::vector<GlyphUse> unconverted;  // above U+00FF in copied parts of lines: written as "?" by the compile
    GlyphBudget budget;
    std::uint64_t converted = 0;  // converted characters in all
    int files = 0;                // files read through
    JobTally tally;               // what became of the work list's files, as every job tells it

    // The missing characters without separators, most frequent first.
    std::u16string MissingChars() const;
};

// Counts the files of one job; one object per job (it holds the patterns).
class GlyphCounter {
public:
    GlyphCounter(const CharTable& table, CompileOptions options);

    // Skipped when the file cannot be opened; failed when reading it or
    // matching a line went wrong (what was counted before stays counted, as
    // the compile's report keeps what it met).
    FileOutcome CountFile(const std::u16string& path);

    // The report over every file counted so far.
    GlyphReport Report() const;

private:
    void CountLine(std::u16string& line, std::int64_t lineNo);
    void Met(char16_t ch, std::int64_t lineNo);
    void MetCopied(std::u16string_view piece, std::int64_t lineNo);

    const CharTable& m_table;
    LineRules m_rules;
    std::vector<std::uint64_t> m_count;
    std::vector<std::uint64_t> m_copied;
    std::vector<std::uint32_t> m_files;
    std::vector<std::uint32_t> m_lastFile;  // 1 + index of the last file a character was met in
    std::vector<bool> m_listed;
    std::vector<std::vector<SourceLocation>> m_where;        // converted characters the list lacks
    std::vector<std::vector<SourceLocation>> m_copiedWhere;  // characters in copied parts
    std::vector<char16_t> m_order;                           // characters in the order first met
    std::vector<bool> m_seen;
    std::uint32_t m_fileIndex = 0;
    std::u16string m_path;
    std::uint64_t m_converted = 0;
    int m_filesRead = 0;
};

// The report of a count against `table` instead of the list it was made
// with (the list after an append): the same characters and figures, with
// their pages and codes, the missing ones and the room as the table has them.
// No file is read again.
GlyphReport ReassessGlyphReport(GlyphReport report, const CharTable& table);

// What a glyph count is asked to do, fixed when it starts.
struct GlyphCountRequest {
    std::vector<std::u16string> files;  // the work list, index 0 the top entry (counted last)
    bool vorrin = false;                // read the texts as the Vorrin compile does
};

// The count over the work list, from its last entry to its first, inside the
// job frame (busy state, progress); the report carries the job's tally.
// Shows no box.
GlyphReport GlyphJob(const GlyphCountRequest& request, const CharTable& table, JobContext& context);
