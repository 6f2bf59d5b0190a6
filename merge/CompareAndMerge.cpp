#include "merge/CompareAndMerge.h"

#include <algorithm>
#include <filesystem>
#include <new>
#include <system_error>
#include <vector>

#include "job/JobJournal.h"
#include "merge/LineKey.h"
#include "system/Paths.h"
#include "system/Platform.h"
#include "textfile/CodePage.h"
#include "textfile/SafeRewrite.h"
#include "textfile/StdioFileEx.h"

namespace fs = std::filesystem;

namespace {

struct FailureBox {
    const char16_t* text;
    const char16_t* title;
    MsgIcon icon;
};

FailureBox BoxFor(MergeOutcome outcome) {
    switch (outcome) {
        case MergeOutcome::SourceUnreadable:
            return {u"无法读取原文！", u"错误", MsgIcon::Error};
        case MergeOutcome::TranslationUnreadable:
            return {u"无法读取译文！", u"错误", MsgIcon::Error};
        case MergeOutcome::CountsDiffer:
            return {u"原文的有效行数与译文不同，合并无法完成。", u"警告", MsgIcon::Warning};
        case MergeOutcome::DifferenceUnreadable:
            return {u"无法读取差异文件！", u"错误", MsgIcon::Error};
        case MergeOutcome::MergedIsInput:
            return {mergetext::kMergedIsInput.c_str(), u"错误", MsgIcon::Error};
        case MergeOutcome::OutOfMemory:
            return {mergetext::kOutOfMemory.c_str(), u"错误", MsgIcon::Error};
        case MergeOutcome::CannotCreate:
        case MergeOutcome::Done:
            break;
    }
    return {u"无法创建合并文本！", u"错误", MsgIcon::Error};
}

// `detail` (why the merged file could not be made) goes behind the box's
// text, never in place of it.
MergeOutcome Fail(JobContext& context, MergeOutcome outcome, const std::u16string& detail = {}) {
    const FailureBox box = BoxFor(outcome);
    context.ShowMessageBox(box.text, box.title, MsgButtons::Ok, box.icon, detail);
    context.SetStatusText(u"合并失败！");
    return outcome;
}

// A path that names a folder (an empty merged name gives one ending with the
// separator) cannot become the merged file.
bool NamesFolder(const std::u16string& path) {
    if (IsPathSeparator(path.back())) return true;
    std::error_code ec;
    return std::filesystem::is_directory(ToFsPath(path), ec);
}

// Lines are written in batches rather than one by one: the conversion and
// the write call cost more than the line itself.
class BatchedWriter {
public:
    explicit BatchedWriter(CStdioFileEx& file) : m_file(file) { m_buf.reserve(kBatch + 256); }
    void Line(std::string_view line) {
        m_buf += line;
        m_buf += "\r\n";
        if (m_buf.size() >= kBatch) Flush();
    }
    bool Flush() {
        if (!m_buf.empty() && m_ok) m_ok = m_file.WriteUtf8String(m_buf);
        m_buf.clear();
        return m_ok;
    }

private:
    static constexpr std::size_t kBatch = 1 << 16;
    CStdioFileEx& m_file;
    std::string m_buf;  // lines in the form of LineList.h
    bool m_ok = true;
};

// Writes the merged file; on failure, the text of the box's detail.
IoResult WriteMergedFile(const std::u16string& path, const LineList& S, const LineList& T, const LineList& D,
                         MergeMode mode, double minSimilarity, MergeTrace* trace) {
    if (path.empty()) return IoResult::Fail(IoError::NotWritable, u"合并后文件名为空。");
    const std::u16string about = path + u"\n";
    if (NamesFolder(path)) return IoResult::Fail(IoError::NotWritable, about + u"这是一个文件夹的路径。");
    // An output path: a link standing there is replaced, never written through.
    SafeRewrite rewrite;
    if (const IoResult opened = rewrite.Open(path, LinkPolicy::Replace); !opened) {
        if (opened.error == IoError::NotWritable) return IoResult::Fail(opened.error, about + u"这个文件是只读的。");
        return IoResult::Fail(opened.error, about + opened.detail);
    }
    CStdioFileEx out;
    std::u16string why;
    if (!out.Open(rewrite.TempPath(), CStdioFileEx::modeCreate | CStdioFileEx::modeWrite, &why))
        return IoResult::Fail(IoError::Create, about + why);
    BatchedWriter writer(out);
    const MergeSink sink = [&writer](std::string_view line) { writer.Line(line); };
    if (mode == MergeMode::Aligned)
        MergeLinesAligned(S, T, D, sink, trace, minSimilarity);
    else
        MergeLines(S, T, D, sink, trace);
    bool ok = writer.Flush();
    const std::u16string writeError = out.ErrorText();
    ok = out.Close() && ok;
    if (!ok) return IoResult::Fail(IoError::Write, about + (writeError.empty() ? out.ErrorText() : writeError));
    // Kept in the undo journal when it replaces a merged file; left alone when the merge comes out the same.
    IoResult committed = CommitKept(rewrite, JobKind::Merge);
    if (!committed) committed.detail = about + committed.detail;
    return committed;
}

constexpr std::uintmax_t kMaxReserve = std::uintmax_t{1} << 29;  // bytes

}  // namespace

std::optional<LineList> ReadEffectiveLines(const std::u16string& path, bool* hadInvalidBytes,
                                           std::vector<std::size_t>* lineNumbers) {
    CStdioFileEx file;
    if (!file.Open(path, CStdioFileEx::modeRead)) return std::nullopt;
    LineList lines;
    // Room for the lines as they will be held spares the list from growing
    // (and copying) as it fills; the part that stays unused is never touched
    // and costs no memory. UTF-8 read as UTF-8 keeps its size; UTF-16 takes
    // at most half as much again, and so does Chinese in a double-byte code
    // page. A file that takes more only makes the list grow.
    if (file.Identity().size > 0) {
        const auto bytes = static_cast<std::uintmax_t>(file.Identity().size);
        const bool asRead = !file.IsUtf16() && EffectiveCodePage(file.m_nCodePage) == kCodePageUtf8;
        const std::uintmax_t held = asRead ? bytes : bytes + bytes / 2;
        lines.reserve(static_cast<std::size_t>(std::min(bytes, kMaxReserve) / 32),
                      static_cast<std::size_t>(std::min(held, kMaxReserve)));
    }
    if (lineNumbers) lineNumbers->clear();
    std::string line;
    std::size_t number = 0;
    while (file.ReadUtf8String(line)) {
        ++number;
        if (!IsEffectiveLine(line)) continue;
        lines.push_back(line);
        if (lineNumbers) lineNumbers->push_back(number);
    }
    const bool failed = file.Failed();
    if (hadInvalidBytes) *hadInvalidBytes = file.HadInvalidBytes();
    file.Close();
    if (failed) return std::nullopt;
    return lines;
}

std::u16string ComposeMergedPath(const std::u16string& differencePath, const std::u16string& mergedName) {
    const std::size_t sep = LastSeparator(differencePath);
    if (sep == std::u16string::npos || sep < 1) return mergedName;
    return differencePath.substr(0, sep + 1) + mergedName;
}

std::u16string FormatMergeCounts(const MergeCounts& c) {
    auto n = [](std::size_t value) {
        const std::string digits = std::to_string(value);
        return std::u16string(digits.begin(), digits.end());
    };
    return u"保留 " + n(c.carried) + u"，移动 " + n(c.moved) + u"，建议 " + n(c.changed) + u"，新增 " + n(c.added) +
           u"，删除 " + n(c.deleted);
}

std::u16string MergeDoneText(MergeMode mode, const MergeCounts& counts) {
    return mode == MergeMode::Aligned ? u"合并完毕。" + FormatMergeCounts(counts) : std::u16string(u"合并完毕。");
}

std::u16string NotCarriedText(std::size_t notCarried) {
    const std::string n = std::to_string(notCarried);
    return u"有 " + std::u16string(n.begin(), n.end()) + u" 行已有译文未沿用，勾选“对齐合并”可保留。";
}

std::u16string MergeStatusText(MergeMode mode, const MergeTrace& trace) {
    std::u16string text = MergeDoneText(mode, trace.counts);
    if (mode == MergeMode::Greedy && trace.notCarried > 0) text += NotCarriedText(trace.notCarried);
    return text;
}

bool IsSameFile(const std::u16string& output, const std::u16string& input) {
    if (output.empty() || input.empty()) return false;
    const fs::path out = ToFsPath(output), in = ToFsPath(input);
    std::error_code ec;
    const fs::path outAbs = fs::absolute(out, ec).lexically_normal();
    const fs::path inAbs = fs::absolute(in, ec).lexically_normal();
    if (!ec && outAbs == inAbs) return true;
    // The output replaces whatever stands at its path (a link there is
    // replaced, not followed); the input is read through links.
    const FileIdentity there = platform::IdentityAt(out, false);
    const FileIdentity read = platform::IdentityAt(in, true);
    return there.valid && read.valid && there.device == read.device && there.inode == read.inode;
}

namespace {

MergeOutcome RunMerge(const MergeRequest& request, JobContext& context, MergeReport* report) {
    const std::u16string& source = request.source;
    const std::u16string& translation = request.translation;
    const std::u16string& difference = request.difference;
    const MergeMode mode = request.mode;
    // The merged file must never take the place of one of its own inputs:
    // over the only copy of a translation it would leave ANSI text, and
    // characters the code page lacks as "#". Nothing is read then.
    const std::u16string mergedPath = ComposeMergedPath(difference, request.mergedName);
    for (const std::u16string* input : {&source, &translation, &difference})
        if (IsSameFile(mergedPath, *input)) return Fail(context, MergeOutcome::MergedIsInput, mergedPath);
    // Each input is read whole and closed before the next is opened, and the
    // counts are compared before the difference file is touched.
    const bool perLine = report && report->perLine;
    std::optional<LineList> S = ReadEffectiveLines(source, nullptr, perLine ? &report->sourceLineNumbers : nullptr);
    if (!S) return Fail(context, MergeOutcome::SourceUnreadable);
    std::optional<LineList> T = ReadEffectiveLines(translation);
    if (!T) return Fail(context, MergeOutcome::TranslationUnreadable);
    if (S->size() != T->size()) return Fail(context, MergeOutcome::CountsDiffer);
    std::optional<LineList> D = ReadEffectiveLines(difference, nullptr, perLine ? &report->diffLineNumbers : nullptr);
    if (!D) return Fail(context, MergeOutcome::DifferenceUnreadable);

    MergeTrace ownTrace;
    MergeTrace& trace = report ? report->trace : ownTrace;
    trace.perLine = perLine;
    if (const IoResult written = WriteMergedFile(mergedPath, *S, *T, *D, mode, request.minSimilarity, &trace); !written)
        return Fail(context, MergeOutcome::CannotCreate, written.detail);
    if (perLine) {
        report->diffLines = std::move(*D);
        report->sourceLines = std::move(*S);
        report->translationLines = std::move(*T);
    }
    context.SetStatusText(MergeStatusText(mode, trace));
    context.Beep();
    return MergeOutcome::Done;
}

}  // namespace

MergeOutcome CompareAndMerge(const MergeRequest& request, JobContext& context, MergeReport* report) {
    try {
        return RunMerge(request, context, report);
    } catch (const std::bad_alloc&) {
        // Inputs too large for the memory there is: what was read is freed
        // and a temporary file begun is removed on the way out.
        if (report) {
            const bool perLine = report->perLine;
            *report = MergeReport();
            report->perLine = perLine;
        }
        return Fail(context, MergeOutcome::OutOfMemory);
    }
}
