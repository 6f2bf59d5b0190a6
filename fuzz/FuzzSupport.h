#pragma once
// Helpers shared by the fuzz targets: feeding the bytes to the code under test
// as a file, turning bytes into small-alphabet UTF-16 text, and a check that
// aborts (so the fuzzer records the input) when a property is broken.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

// Aborts with a message when `cond` is false. Used for the properties a
// target asserts (equal results of the fast and the plain algorithm, ...).
#define FUZZ_CHECK(cond, what)                                                                  \
    do {                                                                                        \
        if (!(cond)) {                                                                          \
            std::fprintf(stderr, "FUZZ_CHECK failed at %s:%d: %s\n", __FILE__, __LINE__, what); \
            std::abort();                                                                       \
        }                                                                                       \
    } while (0)

namespace fuzz {

// An anonymous in-memory file that holds `size` bytes of `data`, reachable by
// a path (/proc/self/fd/N) so the reader opens it as it opens any file. No
// disk is touched and nothing is left behind after a crash.
class MemFile {
public:
    MemFile(const std::uint8_t* data, std::size_t size);
    ~MemFile();
    MemFile(const MemFile&) = delete;
    MemFile& operator=(const MemFile&) = delete;

    bool ok() const { return m_fd >= 0; }
    const std::u16string& path() const { return m_path; }
    // The bytes the file holds now.
    std::string Bytes() const;

private:
    int m_fd = -1;
    std::u16string m_path;
};

// Returns the part of `rest` before the first `sep` and leaves in `rest` what
// follows it. Without a separator all of `rest` is returned and it becomes empty.
std::string_view TakeUntil(std::string_view& rest, char sep);

// Maps bytes onto a small alphabet of UTF-16 units, so that random inputs
// share characters and terms and lines repeat: ASCII stays ASCII, the bytes
// from 0x80 up become a handful of CJK characters, full-width and ideographic
// spaces, the characters the tool treats specially, and both surrogate halves.
std::u16string Widen(std::string_view bytes);

// Reinterprets the bytes as UTF-16LE code units (an odd last byte is dropped).
std::u16string AsUtf16(std::string_view bytes);

// Splits a text into lines at U+000A.
std::vector<std::u16string> SplitLines(std::u16string_view text);

}  // namespace fuzz
