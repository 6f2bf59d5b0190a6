#include "glyph/CharListAppend.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>

#include "job/JobJournal.h"
#include "glyph/GlyphCount.h"
#include "system/Paths.h"
#include "system/Platform.h"
#include "system/Utf.h"
#include "textfile/CodePage.h"
#include "textfile/WholeFileRewrite.h"

namespace {

constexpr unsigned kMaxBackups = 100000;

bool ReadBytes(const std::u16string& path, std::string& bytes) {
    std::ifstream in(ToFsPath(path), std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// Writes `bytes` to a fresh temporary file beside `target` and renames it
// over the target: the target holds either its old content or all of the new.
// The list's old version is kept in the undo journal (`keep`).
bool RewriteWhole(const std::u16string& target, const std::string& bytes, LinkPolicy links, std::u16string* error,
                  bool keep = false) {
    const IoResult written =
        keep ? RewriteWithBytes(target, bytes, links,
                                [](SafeRewrite& rewrite) { return CommitKept(rewrite, JobKind::GlyphAppend); })
             : RewriteWithBytes(target, bytes, links);
    if (written) return true;
    if (written.error == IoError::NotWritable)
        *error = u"文件为只读或无法写入";
    else if (written.error == IoError::Create)
        *error = u"无法创建临时文件";
    else if (written.error == IoError::Write)
        *error = u"写入文件时出错";
    else
        *error = written.detail;
    return false;
}

// The backup goes to a name where nothing stands yet, created exclusively
// (a file or link that appears there is never written through nor replaced):
// every earlier backup, the one of the original list first, is kept.
bool WriteNumberedBackup(const std::u16string& listPath, const std::string& bytes, std::u16string* backupPath,
                         std::u16string* error) {
    for (unsigned n = 0; n < kMaxBackups; ++n) {
        const std::u16string candidate = BackupPathNumbered(listPath, n);
        const std::filesystem::path fsPath = ToFsPath(candidate);
        const int fd = platform::CreateExclusive(fsPath);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            *error = platform::ErrnoText("open", errno);
            return false;
        }
        platform::CloseDescriptor(fd);
        // The name is ours now; the content goes in through the safe rewrite,
        // which replaces only the empty file just made.
        const FileIdentity reserved = platform::IdentityAt(fsPath, false);
        SafeRewrite rewrite;
        IoResult done = rewrite.Open(candidate, LinkPolicy::Replace, &reserved);
        if (done) {
            std::u16string openError;
            std::FILE* f = platform::OpenForWriting(ToFsPath(rewrite.TempPath()), openError);
            bool written = f && std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size() && std::fflush(f) == 0;
            if (f) written = (std::fclose(f) == 0) && written;
            done = written ? rewrite.Commit() : IoResult::Fail(IoError::Write, u"写入文件时出错");
        }
        if (!done) {
            std::error_code ec;
            std::filesystem::remove(fsPath, ec);
            *error = done.detail.empty() ? u"无法创建备份文件" : done.detail;
            return false;
        }
        *backupPath = candidate;
        return true;
    }
    *error = u"备份文件过多";
    return false;
}

struct ConverterCloser {
    void operator()(UConverter* c) const { ucnv_close(c); }
};

// The bytes of `text` in the code page; false when a character has no form there.
bool EncodeAnsi(UConverter* conv, std::u16string_view text, std::string& out) {
    UErrorCode status = U_ZERO_ERROR;
    ucnv_resetFromUnicode(conv);
    char buf[64];
    const int32_t n = ucnv_fromUChars(conv, buf, sizeof buf, reinterpret_cast<const UChar*>(text.data()),
                                      static_cast<int32_t>(text.size()), &status);
    if (U_FAILURE(status) || status == U_STRING_NOT_TERMINATED_WARNING) return false;
    out.assign(buf, static_cast<std::size_t>(n));
    return true;
}

void AppendUtf16Le(std::string& out, std::u16string_view text) {
    for (char16_t c : text) {
        out.push_back(static_cast<char>(c & 0xFF));
        out.push_back(static_cast<char>(c >> 8));
    }
}

bool IsSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDFFF; }

}  // namespace

std::u16string BackupPathNumbered(const std::u16string& listPath, unsigned n) {
    if (n == 0) return listPath + u".bak";
    const std::string number = std::to_string(n);
    return listPath + u".bak." + std::u16string(number.begin(), number.end());
}

std::u16string NextBackupPath(const std::u16string& listPath) {
    for (unsigned n = 0; n < kMaxBackups; ++n) {
        const std::u16string candidate = BackupPathNumbered(listPath, n);
        std::error_code ec;
        if (!std::filesystem::exists(std::filesystem::symlink_status(ToFsPath(candidate), ec))) return candidate;
    }
    return BackupPathNumbered(listPath, kMaxBackups);
}

std::u16string CharListLine(char16_t ch, bool withGlyph) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%04X", static_cast<unsigned>(ch));
    std::u16string line(hex, hex + std::char_traits<char>::length(hex));
    // Control characters and lone surrogate halves have no glyph to show.
    if (withGlyph && ch > 0x20 && ch != 0x7F && !IsSurrogate(ch)) {
        line.push_back(u' ');
        line.push_back(ch);
    }
    return line;
}

std::u16string CharsToList(std::u16string_view missing, const CharTable& table) {
    std::u16string chars;
    for (char16_t ch : missing) {
        // An alias is listed as the character whose glyph draws it.
        const char16_t listed = DrawnAs(ch);
        if (table.Contains(listed) || chars.find(listed) != std::u16string::npos) continue;
        chars.push_back(listed);
    }
    return chars;
}

CharListAppendResult AppendToCharacterList(const std::u16string& listPath, std::u16string_view missing,
                                           std::size_t limit) {
    CharListAppendResult result;
    std::string before;
    CharTable table;
    if (!ReadBytes(listPath, before) || !LoadCharacterListFile(listPath, table)) {
        result.error = u"无法读取字符表";
        return result;
    }

    std::u16string wanted = CharsToList(missing, table);
    if (limit != 0 && wanted.size() > limit) wanted.resize(limit);
    const std::vector<unsigned> slots =
        table.unnamed() > 0 ? std::vector<unsigned>{}
                            : NextFreeSlots(static_cast<unsigned>(table.slotChars().size()), wanted.size());
    result.added = wanted.substr(0, slots.size());
    result.notFitting = wanted.substr(slots.size());
    if (result.added.empty()) {
        result.ok = true;
        return result;
    }

    const bool utf16 = before.size() >= 2 && before[0] == '\xFF' && before[1] == '\xFE';
    std::unique_ptr<UConverter, ConverterCloser> conv;
    if (!utf16) {
        conv.reset(OpenCodePageConverter(EffectiveCodePage(-1)));
        if (!conv) {
            result.error = u"当前代码页无法使用";
            return result;
        }
        UErrorCode status = U_ZERO_ERROR;
        ucnv_setFromUCallBack(conv.get(), UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    }
    auto encode = [&](std::u16string_view text, std::string& out) {
        if (utf16) {
            out.clear();
            AppendUtf16Le(out, text);
            return true;
        }
        return EncodeAnsi(conv.get(), text, out);
    };

    // The list's own line end: CR LF unless its lines end with a bare LF.
    const std::string crlf = utf16 ? std::string("\r\0\n\0", 4) : std::string("\r\n");
    const std::string lf = utf16 ? std::string("\n\0", 2) : std::string("\n");
    const bool bareLf = before.find(lf) != std::string::npos && before.find(crlf) == std::string::npos;
    const std::u16string lineEnd = bareLf ? u"\n" : u"\r\n";

    std::string after = before;
    std::string piece;
    // A last line without its line end would otherwise run into the first new one.
    const bool endsWithLf = before.size() >= lf.size() && before.compare(before.size() - lf.size(), lf.size(), lf) == 0;
    const std::size_t bomSize = utf16 ? 2 : 0;
    if (before.size() > bomSize && !endsWithLf) {
        encode(lineEnd, piece);
        after += piece;
    }
    for (char16_t ch : result.added) {
        // A glyph the code page cannot hold is left off its line; the number alone lists it.
        if (!encode(CharListLine(ch, true) + lineEnd, piece)) encode(CharListLine(ch, false) + lineEnd, piece);
        after += piece;
    }

    std::u16string error;
    if (!WriteNumberedBackup(listPath, before, &result.backupPath, &error)) {
        result.error = u"无法写入备份文件：" + error;
        result.added.clear();
        return result;
    }
    // Another program may have written the list meanwhile: its change is not overwritten.
    std::string now;
    if (!ReadBytes(listPath, now) || now != before) {
        result.error = u"字符表在读取后已被修改，未写入";
        result.added.clear();
        return result;
    }
    if (!RewriteWhole(listPath, after, LinkPolicy::Follow, &error, true)) {
        result.error = u"写入字符表时出错：" + error;
        result.added.clear();
        return result;
    }
    result.ok = true;
    return result;
}
