/*
 * Turns raw fuzzer bytes into inputs for the code under test. MemFile copies them into an
 * anonymous memfd, which can be opened by its /proc/self/fd path, and Bytes reads the content
 * back. TakeUntil, Widen, AsUtf16 and SplitLines cut the bytes and turn them into UTF-16 text and
 * lines.
 */
#include "fuzz/FuzzSupport.h"

#include <sys/mman.h>
#include <unistd.h>

namespace fuzz {

MemFile::MemFile(const std::uint8_t* data, std::size_t size) {
    // MFD_CLOEXEC keeps the descriptor out of any child process.
    m_fd = memfd_create("dz-fuzz", MFD_CLOEXEC);
    if (m_fd < 0) return;
    std::size_t done = 0;
    while (done < size) {
        ssize_t n = write(m_fd, data + done, size - done);
        // A failed or zero-byte write closes the descriptor and leaves m_fd at -1, so ok() reports
        // false and m_path stays empty.
        if (n <= 0) {
            close(m_fd);
            m_fd = -1;
            return;
        }
        done += static_cast<std::size_t>(n);
    }
    std::string p = "/proc/self/fd/" + std::to_string(m_fd);
    // The path is plain ASCII, so each byte widens to one UTF-16 unit.
    m_path.assign(p.begin(), p.end());
}

MemFile::~MemFile() {
    if (m_fd >= 0) close(m_fd);
}

std::string MemFile::Bytes() const {
    std::string out;
    char buf[4096];
    off_t pos = 0;
    for (;;) {
        // pread reads from an explicit offset, starting at 0, so the offset left at the end by the
        // constructor's writes doesn't matter.
        ssize_t n = pread(m_fd, buf, sizeof buf, pos);
        if (n <= 0) break;
        out.append(buf, static_cast<std::size_t>(n));
        pos += n;
    }
    return out;
}

std::string_view TakeUntil(std::string_view& rest, char sep) {
    std::size_t at = rest.find(sep);
    if (at == std::string_view::npos) {
        std::string_view head = rest;
        rest = {};
        return head;
    }
    std::string_view head = rest.substr(0, at);
    rest.remove_prefix(at + 1);
    return head;
}

std::u16string Widen(std::string_view bytes) {
    // Characters that matter to the tool: CJK text, the full-width and
    // ideographic spaces (white space to the merge's trimming), the alias
    // characters of the character table, and lone surrogate halves.
    static constexpr char16_t kHigh[] = {u'一',     u'二',     u'三',     u'国',     u'國',     u'语',
                                         u'語',     u'　',     u'\u00A0', u'\u00B7', u'\u2013', u'\u2014',
                                         u'\u30FB', u'\u2500', 0xD800,    0xDC00};
    std::u16string out;
    out.reserve(bytes.size());
    for (unsigned char b : bytes) {
        if (b < 0x80)
            out.push_back(static_cast<char16_t>(b));
        else
            out.push_back(kHigh[b % (sizeof kHigh / sizeof kHigh[0])]);
    }
    return out;
}

std::u16string AsUtf16(std::string_view bytes) {
    std::u16string out;
    out.reserve(bytes.size() / 2);
    // Each byte pair is read little-endian, so bytes 0x41 0x00 give U+0041. An odd last byte fails
    // the i + 1 test and is dropped.
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
        out.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                            (static_cast<unsigned char>(bytes[i + 1]) << 8)));
    return out;
}

std::vector<std::u16string> SplitLines(std::u16string_view text) {
    std::vector<std::u16string> lines;
    std::size_t start = 0;
    for (;;) {
        std::size_t at = text.find(u'\n', start);
        if (at == std::u16string_view::npos) {
            // The text after the last line feed becomes the last line. A trailing line feed
            // therefore yields an empty last line, and empty text gives one empty line.
            lines.emplace_back(text.substr(start));
            return lines;
        }
        lines.emplace_back(text.substr(start, at - start));
        start = at + 1;
    }
}

}  // namespace fuzz
