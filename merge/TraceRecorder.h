#pragma once
// Counting and per-line recording shared by the two merges.
#include "merge/MergeTrace.h"

namespace merge_detail {

// Keeps the fates and counts of a merge when it was asked for them.
class TraceRecorder {
public:
    TraceRecorder(MergeTrace* trace, std::size_t diffLines) : m_trace(trace) {
        if (!m_trace) return;
        m_trace->counts = {};
        m_trace->fate.clear();
        m_trace->source.clear();
        m_trace->deleted.clear();
        m_trace->notCarried = 0;
        if (m_trace->perLine) {
            m_trace->fate.reserve(diffLines);
            m_trace->source.reserve(diffLines);
        }
    }
    void Line(LineFate fate, std::size_t source = kNoSource) {
        if (!m_trace) return;
        MergeCounts& c = m_trace->counts;
        switch (fate) {
            case LineFate::Carried:
                ++c.carried;
                break;
            case LineFate::Moved:
                ++c.moved;
                break;
            case LineFate::Changed:
                ++c.changed;
                break;
            case LineFate::New:
                ++c.added;
                break;
        }
        if (m_trace->perLine) {
            m_trace->fate.push_back(fate);
            m_trace->source.push_back(source);
        }
    }
    // The source lines first .. first + lines - 1 were deleted.
    void Deleted(std::size_t first, std::size_t lines = 1) {
        if (!m_trace) return;
        m_trace->counts.deleted += lines;
        if (m_trace->perLine)
            for (std::size_t k = first; k < first + lines; ++k) m_trace->deleted.push_back(k);
    }
    // The D line just recorded as new or changed has a key some source line has.
    void NotCarried() {
        if (m_trace) ++m_trace->notCarried;
    }

private:
    MergeTrace* m_trace;
};

}  // namespace merge_detail
