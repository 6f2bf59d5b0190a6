#include "job/FailureReason.h"

#include <cerrno>

#include "job/JobFrame.h"
#include "system/Utf.h"
#include "textfile/SafeRewrite.h"
#include "textfile/StdioFileEx.h"

std::u16string CauseText(int code, const std::u16string& detail) {
    switch (code) {
        case ENOSPC:
            return jobtext::kCauseNoSpace;
#ifdef EDQUOT
        case EDQUOT:
            return jobtext::kCauseQuota;
#endif
        case ENAMETOOLONG:
            return jobtext::kCauseNameTooLong;
        case EACCES:
        case EPERM:
            return jobtext::kCauseNoPermission;
        case EROFS:
            return jobtext::kCauseReadOnlyFileSystem;
        case EMFILE:
        case ENFILE:
            return jobtext::kCauseTooManyOpenFiles;
        case ENOENT:
            return jobtext::kCauseNotFound;
        case ENOMEM:
            return jobtext::kCauseNoMemory;
        case EIO:
            return jobtext::kCauseDiskError;
        default:
            return detail;
    }
}

std::u16string CauseText(const std::error_code& error) {
    // The system's own numbers (Windows) are compared as the C library's.
    const std::error_condition condition = error.default_error_condition();
    const int code = condition.category() == std::generic_category() ? condition.value() : 0;
    return CauseText(code, FromUtf8(error.message()));
}

std::u16string WithCause(const std::u16string& reason, const std::u16string& cause) {
    return cause.empty() ? reason : reason + u"：" + cause;
}

std::u16string WriteFailureReason(const IoResult& result) {
    if (result.error == IoError::Changed) return jobtext::kReasonChanged;
    return WithCause(jobtext::kReasonWrite, CauseText(result.code, result.detail));
}

std::u16string Utf8TextReason(int codePage, bool marked) {
    const std::u16string page = FromUtf8(std::to_string(codePage));
    // The mark says what the file is.
    if (marked)
        return u"文件以 UTF-8 字节顺序标记开头，按代码页 " + page +
               u" 读取会损坏其中的文字，已保持原样；请以代码页 65001 处理（--codepage 65001），或将它另存为 UTF-16";
    // A short text in a double-byte code page can pass for UTF-8 (one GBK
    // character in six does): the advice holds only if the file is UTF-8.
    return u"文件看来是不带字节顺序标记的 UTF-8 文本，按代码页 " + page +
           u" 读取会损坏其中的文字，已保持原样；若它确是 UTF-8，请以代码页 65001 处理（--codepage 65001），"
           u"或将它另存为 UTF-16";
}

std::optional<std::u16string> ReadFailureReason(const CStdioFileEx& in, bool rewritten) {
    if (in.Failed()) return WithCause(jobtext::kReasonRead, CauseText(in.ErrorCode(), in.ErrorText()));
    // UTF-8 text read as another code page is mojibake: compiled, it would
    // reach the game so; rewritten, its text would be lost for good.
    if (in.LooksLikeUtf8()) return Utf8TextReason(in.CodePageRead(), in.BeganWithUtf8Mark());
    if (in.HadInvalidBytes()) return jobtext::kReasonInvalidEncoding;
    if (rewritten && in.HadOddTrailingByte()) return jobtext::kReasonOddByte;
    return std::nullopt;
}
