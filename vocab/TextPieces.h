#pragma once
// A work-list file read as the replacement rewrites it, every line followed
// by "\r\n", a few whole lines at a time. The replacement and its preview
// read files this one way, so the preview counts exactly what the
// replacement would replace; and as no replacement reaches across a line end
// (TermReplacer::KeepsLines), a file of any size is replaced piece by piece
// in a few buffers of bounded size. A replacer whose terms hold a line end
// gets the whole text as one piece.
#include <cstdint>
#include <optional>
#include <string>

#include "system/FileIdentity.h"
#include "textfile/StdioFileEx.h"

class TextPieceReader {
public:
    // False when the file cannot be opened: it is skipped, or fails when
    // NotRegularFile().
    bool Open(const std::u16string& path, bool wholeText);
    bool NotRegularFile() const { return m_in.NotRegularFile(); }

    // The next whole lines, each followed by "\r\n", into `piece`. False at
    // the end of the file, or when reading failed (Failure() tells).
    bool Next(std::u16string& piece);

    // Read to its end: why the file must not be rewritten, or nothing.
    std::optional<std::u16string> Failure() const;

    // The replacement writes UTF-16LE behind its mark and ends every line with
    // CR LF: while the file is such and every line read so far ended so, the
    // bytes it writes for what was read are the file's own wherever the text
    // comes out the same.
    bool SameBytesSoFar() const { return m_in.IsUtf16() && !m_in.HadOtherLineEnds(); }

    bool Utf16() const { return m_in.IsUtf16(); }
    bool OtherLineEnds() const { return m_in.HadOtherLineEnds(); }
    const FileIdentity& Identity() const { return m_in.Identity(); }
    // The file itself: where a piece begins (ReadOffset), its bytes again (ReadAt).
    CStdioFileEx& File() { return m_in; }

private:
    CStdioFileEx m_in;
    std::u16string m_line;
    bool m_wholeText = false;
};

// A piece and its replacement: buffers a job keeps from file to file.
struct PieceBuffers {
    std::u16string piece;
    std::u16string replaced;
};
