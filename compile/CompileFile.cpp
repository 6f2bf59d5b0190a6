#include "compile/CompileFile.h"

#include <new>
#include <optional>

#include "job/FailureReason.h"
#include "system/Paths.h"
#include "textfile/SafeRewrite.h"
#include "textfile/StdioFileEx.h"

namespace {

std::u16string WithLine(const std::u16string& reason, std::int64_t line) {
    std::u16string text = reason + u"（第 ";
    for (char c : std::to_string(line)) text.push_back(static_cast<char16_t>(c));
    return text + u" 行）";
}

}  // namespace

std::u16string CompiledPathOf(const std::u16string& path) {
    return path.empty() ? std::u16string() : path.substr(0, path.size() - 1);
}

FileCompiler::FileCompiler(const CharTable& table, CompileOptions options, OutOfRangeList& outOfRange,
                           JobRewrites* rewrites)
    : m_outOfRange(outOfRange), m_rewrites(rewrites), m_codes(table), m_rules(options), m_writer(outOfRange) {}

FileOutcome FileCompiler::CompileFile(const std::u16string& path) {
    CStdioFileEx in;
    if (!in.Open(path, CStdioFileEx::modeRead))
        return in.NotRegularFile() ? FileOutcome::failed(jobtext::kReasonNotRegular) : FileOutcome::skipped();

    m_rules.SetFile(path);

    const std::u16string compiledPath = CompiledPathOf(path);
    if (compiledPath.empty()) return FileOutcome::skipped();
    // Two work-list files may share a compiled path ("A.lngs", "A.LNGs"):
    // the later one replaces the earlier's compiled file, as it always did.
    if (m_rewrites) m_rewrites->CommitBefore(compiledPath);
    // Whatever stands at the compiled path is replaced: a link there is not
    // written through, so a game file cannot make the compile write elsewhere.
    std::unique_ptr<SafeRewrite> rewrite = m_rewrites ? m_rewrites->NewRewrite() : std::make_unique<SafeRewrite>();
    SafeRewrite& out = *rewrite;
    const IoResult opened = out.Open(compiledPath, LinkPolicy::Replace);
    if (!opened) return FileOutcome::skipped();
    // A compiled path that is the work-list file itself (a hard link) would
    // replace the translator's own file. (A symbolic link there has an inode
    // of its own, so it never matches: it is replaced, not written through.)
    const FileIdentity& there = out.ExpectedTarget();
    if (there.valid && there.device == in.Identity().device && there.inode == in.Identity().inode)
        return FileOutcome::failed(u"编译结果将覆盖原文件");
    if (!m_writer.Open(out.TempPath())) return FileOutcome::skipped();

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
    } catch (const std::bad_alloc&) {
        // A line too long to hold: this file fails, the job goes on.
        m_writer.Abandon();
        return FileOutcome::failed(WithLine(u"内存不足", lineNo));
    }

    if (const std::optional<std::u16string> failure = ReadFailureReason(in, false)) {
        // Its earlier compiled file stays. What it read is not reported as
        // characters of the text: UTF-8 read in another code page would be
        // mojibake, bytes the code page cannot decode substitutes.
        m_writer.Abandon();
        m_outOfRange.Truncate(reportedBefore);
        return FileOutcome::failed(*failure);
    }
    in.Close();
    if (!m_writer.Finish()) {
        const int code = m_writer.ErrorCode();
        // A full disk: what waits in the batch is committed (the old compiled
        // files' space comes free) and this file is compiled once more.
        if (m_rewrites && m_rewrites->MakeRoom(code)) {
            out.Discard();
            m_outOfRange.Truncate(reportedBefore);
            return CompileFile(path);
        }
        return FileOutcome::failed(WithCause(jobtext::kReasonWrite, CauseText(code)));
    }
    if (m_rewrites) {
        // Done unless its commit fails; that is told by the job's late failures.
        return m_rewrites->Add(std::move(rewrite), path);
    }
    if (const IoResult committed = out.Commit(); !committed) return FileOutcome::failed(WriteFailureReason(committed));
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
