#pragma once
// The characters that the game cannot show, collected over a whole compile
// job: each character once, in the order in which the job first met it, with
// the file and line where that was (translators need to find it).
#include <bitset>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct SourceLocation {
    std::u16string path;
    std::int64_t line = 0;  // 1 for the first line of the file; 0 when unknown
};

class OutOfRangeList {
public:
    // Where the characters added from now on are met. The compile calls these
    // once per file and once per line; they cost nothing until a new
    // character is added.
    void SetFile(const std::u16string& path) {
        m_file = path;
        m_line = 0;
    }
    void SetLine(std::int64_t line) { m_line = line; }

    // Adds `ch` unless the list holds it already; true when it was new.
    bool Add(char16_t ch) {
        if (m_seen[ch]) return false;
        m_seen[ch] = true;
        m_chars.push_back(ch);
        m_first.push_back({m_file, m_line});
        return true;
    }
    bool Contains(char16_t ch) const { return m_seen[ch]; }

    // The characters without separators, as the report and the clipboard show them.
    const std::u16string& chars() const { return m_chars; }
    // first()[i] is where chars()[i] was met first.
    const std::vector<SourceLocation>& first() const { return m_first; }
    bool empty() const { return m_chars.empty(); }
    void Clear();
    // Forgets the characters from the `count`-th on (those first met in a
    // file that failed), so a later file may report them as its own.
    void Truncate(std::size_t count) {
        for (std::size_t i = count; i < m_chars.size(); ++i) m_seen[m_chars[i]] = false;
        if (count < m_chars.size()) {
            m_chars.resize(count);
            m_first.resize(count);
        }
    }

private:
    std::u16string m_chars;
    std::vector<SourceLocation> m_first;
    // Membership by a bit per 16-bit value: an empty table makes every
    // character of a big file miss, and a linear search of the list would
    // then cost per character.
    std::bitset<65536> m_seen;
    std::u16string m_file;
    std::int64_t m_line = 0;
};

// The listing of the characters, one a line, each with where it was met first.
enum class OutOfRangeLayout {
    Box,    // the window's box detail: "“你”（U+4F60）：/t/a.lngs 第 3 行", lines joined by "\r\n"
    Table,  // the companion: "你<TAB>U+4F60<TAB>/t/a.lngs:3", each line ended by "\n"
};
// `showPath`, when given, makes a file name printable (the companion escapes
// its control characters).
std::u16string ListOutOfRange(const OutOfRangeList& list, OutOfRangeLayout layout,
                              const std::function<std::u16string(const std::u16string&)>& showPath = nullptr);
