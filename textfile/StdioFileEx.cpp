#include "textfile/StdioFileEx.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>

#include "system/Paths.h"
#include "system/Platform.h"
#include "system/Utf.h"
#include "textfile/CodePage.h"
#include "textfile/WalkedFiles.h"

namespace {
constexpr std::size_t kReadChunk = 256 * 1024;

// Substitutes like ICU's own callback, but first notes that the input held
// bytes that are not valid in the code page.
void U_CALLCONV FlagAndSubstitute(const void* context, UConverterToUnicodeArgs* args, const char* codeUnits,
                                  int32_t length, UConverterCallbackReason reason, UErrorCode* err) {
    if (reason <= UCNV_IRREGULAR) *static_cast<bool*>(const_cast<void*>(context)) = true;
    UCNV_TO_U_CALLBACK_SUBSTITUTE(nullptr, args, codeUnits, length, reason, err);
}

// The units of a UTF-16LE line. U+0000 is a character like any other: the
// whole physical line is delivered.
void UnitsOfUtf16Le(const char* raw, std::size_t len, std::u16string& line) {
    const std::size_t units = len / 2;
    line.resize(units);
    const auto* bytes = reinterpret_cast<const unsigned char*>(raw);
    for (std::size_t n = 0; n < units; ++n) line[n] = static_cast<char16_t>(bytes[2 * n] | (bytes[2 * n + 1] << 8));
}

using platform::ErrnoText;
}  // namespace

CStdioFileEx::CStdioFileEx() = default;

bool CStdioFileEx::OpenRegularForReading(const std::filesystem::path& fsPath, bool followLinks, std::u16string* error) {
    std::u16string why;
    m_file = platform::OpenRegularForReading(fsPath, m_identity, m_notRegular, why, followLinks);
    if (!m_file) m_errorCode = errno;
    if (!m_file && error) *error = why;
    return m_file != nullptr;
}

CStdioFileEx::~CStdioFileEx() {
    Close();
    if (m_conv) ucnv_close(m_conv);
}

void CStdioFileEx::SetSystemError(const char* what, int code) { SetError(ErrnoText(what, code), code); }

void CStdioFileEx::SetError(const std::u16string& what, int code) {
    if (!m_failed) {
        m_errorText = what;
        m_errorCode = code;
    }
    m_failed = true;
}

bool CStdioFileEx::Open(const std::u16string& path, std::uint32_t flags, std::u16string* error) {
    Close();
    m_bUtf16 = (flags & typeUtf16) != 0;
    m_nOpenFlags = (flags & ~typeText) | typeBinary;
    m_path = path;
    m_failed = false;
    m_invalidBytes = false;
    m_oddTrailingByte = false;
    m_utf8Mark = false;
    m_notCrLfLines = false;
    m_rawLineEnded = false;
    m_nonAsciiRead = false;
    m_utf8Tally = {};
    m_codePageRead = 0;
    m_notRegular = false;
    m_identity = FileIdentity{};
    m_errorText.clear();
    m_errorCode = 0;
    m_buf.clear();
    m_chunk = kReadChunk;
    m_bufPos = m_bufLen = 0;
    m_eof = false;
    m_filePos = 0;

    const bool writing = (flags & (modeCreate | modeWrite)) != 0;
    const std::filesystem::path fsPath = ToFsPath(path);
    if (path.empty() || path.find(u'\0') != std::u16string::npos) {
        if (error) *error = u"invalid path";
        return false;
    }
    if (writing) {
        std::u16string why;
        m_file = platform::OpenForWriting(fsPath, why);
        if (!m_file) {
            m_errorCode = errno;
            if (error) *error = why;
            return false;
        }
    } else if (!OpenRegularForReading(fsPath, !WasWalked(path), error)) {
        return false;
    }
    if (!writing) {
        // The class buffers itself; the stream's own buffer would only copy twice.
        std::setvbuf(m_file, nullptr, _IONBF, 0);
        // A small file gets a buffer of its own size (a whole chunk would cost
        // more to clear than the file to read); the first fill shows the mark.
        const auto size = static_cast<std::uint64_t>(std::max<std::int64_t>(m_identity.size, 0));
        m_chunk = static_cast<std::size_t>(std::clamp<std::uint64_t>(size + 64, 4096, kReadChunk));
        m_bSkipBom = true;
        FillBuffer();
        m_bUtf16 = m_bufLen >= 2 && static_cast<unsigned char>(m_buf[0]) == 0xFF &&
                   static_cast<unsigned char>(m_buf[1]) == 0xFE;
        // A read error here is the file's, not the opening's: the file is
        // open, and Failed() tells the reader, who names the file.
    } else {
        m_writePos = 0;
    }
    return true;
}

bool CStdioFileEx::FillBuffer() {
    const std::size_t rest = m_bufLen - m_bufPos;
    if (m_buf.size() < m_chunk) m_buf.resize(m_chunk);
    if (rest && m_bufPos) std::memmove(m_buf.data(), m_buf.data() + m_bufPos, rest);
    m_bufPos = 0;
    m_bufLen = rest;
    if (m_eof || m_failed || !m_file) return false;
    const std::size_t n = std::fread(m_buf.data() + rest, 1, m_buf.size() - rest, m_file);
    if (n == 0) {
        if (std::ferror(m_file)) SetSystemError("read", errno);
        m_eof = true;
        return false;
    }
    m_filePos += static_cast<std::int64_t>(n);
    m_bufLen += n;
    return true;
}

bool CStdioFileEx::ReadRawLine(const char*& data, std::size_t& size) {
    const std::size_t unit = m_bUtf16 ? 2 : 1;
    std::vector<char>& raw = m_raw;
    raw.clear();
    bool readSomething = false;
    // A line that lies whole in the buffer is handed out where it lies;
    // only a line that spans two reads is put together in m_raw.
    bool inPlace = true;
    data = nullptr;
    size = 0;
    for (;;) {
        const std::size_t avail = m_bufLen - m_bufPos;
        if (avail < unit) {
            if (!FillBuffer()) {
                // A lone byte at the end of a UTF-16 file is no unit: it is
                // dropped, and noted, as a rewrite would lose it.
                if (m_bufLen > m_bufPos) m_oddTrailingByte = true;
                m_bufPos = m_bufLen;
                m_rawLineEnded = false;
                data = raw.data();
                size = raw.size();
                return readSomething;
            }
            continue;
        }
        const char* start = m_buf.data() + m_bufPos;
        const std::size_t usable = avail - (avail % unit);
        std::size_t found = std::string::npos;
        if (unit == 1) {
            if (const void* q = std::memchr(start, '\n', usable)) found = static_cast<const char*>(q) - start;
        } else {
            std::size_t off = 0;
            while (off < usable) {
                const void* q = std::memchr(start + off, '\n', usable - off);
                if (!q) break;
                const std::size_t i = static_cast<const char*>(q) - start;
                if ((i & 1) == 0 && start[i + 1] == 0) {
                    found = i;
                    break;
                }
                off = i + 1;
            }
        }
        readSomething = true;
        if (found != std::string::npos) {
            m_bufPos += found + unit;
            m_rawLineEnded = true;
            if (inPlace) {
                data = start;
                size = found;
            } else {
                raw.insert(raw.end(), start, start + found);
                data = raw.data();
                size = raw.size();
            }
            return true;
        }
        inPlace = false;
        raw.insert(raw.end(), start, start + usable);
        m_bufPos += usable;
    }
}

UConverter* CStdioFileEx::Converter(int codePage) {
    if (m_conv && m_convCodePage == codePage) return m_conv;
    if (m_conv) ucnv_close(m_conv);
    m_conv = OpenCodePageConverter(codePage);
    m_convCodePage = codePage;
    if (m_conv) {
        UErrorCode status = U_ZERO_ERROR;
        ucnv_setToUCallBack(m_conv, FlagAndSubstitute, &m_invalidBytes, nullptr, nullptr, &status);
        if (codePage != kCodePageUtf8) {
            status = U_ZERO_ERROR;
            ucnv_setSubstChars(m_conv, &m_chReplacement, 1, &status);
        }
    }
    return m_conv;
}

std::int64_t CStdioFileEx::Tell() const {
    if (!m_file) return -1;
    if ((m_nOpenFlags & (modeCreate | modeWrite)) != 0) return m_writePos;
    return m_filePos - static_cast<std::int64_t>(m_bufLen - m_bufPos);
}

bool CStdioFileEx::NextRawLine(int& codePage, const char*& data, std::size_t& size) {
    if (!m_file || m_failed) return false;
    codePage = EffectiveCodePage(m_nCodePage);
    if (Tell() == 0 && !m_bUtf16) {
        while (m_bufLen - m_bufPos < 3 && FillBuffer()) {
        }
        const unsigned char* p = reinterpret_cast<const unsigned char*>(m_buf.data() + m_bufPos);
        const bool utf8Mark = m_bufLen - m_bufPos >= 3 && p[0] == 0xEF && p[1] == 0xBB && p[2] == 0xBF;
        // Skipped only in UTF-8; another code page reads the mark as text.
        if (utf8Mark && codePage == kCodePageUtf8 && m_bSkipBom) m_bufPos += 3;
        m_utf8Mark = utf8Mark && codePage != kCodePageUtf8;
    } else if (m_bSkipBom && Tell() == 0) {
        if (m_bufLen - m_bufPos < 2) FillBuffer();
        m_bufPos += std::min<std::size_t>(2, m_bufLen - m_bufPos);
    }
    return ReadRawLine(data, size);
}

void CStdioFileEx::DecodeAnsiLine(int codePage, const char* raw, std::size_t len, std::u16string& line) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(raw);
    // No early exit: the whole line is looked at in one straight loop,
    // which the compiler turns into wide steps.
    unsigned char high = 0;
    for (std::size_t i = 0; i < len; ++i) high |= bytes[i];
    if (high >= 0x80) NoteNonAsciiLine(codePage, raw, len);
    if (high < 0x80 && IsAsciiCompatible(codePage)) {
        line.resize(len);
        for (std::size_t i = 0; i < len; ++i) line[i] = bytes[i];
    } else if (UConverter* conv = Converter(codePage)) {
        // The result has at most one unit per byte (plus a surrogate pair at
        // most for every four bytes), so len units always suffice... but a
        // single byte may expand to two units in exotic code pages: 2x is safe.
        line.resize(len * 2 + 2);
        ucnv_resetToUnicode(conv);
        UErrorCode status = U_ZERO_ERROR;
        const int32_t n = ucnv_toUChars(conv, line.data(), static_cast<int32_t>(line.size()), raw,
                                        static_cast<int32_t>(len), &status);
        line.resize(U_SUCCESS(status) && n > 0 ? static_cast<std::size_t>(n) : 0);
    } else {
        // No converter for this code page: the decoding fails and gives an empty line.
        m_invalidBytes = m_invalidBytes || len > 0;
        line.clear();
    }
}

bool CStdioFileEx::EndLine(bool endsWithCr) {
    if (!(m_rawLineEnded && endsWithCr)) m_notCrLfLines = true;
    m_bSkipBom = false;
    return endsWithCr;
}

bool CStdioFileEx::ReadString(std::u16string& line) {
    line.clear();
    int codePage = 0;
    const char* raw = nullptr;
    std::size_t len = 0;
    if (!NextRawLine(codePage, raw, len)) return false;

    if (m_bUtf16)
        UnitsOfUtf16Le(raw, len, line);
    else
        DecodeAnsiLine(codePage, raw, len, line);
    if (EndLine(!line.empty() && line.back() == u'\r')) line.pop_back();
    return true;
}

bool CStdioFileEx::ReadUtf8String(std::string& line) {
    line.clear();
    int codePage = 0;
    const char* raw = nullptr;
    std::size_t len = 0;
    if (!NextRawLine(codePage, raw, len)) return false;

    bool asRead = false;
    if (!m_bUtf16 && IsAsciiCompatible(codePage)) {
        const auto* bytes = reinterpret_cast<const unsigned char*>(raw);
        unsigned char high = 0;
        for (std::size_t i = 0; i < len; ++i) high |= bytes[i];
        // What the code page's converter would make of the line, turned into
        // UTF-8 again, is the line itself.
        // (Only other code pages note their non-ASCII lines: DecodeAnsiLine does.)
        asRead = high < 0x80 || (codePage == kCodePageUtf8 && IsValidUtf8(std::string_view(raw, len)));
    }
    if (asRead) {
        line.assign(raw, len);
    } else {
        if (m_bUtf16)
            UnitsOfUtf16Le(raw, len, m_wide);
        else
            DecodeAnsiLine(codePage, raw, len, m_wide);
        AppendUtf8(line, m_wide, Undecodable::Keep);
    }
    // A CR is one byte in UTF-8, and no byte of a longer sequence looks like one.
    if (EndLine(!line.empty() && line.back() == '\r')) line.pop_back();
    return true;
}

void CStdioFileEx::NoteNonAsciiLine(int codePage, const char* raw, std::size_t len) {
    if (codePage == kCodePageUtf8) return;
    m_codePageRead = codePage;
    m_nonAsciiRead = true;
    TallyUtf8(std::string_view(raw, len), m_utf8Tally);
}

bool CStdioFileEx::LooksLikeUtf8() const {
    return m_nonAsciiRead && m_utf8Tally.multiByte > 0 &&
           m_utf8Tally.invalid * kUtf8ToStrayBytes <= m_utf8Tally.multiByte;
}

bool CStdioFileEx::WriteBytes(const char* data, std::size_t size) {
    if (size == 0) return true;
    const std::size_t n = std::fwrite(data, 1, size, m_file);
    if (n != size || std::fflush(m_file) != 0) {
        SetSystemError("write", errno);
        return false;
    }
    m_writePos += static_cast<std::int64_t>(n);
    return true;
}

bool CStdioFileEx::ReadAt(std::int64_t offset, char* data, std::size_t size) {
    if (!m_file || m_failed) return false;
    // The stream has no buffer of its own (set at Open): its position is
    // m_filePos, to which it goes back.
    bool ok = platform::Seek(m_file, offset, SEEK_SET);
    if (!ok) {
        SetSystemError("seek", errno);
        return false;
    }
    const std::size_t n = std::fread(data, 1, size, m_file);
    if (n != size) SetSystemError("read", std::ferror(m_file) ? errno : EIO);
    ok = n == size;
    if (!platform::Seek(m_file, m_filePos, SEEK_SET)) {
        SetSystemError("seek", errno);
        ok = false;
    }
    return ok;
}

bool CStdioFileEx::WriteString(std::u16string_view text) {
    if (!m_file || m_failed) return false;
    const bool utf16 = (m_nOpenFlags & typeUtf16) != 0;
    const std::size_t len = text.size();
    if (utf16) {
        // ANSI output never gets a mark, in any code page: a UTF-8 mark would
        // end up inside the first line of every reader that does not expect it.
        // The mark goes out with the first text, in one write.
        const std::size_t at = m_bWriteBom && m_writePos == 0 ? 2 : 0;
        m_out.resize(at + len * 2);
        if (at) {
            m_out[0] = '\xFF';
            m_out[1] = '\xFE';
        }
        char* out = m_out.data() + at;
        for (std::size_t i = 0; i < len; ++i) {
            out[2 * i] = static_cast<char>(text[i] & 0xFF);
            out[2 * i + 1] = static_cast<char>(text[i] >> 8);
        }
        return WriteBytes(m_out.data(), m_out.size());
    }
    const int codePage = EffectiveCodePage(m_nCodePage);
    bool ascii = IsAsciiCompatible(codePage);
    for (std::size_t i = 0; ascii && i < len; ++i) ascii = text[i] < 0x80;
    if (ascii) {
        m_out.assign(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(len));
        return WriteBytes(m_out.data(), m_out.size());
    }
    UConverter* conv = Converter(codePage);
    if (!conv) {
        SetError(u"no converter for the code page");
        return false;
    }
    ucnv_resetFromUnicode(conv);
    m_out.resize(len * 4 + 4);
    UErrorCode status = U_ZERO_ERROR;
    const int32_t n = ucnv_fromUChars(conv, m_out.data(), static_cast<int32_t>(m_out.size()), text.data(),
                                      static_cast<int32_t>(len), &status);
    if (U_FAILURE(status)) {
        SetError(u"encoding failed");
        return false;
    }
    return WriteBytes(m_out.data(), static_cast<std::size_t>(n));
}

bool CStdioFileEx::WriteUtf8String(std::string_view text) {
    if (!m_file || m_failed) return false;
    const bool utf16 = (m_nOpenFlags & typeUtf16) != 0;
    if (utf16 || EffectiveCodePage(m_nCodePage) != kCodePageUtf8) return WriteString(FromUtf8(text, Undecodable::Keep));
    // UTF-8 output: the text is its own encoding, but for the lone surrogates
    // (ED A0..BF ..) that the UTF-8 converter writes as U+FFFD.
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        const void* q = std::memchr(text.data() + i, '\xED', text.size() - i - 1);
        if (!q) break;
        i = static_cast<std::size_t>(static_cast<const char*>(q) - text.data());
        if ((static_cast<unsigned char>(text[i + 1]) & 0xE0) == 0xA0) {
            const std::string replaced = ToUtf8(FromUtf8(text, Undecodable::Keep));
            return WriteBytes(replaced.data(), replaced.size());
        }
    }
    return WriteBytes(text.data(), text.size());
}

std::int64_t CStdioFileEx::Seek(std::int64_t offset, SeekOrigin origin) {
    m_bSkipBom = true;
    if (!m_file) return -1;
    const std::int64_t target = origin == current ? Tell() + offset : offset;
    const int whence = origin == current ? SEEK_SET : static_cast<int>(origin);
    if (!platform::Seek(m_file, target, whence)) {
        SetSystemError("seek", errno);
        return -1;
    }
    const std::int64_t pos = platform::Tell(m_file);
    m_bufPos = m_bufLen = 0;
    m_eof = false;
    m_filePos = pos;
    m_writePos = pos;
    return pos;
}

bool CStdioFileEx::Sync() {
    if (!m_file) return false;
    if (std::fflush(m_file) != 0) {
        SetSystemError("flush", errno);
        return false;
    }
    if (!platform::SyncToDisk(m_file)) {
        SetSystemError("sync", errno);
        return false;
    }
    return true;
}

bool CStdioFileEx::Close() {
    if (!m_file) return true;
    const bool ok = std::fclose(m_file) == 0;
    m_file = nullptr;
    if (!ok) SetSystemError("close", errno);
    return ok && !m_failed;
}
