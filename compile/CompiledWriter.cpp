#include "compile/CompiledWriter.h"

#include <cstdio>

#ifndef _WIN32
#include <unistd.h>
#endif

#include "textfile/Paths.h"

namespace {
constexpr std::size_t kBufferSize = 1 << 16;
}

CompiledWriter::CompiledWriter(OutOfRangeList& outOfRange) : m_outOfRange(outOfRange), m_buf(kBufferSize) {}

CompiledWriter::~CompiledWriter() { Abandon(); }

bool CompiledWriter::Open(const std::u16string& path) {
    Abandon();
    m_failed = false;
    m_len = 0;
    // Binary: the line ends are written as CR LF here, on every platform.
#ifdef _WIN32
    m_file = ::_wfopen(ToFsPath(path).c_str(), L"wb");
#else
    m_file = std::fopen(ToFsPath(path).c_str(), "wb");
#endif
    // Our own buffer is the only one: the stream's would copy every byte again.
    if (m_file) std::setvbuf(m_file, nullptr, _IONBF, 0);
    return m_file != nullptr;
}

void CompiledWriter::Write(std::u16string_view piece) {
    // Room for the worst case of the piece (two bytes per line feed) is made
    // once, so the loop itself does not check the buffer.
    if (m_len + 2 * piece.size() > m_buf.size()) {
        Flush();
        if (2 * piece.size() > m_buf.size()) m_buf.resize(2 * piece.size());
    }
    char* out = m_buf.data() + m_len;
    for (char16_t c : piece) {
        if (c < 0x100 && c != u'\n' && c != 0) {
            *out++ = static_cast<char>(c);
        } else if (c == u'\n') {
            *out++ = '\r';
            *out++ = '\n';
        } else if (c > 0xFF) {
            m_outOfRange.Add(c);
            *out++ = '?';
        }
        // U+0000 is left out; the rest of the piece still follows.
    }
    m_len = static_cast<std::size_t>(out - m_buf.data());
}

void CompiledWriter::Flush() {
    if (!m_file || m_len == 0) return;
    if (std::fwrite(m_buf.data(), 1, m_len, m_file) != m_len) m_failed = true;
    m_len = 0;
}

bool CompiledWriter::Finish() {
    if (!m_file) return false;
    Flush();
    if (std::fflush(m_file) != 0) m_failed = true;
#ifndef _WIN32
    if (!m_failed && ::fsync(::fileno(m_file)) != 0) m_failed = true;
#endif
    if (std::fclose(m_file) != 0) m_failed = true;
    m_file = nullptr;
    return !m_failed;
}

void CompiledWriter::Abandon() {
    if (m_file) std::fclose(m_file);
    m_file = nullptr;
    m_len = 0;
}
