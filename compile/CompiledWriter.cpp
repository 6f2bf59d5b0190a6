#include "compile/CompiledWriter.h"

#include <cerrno>
#include <cstdio>

#include "system/Paths.h"
#include "system/Platform.h"

namespace {
constexpr std::size_t kBufferSize = 1 << 16;
}

CompiledWriter::CompiledWriter(OutOfRangeList& outOfRange) : m_outOfRange(outOfRange), m_buf(kBufferSize) {}

CompiledWriter::~CompiledWriter() { Abandon(); }

bool CompiledWriter::Open(const std::u16string& path) {
    Abandon();
    m_failed = false;
    m_errorCode = 0;
    m_len = 0;
    // Binary: the line ends are written as CR LF here, on every platform.
    std::u16string error;
    m_file = platform::OpenForWriting(ToFsPath(path), error);
    if (!m_file) m_errorCode = errno;
    // Our own buffer is the only one: the stream's would copy every byte again.
    if (m_file) std::setvbuf(m_file, nullptr, _IONBF, 0);
    return m_file != nullptr;
}

char* CompiledWriter::Reserve(std::size_t maxBytes) {
    if (m_len + maxBytes > m_buf.size()) {
        Flush();
        if (maxBytes > m_buf.size()) m_buf.resize(maxBytes);
    }
    return m_buf.data() + m_len;
}

void CompiledWriter::Write(std::u16string_view piece) {
    // Room for the worst case of the piece (two bytes per line feed) is made
    // once, so the loop itself does not check the buffer.
    char* out = Reserve(2 * piece.size());
    for (char16_t c : piece) out = PutCompiledChar(out, c, m_outOfRange);
    Commit(out);
}

void CompiledWriter::Flush() {
    if (!m_file || m_len == 0) return;
    if (std::fwrite(m_buf.data(), 1, m_len, m_file) != m_len) Fail(errno);
    m_len = 0;
}

bool CompiledWriter::Finish() {
    if (!m_file) return false;
    Flush();
    if (std::fflush(m_file) != 0) Fail(errno);
    if (std::fclose(m_file) != 0) Fail(errno);
    m_file = nullptr;
    return !m_failed;
}

void CompiledWriter::Fail(int code) {
    if (!m_failed) m_errorCode = code;
    m_failed = true;
}

void CompiledWriter::Abandon() {
    if (m_file) std::fclose(m_file);
    m_file = nullptr;
    m_len = 0;
}
