#include "compile/ConvertText.h"

#include <cstring>

#include "compile/CompiledWriter.h"

namespace {

// Stand-ins for the two characters that every text may need when the table
// lacks them (no QEL.db at all, or a list without them): a base-page space and
// a base-page "#". Without them a replaced character would be written as the
// code 0, which ends the output piece and loses the rest of the line.
constexpr lbs kBaseSpace{8, 0x20, 0};
constexpr lbs kBaseHash{8, 0x23, 0};

constexpr std::u16string_view kPageZeroMarker = u"<p(0)";
constexpr std::string_view kClosingTag = "<s(8)>";
constexpr std::string_view kBreakSpace = "<s(22)> ";
constexpr std::string_view kBreakSpaceVorrin = "<s(51)> ";

// The part of a font tag before its size number; every tag ends with ")>".
std::string_view TagPrefix(TagFamily family, bool vorrin) {
    switch (family) {
        case TagFamily::Fb:
            return vorrin ? "<f(big)s(" : "<f(impact)s(";
        case TagFamily::Fmb:
            return vorrin ? "<f(mid_b)s(" : "<f(impact)s(";
        case TagFamily::Fmn:
            return vorrin ? "<f(mid)e(none)s(" : "<f(arial_narrow)e(none)s(";
        case TagFamily::None:
            break;
    }
    return "<s(";
}

int SizeNumber(const lbs& r, bool vorrin) {
    if (vorrin) return r.code == 0x22 ? 52 : r.page;
    if (r.page == 1) return 7;
    if (r.page == 8) return 8;
    if (r.page > 8) return r.page + 21;
    return r.page - 1;  // 0 and 2..7
}

// Writes the decimal digits of a size number (-1 .. 276) into `buf`; returns the count.
int FormatNumber(char* buf, int value) {
    int n = 0;
    if (value < 0) {
        buf[n++] = '-';
        value = -value;
    }
    if (value >= 100) buf[n++] = static_cast<char>('0' + value / 100);
    if (value >= 10) buf[n++] = static_cast<char>('0' + value / 10 % 10);
    buf[n++] = static_cast<char>('0' + value % 10);
    return n;
}

// The conversion writes either UTF-16 (the function's own result) or, for
// the compile, the compiled file's bytes straight away.
struct U16Sink {
    std::u16string& out;
    void Lit(std::string_view s) { out.append(s.begin(), s.end()); }
    void Char(char16_t c) { out.push_back(c); }
    void Copy(std::u16string_view s) { out.append(s); }
    void BreakSpace(std::string_view s) { Lit(s); }
    void Tag(TagFamily, bool, std::string_view prefix, int size) {
        char buf[40];
        std::memcpy(buf, prefix.data(), prefix.size());
        std::size_t n = prefix.size();
        n += static_cast<std::size_t>(FormatNumber(buf + n, size));
        buf[n++] = ')';
        buf[n++] = '>';
        Lit(std::string_view(buf, n));
    }
};

// Every font tag the compile can write, ready to be copied as a whole: for
// each family and mode, the tag of each size number (-1 .. 276).
struct TagBytes {
    char bytes[32];  // copied whole, so the buffer keeps room for 32
    std::uint8_t size;
};

class TagTable {
public:
    static constexpr int kLowest = -1;
    static constexpr int kCount = 278;

    TagTable() {
        for (int family = 0; family < 4; ++family)
            for (int vorrin = 0; vorrin < 2; ++vorrin) {
                const std::string_view prefix = TagPrefix(static_cast<TagFamily>(family), vorrin == 1);
                for (int size = kLowest; size < kLowest + kCount; ++size) {
                    TagBytes& t = m_tags[family][vorrin][size - kLowest];
                    std::memset(t.bytes, 0, sizeof t.bytes);
                    std::memcpy(t.bytes, prefix.data(), prefix.size());
                    std::size_t n = prefix.size();
                    n += static_cast<std::size_t>(FormatNumber(t.bytes + n, size));
                    t.bytes[n++] = ')';
                    t.bytes[n++] = '>';
                    t.size = static_cast<std::uint8_t>(n);
                }
            }
    }
    const TagBytes& Get(TagFamily family, bool vorrin, int size) const {
        return m_tags[static_cast<int>(family)][vorrin ? 1 : 0][size - kLowest];
    }

private:
    TagBytes m_tags[4][2][kCount];
};

const TagTable& Tags() {
    static const TagTable table;
    return table;
}

struct ByteSink {
    char* p;
    OutOfRangeList& outOfRange;
    void Lit(std::string_view s) {
        for (char c : s) *p++ = c;
    }
    void Char(char16_t c) { p = PutCompiledChar(p, c, outOfRange); }
    void Copy(std::u16string_view s) {
        for (char16_t c : s) Char(c);
    }
    void BreakSpace(std::string_view s) {
        std::memcpy(p, s.data(), 8);  // both break spaces are 8 bytes
        p += 8;
    }
    void Tag(TagFamily family, bool vorrin, std::string_view, int size) {
        const TagBytes& t = Tags().Get(family, vorrin, size);
        std::memcpy(p, t.bytes, sizeof t.bytes);
        p += t.size;
    }
};

template <class Sink, class Lookup>
void Convert(Sink& out, std::u16string_view text, const ConvertOptions& opt, const Lookup& lookup,
             OutOfRangeList& outOfRange) {
    const std::size_t n = text.size();
    if (n == 0) return;
    const std::string_view tagPrefix = TagPrefix(opt.family, opt.vorrin);
    const std::string_view breakSpace = opt.vorrin ? kBreakSpaceVorrin : kBreakSpace;

    int previous = 0;  // `extended` of the character the last tag was written for
    lbs last{};        // record of the last character handled
    std::size_t i = 0;

    if (text[0] == u'#') {
        // A leading "#" is its code alone: no tag, no break space, no range check.
        lbs r = lookup(u'#');
        if (r.page == 0) {
            outOfRange.Add(u'#');
            r = kBaseHash;
        }
        out.Char(static_cast<char16_t>(r.code));
        last = r;
        i = 1;
    } else if (text.starts_with(kPageZeroMarker)) {
        i = CopiedMarkerLength(text);
        out.Copy(text.substr(0, i));
        out.Lit(kClosingTag);
        if (i == n) return;  // the marker alone: no closing tag
    }

    for (; i < n; ++i) {
        const char16_t c = text[i];
        const lbs& own = lookup(c);
        if (own.code != 0x20 && previous == 1 && !opt.unbroken) out.BreakSpace(breakSpace);

        lbs r = own;
        if (own.page == 0) {
            outOfRange.Add(c);
            r = lookup(u' ');
            if (r.page == 0) r = kBaseSpace;
        }

        if (!(r.extended == 0 && previous == 0 && i != 0)) {
            previous = r.extended;
            out.Tag(opt.family, opt.vorrin, tagPrefix, SizeNumber(r, opt.vorrin));
        }

        if (r.code == 0x5C && r.page != 8) {
            out.Lit(opt.vorrin ? "\\" : "\\\\");
        } else if (opt.vorrin && r.code == 0x22) {
            out.Char(static_cast<char16_t>(static_cast<unsigned char>(47 + PageIndexOf(r.page))));
        } else if (r.code == 0x22 && r.page != 8) {
            out.Lit("\\\"");
        } else if (r.code == 0x3C && r.page != 8) {
            out.Lit("<<");
        } else {
            out.Char(static_cast<char16_t>(r.code));
        }
        last = r;
    }

    if (last.page != 8 && (opt.unbroken || n <= 12)) out.Lit(kClosingTag);
}

}  // namespace

std::size_t CopiedMarkerLength(std::u16string_view text) {
    if (!text.starts_with(kPageZeroMarker)) return 0;
    const std::size_t k = text.find(u'>');
    return k == std::u16string_view::npos ? 0 : k + 1;
}

CharCodes::CharCodes(const CharTable& table) : m_records(65536) {
    for (std::size_t ch = 0; ch < m_records.size(); ++ch) m_records[ch] = table.LookupChar(static_cast<char16_t>(ch));
}

void AppendConvertedText(std::u16string& out, std::u16string_view text, const ConvertOptions& options,
                         const CharCodes& codes, OutOfRangeList& outOfRange) {
    U16Sink sink{out};
    Convert(
        sink, text, options, [&codes](char16_t ch) -> const lbs& { return codes[ch]; }, outOfRange);
}

std::size_t MaxConvertedBytes(std::size_t length) {
    // Per character at most a break space (8), a tag (copied as 32 bytes) and
    // an escaped code (2); then the closing tag.
    return 48 * length + 16;
}

char* WriteConvertedBytes(char* out, std::u16string_view text, const ConvertOptions& options, const CharCodes& codes,
                          OutOfRangeList& outOfRange) {
    ByteSink sink{out, outOfRange};
    Convert(
        sink, text, options, [&codes](char16_t ch) -> const lbs& { return codes[ch]; }, outOfRange);
    return sink.p;
}

std::u16string ConvertText(std::u16string_view text, bool vorrin, TagFamily family, bool unbroken,
                           const CharTable& table, OutOfRangeList& outOfRange) {
    std::u16string out;
    U16Sink sink{out};
    const ConvertOptions options{vorrin, family, unbroken};
    Convert(
        sink, text, options, [&table](char16_t ch) -> const lbs& { return table.LookupChar(ch); }, outOfRange);
    return out;
}
