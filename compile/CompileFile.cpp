#include "compile/CompileFile.h"

#include <filesystem>
#include <new>
#include <stdexcept>
#include <system_error>

#include "textfile/Paths.h"
#include "textfile/SafeRewrite.h"
#include "textfile/StdioFileEx.h"

namespace {

std::u16string WithLine(const std::u16string& reason, std::int64_t line) {
    std::u16string text = reason + u"（第 ";
    for (char c : std::to_string(line)) text.push_back(static_cast<char16_t>(c));
    return text + u" 行）";
}

std::u16string WithCause(const std::u16string& reason, const std::u16string& cause) {
    return cause.empty() ? reason : reason + u"：" + cause;
}

bool SameFile(const std::u16string& a, const std::u16string& b) {
    std::error_code ec;
    return std::filesystem::equivalent(ToFsPath(a), ToFsPath(b), ec) && !ec;
}

}  // namespace

std::u16string CompiledPathOf(const std::u16string& path) {
    return path.empty() ? std::u16string() : path.substr(0, path.size() - 1);
}

FileCompiler::FileCompiler(const CharTable& table, CompileOptions options, OutOfRangeList& outOfRange)
    : m_outOfRange(outOfRange), m_codes(table), m_rules(options), m_writer(outOfRange) {}

FileOutcome FileCompiler::CompileFile(const std::u16string& path) {
    CStdioFileEx in;
    if (!in.Open(path, CStdioFileEx::modeRead)) return FileOutcome::skipped();

    m_rules.SetFile(path);

    const std::u16string compiledPath = CompiledPathOf(path);
    if (compiledPath.empty()) return FileOutcome::skipped();
    const std::u16string target = ResolveRewriteTarget(compiledPath);
    if (!IsWritableTarget(target)) return FileOutcome::skipped();
    // A compiled path that leads back to the work-list file (a link) would
    // replace the translator's own file.
    if (SameFile(target, path)) return FileOutcome::failed(u"编译结果将覆盖原文件");
    const std::u16string temp = MakeTempPathBeside(target);
    if (!m_writer.Open(temp)) return FileOutcome::skipped();

    m_outOfRange.SetFile(path);
    const std::size_t reportedBefore = m_outOfRange.chars().size();
    std::u16string line;
    std::int64_t lineNo = 0;
    try {
        while (in.ReadString(line)) {
            m_outOfRange.SetLine(++lineNo);
            CompileLine(line);
            if (m_writer.Failed()) break;
        }
    } catch (const std::runtime_error&) {
        // The pattern engine gave up on a pathological line.
        m_writer.Abandon();
        DiscardTemp(temp);
        return FileOutcome::failed(WithLine(jobtext::kReasonTooComplex, lineNo));
    } catch (const std::bad_alloc&) {
        // A line too long to hold: this file fails, the job goes on.
        m_writer.Abandon();
        DiscardTemp(temp);
        return FileOutcome::failed(WithLine(u"内存不足", lineNo));
    }

    if (in.Failed()) {
        m_writer.Abandon();
        DiscardTemp(temp);
        return FileOutcome::failed(WithCause(jobtext::kReasonRead, in.ErrorText()));
    }
    if (in.HadInvalidBytes()) {
        // Bytes the code page cannot decode would reach the game as
        // substitutes: the file is named after the job with the cause, its
        // earlier compiled file stays, and the substitutes are not reported
        // as characters of the text.
        m_writer.Abandon();
        DiscardTemp(temp);
        m_outOfRange.Truncate(reportedBefore);
        return FileOutcome::failed(jobtext::kReasonInvalidEncoding);
    }
    in.Close();
    if (!m_writer.Finish()) {
        DiscardTemp(temp);
        return FileOutcome::failed(jobtext::kReasonWrite);
    }
    std::u16string error;
    if (!CommitRewrite(temp, target, &error)) return FileOutcome::failed(WithCause(jobtext::kReasonWrite, error));
    return FileOutcome::done();
}

void FileCompiler::CompileLine(std::u16string& line) {
    LineParts parts;
    m_rules.Split(line, parts);
    m_writer.Write(parts.head);
    if (!parts.convert) {
        m_writer.Write(parts.text);
        m_writer.Write(parts.rest);
        return;
    }
    char* out = m_writer.Reserve(MaxConvertedBytes(parts.text.size()) + 1);
    if (parts.oskeltMark) *out++ = '\x01';
    m_writer.Commit(WriteConvertedBytes(out, parts.text, parts.options, m_codes, m_outOfRange));
    m_writer.Write(parts.rest);
}
