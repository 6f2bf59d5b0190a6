#pragma once
// The text file class: reads ANSI and UTF-16LE text files line by line (the
// encoding decided by the byte-order mark FF FE) and writes either encoding.
// Lines come without their line end; writers add "\r\n" themselves. A line
// holds every unit of the physical line, U+0000 included. Only regular files
// are opened for reading.
//
// Failures after a successful Open are not thrown: ReadString returns false
// and Failed() tells an error from the end of the file; WriteString returns
// false. The first error is kept in ErrorText().
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <filesystem>

#include "system/FileIdentity.h"
#include "system/Utf.h"

struct UConverter;

class CStdioFileEx {
public:
    // Open flags (the values the system's files were always opened with).
    static constexpr std::uint32_t modeRead = 0x0000;
    static constexpr std::uint32_t modeWrite = 0x0001;
    static constexpr std::uint32_t modeCreate = 0x1000;
    static constexpr std::uint32_t typeText = 0x4000;
    static constexpr std::uint32_t typeBinary = 0x8000;
    static constexpr std::uint32_t typeUtf16 = 0x200000;

    enum SeekOrigin { begin = SEEK_SET, current = SEEK_CUR, end = SEEK_END };

    CStdioFileEx();
    ~CStdioFileEx();
    CStdioFileEx(const CStdioFileEx&) = delete;
    CStdioFileEx& operator=(const CStdioFileEx&) = delete;

    // Returns false when the file cannot be opened (missing, a folder, no
    // access); `error`, when given, receives the cause.
    bool Open(const std::u16string& path, std::uint32_t flags, std::u16string* error = nullptr);
    // The next line without its line end (LF, and one CR before it). False at
    // the end of the file, or on a read error (then Failed() is true).
    bool ReadString(std::u16string& line);
    // The same line as ReadString, as UTF-8 with lone surrogates kept
    // (Undecodable::Keep), so that it decodes back to exactly what ReadString
    // gives. A line that is ASCII, or UTF-8 read as UTF-8, is taken as its
    // bytes, without a way through UTF-16: half the memory and time for
    // readers that hold many lines.
    bool ReadUtf8String(std::string& line);
    // Writes the text in the output encoding fixed at Open; adds no line end.
    bool WriteString(std::u16string_view text);
    // Writes text held as ReadUtf8String gives it: the same bytes as
    // WriteString of its UTF-16 form. UTF-8 output takes the bytes as they
    // are (a lone surrogate becoming U+FFFD).
    bool WriteUtf8String(std::string_view text);
    // Writes bytes as they are (a part of another file copied unchanged). A
    // UTF-16 writer adds its mark only when nothing was written before.
    bool WriteRaw(const char* data, std::size_t size) { return m_file && !m_failed && WriteBytes(data, size); }
    // Reading: the offset in the file of the next line's first byte.
    std::int64_t ReadOffset() const { return Tell(); }
    // Reading: `size` bytes from `offset`, read again without moving on from
    // where the lines have got to. False, with the error kept, when fewer
    // could be read.
    bool ReadAt(std::int64_t offset, char* data, std::size_t size);
    std::int64_t Seek(std::int64_t offset, SeekOrigin origin);
    // Flushes the written bytes to the disk (fsync). False on failure.
    bool Sync();
    // Closes the file; false when closing reported an error.
    bool Close();

    bool IsOpen() const { return m_file != nullptr; }
    bool Failed() const { return m_failed; }
    const std::u16string& ErrorText() const { return m_errorText; }
    // The system's error number of that first error (or of a failed Open); 0 when unknown.
    int ErrorCode() const { return m_errorCode; }
    // An ANSI line held bytes that are not valid in the code page (they were
    // decoded as U+FFFD). Rewriting such a file would destroy its text.
    bool HadInvalidBytes() const { return m_invalidBytes; }
    // The file was read as ANSI text in a code page other than UTF-8, yet
    // it is UTF-8 text without a mark, read with the wrong code page:
    // rewriting it from what was read would turn its text into mojibake for
    // good. Told by its non-ASCII bytes: UTF-8 characters of two to four
    // bytes at least kUtf8ToStrayBytes times as many as the bytes that fit no
    // UTF-8 sequence, so one stray byte (a cut character, a byte of another
    // code page pasted in) does not hide the rest. Text that really is in a
    // double-byte code page is seldom valid UTF-8 beyond a character or two:
    // of GBK's characters about one in seven happens to be a UTF-8 sequence,
    // and most of the others leave a stray byte or two each.
    bool LooksLikeUtf8() const;
    static constexpr std::size_t kUtf8ToStrayBytes = 4;
    // The file was read as ANSI text in a code page other than UTF-8 and
    // begins with the UTF-8 mark EF BB BF (which such a read takes as text).
    bool BeganWithUtf8Mark() const { return m_utf8Mark; }
    // The code page the last ANSI line with non-ASCII bytes was read with.
    int CodePageRead() const { return m_codePageRead; }
    // A UTF-16 file ended with an odd byte, which no line can hold.
    bool HadOddTrailingByte() const { return m_oddTrailingByte; }
    // A line read so far ended otherwise than with CR LF (a bare LF, or the
    // last line without a line end): a writer that ends every line with
    // "\r\n" changes the file's line ends.
    bool HadOtherLineEnds() const { return m_notCrLfLines; }
    // The file is read as UTF-16LE (it began with FF FE).
    bool IsUtf16() const { return m_bUtf16; }
    // Open for reading failed because the path is no regular file (a folder,
    // FIFO, device or socket, or a link to one): it is never read.
    bool NotRegularFile() const { return m_notRegular; }
    // The file read, as it was when it was opened; a rewrite checks that it is
    // still the same before it replaces it.
    const FileIdentity& Identity() const { return m_identity; }

    // Fields, with their initial values.
    bool m_bUtf16 = false;
    std::uint32_t m_nOpenFlags = 0;
    std::int32_t m_nCodePage = -1;
    char m_chReplacement = '#';
    bool m_bWriteBom = true;
    bool m_bSkipBom = true;

private:
    bool OpenRegularForReading(const std::filesystem::path& fsPath, bool followLinks, std::u16string* error);
    // The next line's bytes without the line feed, valid until the next read.
    bool ReadRawLine(const char*& data, std::size_t& size);
    // The next line's bytes after the byte-order mark where the file starts
    // with one, and the code page to read them in; false at the end of the
    // file or on an error.
    bool NextRawLine(int& codePage, const char*& data, std::size_t& size);
    // An ANSI line decoded into `line` (replacing what it held).
    void DecodeAnsiLine(int codePage, const char* raw, std::size_t len, std::u16string& line);
    // Notes how the line just read ended; true when it ended with CR, which
    // the caller drops.
    bool EndLine(bool endsWithCr);
    bool FillBuffer();
    bool WriteBytes(const char* data, std::size_t size);
    // Notes, for LooksLikeUtf8(), an ANSI line that is not all ASCII.
    void NoteNonAsciiLine(int codePage, const char* raw, std::size_t len);
    UConverter* Converter(int codePage);
    std::int64_t Tell() const;
    void SetError(const std::u16string& what, int code = 0);
    void SetSystemError(const char* what, int code);  // `code` read from errno at once

    std::FILE* m_file = nullptr;
    std::u16string m_path;
    // Read buffer: lines of any length are assembled from it.
    std::vector<char> m_buf;
    std::size_t m_chunk = 0;  // how much one read asks for
    std::size_t m_bufPos = 0;
    std::size_t m_bufLen = 0;
    bool m_eof = false;
    std::int64_t m_filePos = 0;   // offset of the stream, after the buffered bytes
    std::int64_t m_writePos = 0;  // offset of the next written byte
    std::vector<char> m_raw;      // a raw line that spans two reads of the buffer
    std::vector<char> m_out;      // encoded output
    std::u16string m_wide;        // a line on its way between bytes and UTF-8
    UConverter* m_conv = nullptr;
    int m_convCodePage = 0;
    bool m_failed = false;
    bool m_invalidBytes = false;
    bool m_oddTrailingByte = false;
    bool m_utf8Mark = false;
    bool m_rawLineEnded = false;  // the last raw line ended with LF
    bool m_notCrLfLines = false;
    bool m_nonAsciiRead = false;  // non-ASCII bytes read in a code page other than UTF-8
    Utf8Tally m_utf8Tally;        // ... how much of them is UTF-8
    int m_codePageRead = 0;
    bool m_notRegular = false;
    FileIdentity m_identity;
    std::u16string m_errorText;
    int m_errorCode = 0;
};
