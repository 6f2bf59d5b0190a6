/*
 * Reads a file line by line into one string, each line followed by CR LF, and records what a
 * rewrite depends on: whether it opened, its identity, its encoding, other line ends, and the
 * first reason it must not be rewritten.
 */
#include "vocab/WholeText.h"

#include "dialog/FailureReason.h"

#include "dialog/JobFrame.h"
#include "textfile/StdioFileEx.h"

WholeText ReadWholeText(const std::u16string& path) {
    WholeText result;
    CStdioFileEx in;
    if (!in.Open(path, CStdioFileEx::modeRead)) {
        if (in.NotRegularFile()) {
            // A path that is not a regular file counts as opened, so its failure is reported
            // instead of passed over silently.
            result.opened = true;
            result.failure = jobtext::kReasonNotRegular;
        }
        return result;
    }
    result.opened = true;
    result.identity = in.Identity();
    result.utf16 = in.IsUtf16();
    std::u16string line;
    while (in.ReadString(line)) {
        result.text += line;
        result.text += u"\r\n";
    }
    result.otherLineEnds = in.HadOtherLineEnds();
    if (in.Failed())
        result.failure = jobtext::kReasonRead;
    else if (in.LooksLikeUtf8())  // rewritten from mojibake, its text would be lost for good
        result.failure = Utf8TextReason(in.CodePageRead());
    else if (in.HadInvalidBytes())
        result.failure = jobtext::kReasonInvalidEncoding;
    else if (in.HadOddTrailingByte())
        result.failure = jobtext::kReasonOddByte;
    in.Close();
    return result;
}
