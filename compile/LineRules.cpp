/*
 * Prepares one line for the compile. It appends a line feed, replaces font names outside Vorrin
 * and asks LinePatterns where the quoted text lies. It then takes off the markers in a fixed
 * order: "<f>", then "<n>", then one of "<fb>", "<fmb>" or "<fmn>", and sets the conversion
 * options from them. SetFile must come before a file's lines because it sets the special flag that
 * Split reads.
 */
#include "compile/LineRules.h"

namespace {
constexpr std::u16string_view kNoEffect = u"<e(none)>";
}  // namespace

// Each pair is applied over the whole line before the next pair. For example, "<f(big)s(3)>"
// becomes "<f(impact)s(3)>". The search runs in the line, so inserted text is never searched
// again.
void LineRules::ReplaceFontNames(std::u16string& line) {
    static constexpr std::u16string_view kNames[][2] = {
        {u"f(sml)", u"f(main)"},
        {u"f(mid)", u"f(arial_narrow)"},
        {u"f(mid_b)", u"f(impact)"},
        {u"f(big)", u"f(impact)"},
    };
    for (const auto& [from, to] : kNames) {
        std::size_t pos = line.find(from);
        if (pos == std::u16string::npos) continue;
        m_scratch.clear();
        std::size_t done = 0;
        for (; pos != std::u16string::npos; pos = line.find(from, done)) {
            m_scratch.append(line, done, pos - done);
            m_scratch.append(to);
            done = pos + from.size();
        }
        m_scratch.append(line, done);
        // The swap leaves the old line in m_scratch, so both buffers keep their capacity for the
        // next call.
        line.swap(m_scratch);
    }
}

void LineRules::Split(std::u16string& line, LineParts& parts) {
    line.push_back(u'\n');
    // The cheap "f(" test spares most lines the pass over the four names.
    if (!m_options.vorrin && line.find(u"f(") != std::u16string::npos) ReplaceFontNames(line);

    // The reset keeps the flags and options of the previous line from carrying over.
    parts = LineParts{};
    const std::u16string_view whole = line;
    LineSplit split;
    if (!m_patterns.SplitLine(line, split)) {
        parts.head = whole;
        return;
    }
    parts.head = whole.substr(0, split.textBegin);
    std::u16string_view text = whole.substr(split.textBegin, split.textEnd - split.textBegin);
    parts.rest = whole.substr(split.textEnd);

    const bool fMarker = text.starts_with(kMarkerF);
    // Because "<f>" comes off first, an "<f><n>" text is also copied as it stands.
    if (fMarker) text.remove_prefix(kMarkerF.size());
    if (text.starts_with(kMarkerN)) {
        // A "<n>" text is copied as it stands, without its marker.
        parts.text = text.substr(kMarkerN.size());
        return;
    }

    parts.convert = true;
    parts.options.vorrin = m_options.vorrin;
    parts.options.unbroken = m_special || fMarker;
    if (text.starts_with(kMarkerFb)) {
        text.remove_prefix(kMarkerFb.size());
        parts.options.family = TagFamily::Fb;
    } else if (text.starts_with(kMarkerFmb)) {
        text.remove_prefix(kMarkerFmb.size());
        parts.options.family = TagFamily::Fmb;
    } else if (text.starts_with(kMarkerFmn)) {
        text.remove_prefix(kMarkerFmn.size());
        parts.options.family = TagFamily::Fmn;
    }

    if (m_special && !fMarker && m_options.vorrin) {
        m_scratch.assign(kNoEffect);
        m_scratch.append(text);
        // The text now points into m_scratch, not into the line; in this case oskeltMark stays
        // false.
        text = m_scratch;
    } else {
        // The Oskelt mark: not looked up and not counted in the text's length.
        parts.oskeltMark = m_options.oskelt;
    }
    parts.text = text;
}
