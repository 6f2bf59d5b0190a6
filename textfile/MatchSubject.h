#pragma once
// The subject of every regular-expression match (the line patterns, the
// dictionary's pair pattern, the work list's filter). The pattern engine
// reads UTF-16 as code points and throws on a lone surrogate half, which any
// file or project line may hold. This view gives one code point per UTF-16
// unit, each surrogate unit standing in as U+FFFD: no pattern of ours names a
// surrogate, and U+FFFD is, like a surrogate, neither a space, a quote, a
// brace, a separator nor a letter, so every match and every group is the one
// of the real text, at the same unit positions. Matching code points directly
// also spares the engine decoding UTF-16 at every step of its backtracking.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

class MatchSubject {
public:
    // The engine's code point type (ICU's UChar32).
    using CodePoint = std::int32_t;

    MatchSubject() = default;
    explicit MatchSubject(std::u16string_view text) { Assign(text); }

    // Takes `text` as the subject, reusing the buffer of the previous one.
    void Assign(std::u16string_view text);

    const CodePoint* begin() const { return m_points.data(); }
    const CodePoint* end() const { return m_points.data() + m_points.size(); }
    // The unit position in the text of a position in the subject.
    std::size_t PositionOf(const CodePoint* p) const { return static_cast<std::size_t>(p - m_points.data()); }

private:
    std::vector<CodePoint> m_points;
};
