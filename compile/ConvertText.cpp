#include "compile/ConvertText.h"

#include <charconv>

namespace {

// Stand-ins for the two characters that every text may need when the table
// lacks them (no QEL.db at all, or a list without them): a base-page space and
// a base-page "#". Without them a replaced character would be written as the
// code 0, which ends the output piece and loses the rest of the line.
constexpr lbs kBaseSpace{8, 0x20, 0};
constexpr lbs kBaseHash{8, 0x23, 0};

constexpr std::u16string_view kClosingTag = u"<s(8)>";
constexpr std::u16string_view kBreakSpace = u"<s(22)> ";
constexpr std::u16string_view kBreakSpaceVorrin = u"<s(51)> ";

// The part of a font tag before its size number; every tag ends with ")>".
std::u16string_view TagPrefix(TagFamily family, bool vorrin) {
    switch (family) {
        case TagFamily::Fb: return vorrin ? u"<f(big)s(" : u"<f(impact)s(";
        case TagFamily::Fmb: return vorrin ? u"<f(mid_b)s(" : u"<f(impact)s(";
        case TagFamily::Fmn: return vorrin ? u"<f(mid)e(none)s(" : u"<f(arial_narrow)e(none)s(";
        case TagFamily::None: break;
    }
    return u"<s(";
}

int SizeNumber(const lbs& r, bool vorrin) {
    if (vorrin) return r.code == 0x22 ? 52 : r.page;
    if (r.page == 1) return 7;
    if (r.page == 8) return 8;
    if (r.page > 8) return r.page + 21;
    return r.page - 1;  // 0 and 2..7
}

// The page index from which the page value was numbered (8 is the base page).
int PageIndex(int page) {
    if (page == 8) return 0;
    if (page == 1) return 7;
    if (page > 8) return page - 2;
    return page - 1;
}

void AppendNumber(std::u16string& out, int value) {
    char digits[16];
    auto res = std::to_chars(digits, digits + sizeof digits, value);
    for (const char* p = digits; p != res.ptr; ++p) out.push_back(static_cast<char16_t>(*p));
}

template <class Lookup>
void Convert(std::u16string& out, std::u16string_view text, const ConvertOptions& opt, const Lookup& lookup,
             OutOfRangeList& outOfRange) {
    const std::size_t n = text.size();
    if (n == 0) return;
    const std::u16string_view tagPrefix = TagPrefix(opt.family, opt.vorrin);
    const std::u16string_view breakSpace = opt.vorrin ? kBreakSpaceVorrin : kBreakSpace;

    int previous = 0;        // `extended` of the character the last tag was written for
    lbs last{};              // record of the last character handled
    std::size_t i = 0;

    if (text[0] == u'#') {
        // A leading "#" is its code alone: no tag, no break space, no range check.
        lbs r = lookup(u'#');
        if (r.page == 0) {
            outOfRange.Add(u'#');
            r = kBaseHash;
        }
        out.push_back(static_cast<char16_t>(r.code));
        last = r;
        i = 1;
    } else if (text.starts_with(u"<p(0)")) {
        // The marker is copied up to its first ">" (nothing when there is none).
        const std::size_t k = text.find(u'>');
        i = (k == std::u16string_view::npos) ? 0 : k + 1;
        out.append(text.substr(0, i));
        out.append(kClosingTag);
        if (i == n) return;  // the marker alone: no closing tag
    }

    for (; i < n; ++i) {
        const char16_t c = text[i];
        const lbs& own = lookup(c);
        if (own.code != 0x20 && previous == 1 && !opt.unbroken) out.append(breakSpace);

        lbs r = own;
        if (own.page == 0) {
            outOfRange.Add(c);
            r = lookup(u' ');
            if (r.page == 0) r = kBaseSpace;
        }

        if (!(r.extended == 0 && previous == 0 && i != 0)) {
            previous = r.extended;
            out.append(tagPrefix);
            AppendNumber(out, SizeNumber(r, opt.vorrin));
            out.append(u")>");
        }

        if (r.code == 0x5C && r.page != 8) {
            out.append(opt.vorrin ? u"\\" : u"\\\\");
        } else if (opt.vorrin && r.code == 0x22) {
            out.push_back(static_cast<char16_t>(static_cast<unsigned char>(47 + PageIndex(r.page))));
        } else if (r.code == 0x22 && r.page != 8) {
            out.append(u"\\\"");
        } else if (r.code == 0x3C && r.page != 8) {
            out.append(u"<<");
        } else {
            out.push_back(static_cast<char16_t>(r.code));
        }
        last = r;
    }

    if (last.page != 8 && (opt.unbroken || n <= 12)) out.append(kClosingTag);
}

}  // namespace

CharCodes::CharCodes(const CharTable& table) : m_records(65536) {
    for (std::size_t ch = 0; ch < m_records.size(); ++ch) m_records[ch] = table.LookupChar(static_cast<char16_t>(ch));
}

void AppendConvertedText(std::u16string& out, std::u16string_view text, const ConvertOptions& options,
                         const CharCodes& codes, OutOfRangeList& outOfRange) {
    Convert(out, text, options, [&codes](char16_t ch) -> const lbs& { return codes[ch]; }, outOfRange);
}

std::u16string ConvertText(std::u16string_view text, bool vorrin, TagFamily family, bool unbroken,
                           const CharTable& table, OutOfRangeList& outOfRange) {
    std::u16string out;
    const ConvertOptions options{vorrin, family, unbroken};
    Convert(out, text, options, [&table](char16_t ch) -> const lbs& { return table.LookupChar(ch); }, outOfRange);
    return out;
}
