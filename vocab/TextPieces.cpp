#include "vocab/TextPieces.h"

#include "job/FailureReason.h"

namespace {
// A piece ends with the first line that takes it to this many units: large
// enough that each call of the replacer and each write carry a good amount,
// small enough to stay in the processor's caches.
constexpr std::size_t kPieceUnits = std::size_t{1} << 15;
}  // namespace

bool TextPieceReader::Open(const std::u16string& path, bool wholeText) {
    m_wholeText = wholeText;
    return m_in.Open(path, CStdioFileEx::modeRead);
}

bool TextPieceReader::Next(std::u16string& piece) {
    piece.clear();
    while ((m_wholeText || piece.size() < kPieceUnits) && m_in.ReadString(m_line)) {
        piece += m_line;
        piece += u"\r\n";
    }
    return !piece.empty();
}

std::optional<std::u16string> TextPieceReader::Failure() const { return ReadFailureReason(m_in, true); }
