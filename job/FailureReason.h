#pragma once
// Why a file could not be written, in the words the user is shown: the job's
// reason followed by the system's cause ("写入文件时出错：磁盘空间不足"), so a
// full disk, a name too long and a missing permission are told apart.
#include <optional>
#include <string>
#include <system_error>

class CStdioFileEx;
struct IoResult;

// The cause of a system error number in the user's words; the system's own
// text `detail` for a number without words of its own (empty when neither).
std::u16string CauseText(int code, const std::u16string& detail = {});
// The same for an error of the standard library's file functions.
std::u16string CauseText(const std::error_code& error);
// `reason` and the cause, "reason：cause", or `reason` alone when no cause is known.
std::u16string WithCause(const std::u16string& reason, const std::u16string& cause);
// The reason of a failed write, open or commit of a rewrite.
std::u16string WriteFailureReason(const IoResult& result);

// Why a file that is UTF-8 text without a mark, read with code page
// `codePage`, was left alone, and how to have it done.
std::u16string Utf8TextReason(int codePage, bool marked);

// Why a file read to its end must not be used, or nothing: reading failed
// (with the system's cause), UTF-8 text was read in another code page, bytes
// had no character in the code page, or (`rewritten`: the file itself is
// to be replaced) a UTF-16 file ends with a byte the rewrite would lose.
// Every job that reads work-list files asks this one question.
std::optional<std::u16string> ReadFailureReason(const CStdioFileEx& in, bool rewritten);

namespace jobtext {
// The causes named after a reason.
inline const std::u16string kCauseNoSpace = u"磁盘空间不足";
inline const std::u16string kCauseQuota = u"超出磁盘配额";
inline const std::u16string kCauseNameTooLong = u"文件名或路径过长";
inline const std::u16string kCauseNoPermission = u"没有权限";
inline const std::u16string kCauseReadOnlyFileSystem = u"文件系统是只读的";
inline const std::u16string kCauseTooManyOpenFiles = u"打开的文件过多";
inline const std::u16string kCauseNotFound = u"文件或文件夹不存在";
inline const std::u16string kCauseNoMemory = u"内存不足";
inline const std::u16string kCauseDiskError = u"磁盘读写错误";
}  // namespace jobtext
