/*
 * Counts the characters a job's files use against the character table. GlyphJob hands each file to
 * GlyphCounter::CountFile, which reads it line by line. The rules split each line, and Met or
 * MetCopied tally every UTF-16 unit in tables of 65536 entries indexed by the unit itself. m_order
 * records the order in which characters are first met. Report turns the tallies into the missing,
 * used and unconverted lists and computes the room left in the list's pages. ReassessGlyphReport
 * redoes the lookups and the budget against a changed table without counting again.
 */
#include "glyph/GlyphCount.h"

#include <algorithm>
#include <new>
#include <stdexcept>

#include "job/RunJob.h"
#include "textfile/StdioFileEx.h"

GlyphBudget ComputeGlyphBudget(unsigned nextSlot, unsigned missing) {
    GlyphBudget b;
    b.nextSlot = nextSlot;
    b.missing = missing;
    // When nextSlot is 0 this is guarded, since (0 - 1) on an unsigned value would wrap; the last
    // used slot nextSlot - 1 decides the page.
    b.lastPageIndex = nextSlot == 0 ? 0 : (nextSlot - 1) / kCodesPerPage;
    b.pages = b.lastPageIndex + 1;
    // Slots below nextSlot are counted as listed unless they are unusable.
    for (unsigned s = 0; s < nextSlot; ++s) b.listed += IsUnusableSlot(s) ? 0 : 1;
    // If the list already reaches past the last nameable page, neither free count is added to.
    if (b.lastPageIndex <= kLastNameablePageIndex) {
        for (unsigned s = nextSlot; s < (b.lastPageIndex + 1) * kCodesPerPage; ++s)
            b.freeOnLastPage += IsUnusableSlot(s) ? 0 : 1;
        // Each whole page between the last page and the last nameable one is counted at
        // kCodesPerPage - 5 slots, without walking its slots.
        b.freeLaterPages = (kLastNameablePageIndex - b.lastPageIndex) * (kCodesPerPage - 5);
    }
    // At most the free room can fit, so `fitting` is the smaller of `missing` and the free total.
    b.fitting = std::min(missing, b.FreeTotal());
    return b;
}

// Returns fewer than n slots when the nameable pages run out, and none when n is 0.
std::vector<unsigned> NextFreeSlots(unsigned nextSlot, std::size_t n) {
    std::vector<unsigned> slots;
    unsigned s = nextSlot;
    while (slots.size() < n) {
        s = SkipUnusableSlots(s);
        // The first usable slot on a page past the last nameable one ends the search.
        if (s / kCodesPerPage > kLastNameablePageIndex) break;
        slots.push_back(s++);
    }
    return slots;
}

std::u16string GlyphReport::MissingChars() const {
    std::u16string chars;
    for (const GlyphUse& use : missing) chars.push_back(use.ch);
    return chars;
}

GlyphCounter::GlyphCounter(const CharTable& table, CompileOptions options)
    : m_table(table),
      m_rules(options),
      m_count(65536),
      m_copied(65536),
      m_files(65536),
      m_lastFile(65536),
      m_listed(65536),
      m_where(65536),
      m_copiedWhere(65536),
      m_seen(65536) {
    // Precomputing whether each unit is listed spares Met a table lookup per character.
    for (std::size_t ch = 0; ch < 65536; ++ch) m_listed[ch] = table.Contains(static_cast<char16_t>(ch));
}

FileOutcome GlyphCounter::CountFile(const std::u16string& path) {
    CStdioFileEx in;
    // A file that cannot be opened is skipped before any counter or file index changes.
    if (!in.Open(path, CStdioFileEx::modeRead)) return FileOutcome::skipped();
    m_rules.SetFile(path);
    m_path = path;
    // The file index changes per file, so Met can count each character once per file.
    ++m_fileIndex;
    ++m_filesRead;

    std::u16string line;
    std::int64_t lineNo = 0;
    // If reading or splitting throws part way through, the file fails, but the counts from the
    // lines already read are kept.
    try {
        while (in.ReadString(line)) CountLine(line, ++lineNo);
    } catch (const std::runtime_error&) {
        return FileOutcome::failed(jobtext::kReasonTooComplex);
    } catch (const std::bad_alloc&) {
        return FileOutcome::failed(u"内存不足");
    }
    if (in.Failed()) return FileOutcome::failed(jobtext::kReasonRead);
    return FileOutcome::done();
}

void GlyphCounter::Met(char16_t ch, std::int64_t lineNo) {
    ++m_count[ch];
    // The files count goes up only the first time a character is met in the current file.
    if (m_lastFile[ch] != m_fileIndex) {
        m_lastFile[ch] = m_fileIndex;
        ++m_files[ch];
    }
    if (!m_seen[ch]) {
        m_seen[ch] = true;
        m_order.push_back(ch);
    }
    // Places are kept only for unlisted characters, and at most kGlyphLocationsKept of them per
    // character.
    if (!m_listed[ch] && m_where[ch].size() < kGlyphLocationsKept) m_where[ch].push_back({m_path, lineNo});
}

void GlyphCounter::MetCopied(std::u16string_view piece, std::int64_t lineNo) {
    for (char16_t ch : piece) {
        // The compiled file holds one byte per character: anything above
        // U+00FF in a copied part comes out as "?".
        if (ch <= 0xFF) continue;
        ++m_copied[ch];
        if (!m_seen[ch]) {
            m_seen[ch] = true;
            m_order.push_back(ch);
        }
        if (m_copiedWhere[ch].size() < kGlyphLocationsKept) m_copiedWhere[ch].push_back({m_path, lineNo});
    }
}

// The head and rest of a line are always counted as copied; the text is converted only when the
// rules say so, and even then its leading copied marker stays copied.
void GlyphCounter::CountLine(std::u16string& line, std::int64_t lineNo) {
    LineParts parts;
    m_rules.Split(line, parts);
    MetCopied(parts.head, lineNo);
    if (parts.convert) {
        const std::size_t copied = CopiedMarkerLength(parts.text);
        MetCopied(parts.text.substr(0, copied), lineNo);
        for (char16_t ch : parts.text.substr(copied)) Met(ch, lineNo);
        m_converted += parts.text.size() - copied;
    } else {
        MetCopied(parts.text, lineNo);
    }
    MetCopied(parts.rest, lineNo);
}

namespace {
// The order of the report's lists and the room left in the list's pages.
void SortAndBudget(GlyphReport& report, const CharTable& table) {
    // Most frequent first; among equals the one met first (the stable sort
    // keeps the order of meeting).
    std::stable_sort(report.missing.begin(), report.missing.end(),
                     [](const GlyphUse& a, const GlyphUse& b) { return a.count > b.count; });
    std::stable_sort(report.unconverted.begin(), report.unconverted.end(),
                     [](const GlyphUse& a, const GlyphUse& b) { return a.count > b.count; });
    std::stable_sort(report.used.begin(), report.used.end(), [](const GlyphUse& a, const GlyphUse& b) {
        const int pa = PageIndexOf(a.record.page), pb = PageIndexOf(b.record.page);
        // Characters whose page index is negative (unlisted) go after listed ones and are ordered
        // by code unit; listed ones are ordered by page, then by code.
        if ((pa < 0) != (pb < 0)) return pb < 0;  // listed ones first
        if (pa < 0) return a.ch < b.ch;
        if (pa != pb) return pa < pb;
        return a.record.code < b.record.code;
    });
    // The budget is measured from the table's current slot count and the number of characters
    // still missing.
    report.budget = ComputeGlyphBudget(static_cast<unsigned>(table.slotChars().size()),
                                       static_cast<unsigned>(report.missing.size()));
    report.budget.unnamed = static_cast<unsigned>(table.unnamed());
}
}  // namespace

GlyphReport GlyphCounter::Report() const {
    GlyphReport report;
    report.converted = m_converted;
    report.files = m_filesRead;
    for (char16_t ch : m_order) {
        // A character can be in m_order only through copied parts, so each tally is checked on its
        // own.
        if (m_count[ch] > 0) {
            GlyphUse use{ch, m_count[ch], m_files[ch], m_table.LookupChar(ch), {}};
            // Page 0 from the lookup marks a character the table lacks; only such characters carry
            // their places into the report.
            if (use.record.page == 0) {
                use.where = m_where[ch];
                report.missing.push_back(use);
            }
            report.used.push_back(std::move(use));
        }
        if (m_copied[ch] > 0) {
            // An unconverted entry gets a files count of 0, since copied characters are not
            // counted per file.
            GlyphUse use{ch, m_copied[ch], 0, m_table.LookupChar(ch), m_copiedWhere[ch]};
            report.unconverted.push_back(std::move(use));
        }
    }
    SortAndBudget(report, m_table);
    return report;
}

GlyphReport ReassessGlyphReport(GlyphReport report, const CharTable& table) {
    std::vector<GlyphUse> stillMissing;
    for (GlyphUse& use : report.missing) {
        use.record = table.LookupChar(use.ch);
        if (use.record.page == 0) stillMissing.push_back(std::move(use));
    }
    // Their order among themselves stays: most frequent first, then as met.
    report.missing = std::move(stillMissing);
    for (GlyphUse& use : report.used) {
        use.record = table.LookupChar(use.ch);
        // A character that is now listed drops its places, so `where` stays filled only for
        // missing ones.
        if (use.record.page != 0) use.where.clear();  // places are kept for missing characters only
    }
    for (GlyphUse& use : report.unconverted) use.record = table.LookupChar(use.ch);
    SortAndBudget(report, table);
    return report;
}

GlyphReport GlyphJob(const GlyphCountRequest& request, const CharTable& table, JobContext& context) {
    CompileOptions options;
    options.vorrin = request.vorrin;
    GlyphCounter counter(table, options);
    // The step captures the counter by reference, which is valid because RunJob returns before the
    // counter goes out of scope; the rewrites argument is not used.
    const JobTally tally = RunJob(context, request.files, JobPlan{}, [&](JobRewrites*) -> FileStep {
        return [&counter](const std::u16string& path) { return counter.CountFile(path); };
    });
    GlyphReport report = counter.Report();
    report.tally = tally;
    return report;
}
