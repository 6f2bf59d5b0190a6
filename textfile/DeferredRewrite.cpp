/*
 * Turns a prepared SafeRewrite into its temporary file only when asked. Start creates the file,
 * opens it for UTF-16 text and copies the source's unchanged leading bytes into it raw. Write then
 * appends text as it comes, and Finish writes an empty text and closes the file. Start must come
 * before Write and Finish.
 */
#include "textfile/DeferredRewrite.h"

#include <algorithm>
#include <vector>

namespace {
constexpr std::size_t kCopyChunk = std::size_t{1} << 16;
}  // namespace

IoResult DeferredRewrite::Start(std::int64_t sameBytes) {
    // Set first, so Started is true even when creating the file fails.
    m_started = true;
    if (IoResult created = m_rewrite.CreateTemporary(); !created) return created;
    std::u16string why;
    if (!m_out.Open(m_rewrite.TempPath(), CStdioFileEx::modeCreate | CStdioFileEx::modeWrite | CStdioFileEx::typeUtf16,
                    &why))
        return IoResult::Fail(IoError::Create, why, m_out.ErrorCode());
    // The buffer holds at most 64 KiB: for 100000 same bytes the loop copies 65536 and then 34464.
    std::vector<char> chunk(static_cast<std::size_t>(std::min<std::int64_t>(sameBytes, kCopyChunk)));
    for (std::int64_t at = 0; at < sameBytes;) {
        const auto n = static_cast<std::size_t>(std::min<std::int64_t>(sameBytes - at, kCopyChunk));
        if (!m_source.ReadAt(at, chunk.data(), n))
            return IoResult::Fail(IoError::Write, m_source.ErrorText(), m_source.ErrorCode());
        if (!m_out.WriteRaw(chunk.data(), n)) return WriteFailure();
        at += static_cast<std::int64_t>(n);
    }
    return IoResult::Ok();
}

IoResult DeferredRewrite::Write(std::u16string_view text) {
    if (!m_out.WriteString(text)) return WriteFailure();
    return IoResult::Ok();
}

IoResult DeferredRewrite::Finish() {
    // A text with no line still gets its mark (the first write adds it otherwise).
    if (!m_out.WriteString(std::u16string_view()) || !m_out.Close()) return WriteFailure();
    return IoResult::Ok();
}
