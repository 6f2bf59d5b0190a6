#include "compile/CompileFile.h"

#include <filesystem>
#include <new>
#include <stdexcept>
#include <system_error>

#include "textfile/Paths.h"
#include "textfile/SafeRewrite.h"
#include "textfile/StdioFileEx.h"

namespace {

constexpr std::u16string_view kNoEffect = u"<e(none)>";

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
    : m_options(options), m_outOfRange(outOfRange), m_codes(table), m_writer(outOfRange) {}

FileOutcome FileCompiler::CompileFile(const std::u16string& path) {
    CStdioFileEx in;
    if (!in.Open(path, CStdioFileEx::modeRead)) return FileOutcome::skipped();

    m_special = m_patterns.IsSpecialFile(path);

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
    in.Close();
    if (!m_writer.Finish()) {
        DiscardTemp(temp);
        return FileOutcome::failed(jobtext::kReasonWrite);
    }
    std::u16string error;
    if (!CommitRewrite(temp, target, &error)) return FileOutcome::failed(WithCause(jobtext::kReasonWrite, error));
    return FileOutcome::done();
}

void FileCompiler::ReplaceFontNames(std::u16string& line) {
    static constexpr std::u16string_view kNames[][2] = {
        {u"f(sml)", u"f(main)"},
        {u"f(mid)", u"f(arial_narrow)"},
        {u"f(mid_b)", u"f(impact)"},
        {u"f(big)", u"f(impact)"},
    };
    for (const auto& [from, to] : kNames) {
        std::size_t pos = line.find(from);
        if (pos == std::u16string::npos) continue;
        m_scratch.clear();
        std::size_t done = 0;
        for (; pos != std::u16string::npos; pos = line.find(from, done)) {
            m_scratch.append(line, done, pos - done);
            m_scratch.append(to);
            done = pos + from.size();
        }
        m_scratch.append(line, done);
        line.swap(m_scratch);
    }
}

void FileCompiler::CompileLine(std::u16string& line) {
    line.push_back(u'\n');
    if (!m_options.vorrin && line.find(u"f(") != std::u16string::npos) ReplaceFontNames(line);

    LineSplit split;
    if (!m_patterns.SplitLine(line, split)) {
        m_writer.Write(line);
        return;
    }
    const std::u16string_view whole = line;
    m_writer.Write(whole.substr(0, split.textBegin));
    std::u16string_view text = whole.substr(split.textBegin, split.textEnd - split.textBegin);
    const std::u16string_view rest = whole.substr(split.textEnd);

    const bool fMarker = text.starts_with(kMarkerF);
    if (fMarker) text.remove_prefix(kMarkerF.size());
    if (text.starts_with(kMarkerN)) {
        // A "<n>" text is copied as it stands, without its marker.
        m_writer.Write(text.substr(kMarkerN.size()));
        m_writer.Write(rest);
        return;
    }

    ConvertOptions convert;
    convert.vorrin = m_options.vorrin;
    convert.unbroken = m_special || fMarker;
    if (text.starts_with(kMarkerFb)) {
        text.remove_prefix(kMarkerFb.size());
        convert.family = TagFamily::Fb;
    } else if (text.starts_with(kMarkerFmb)) {
        text.remove_prefix(kMarkerFmb.size());
        convert.family = TagFamily::Fmb;
    } else if (text.starts_with(kMarkerFmn)) {
        text.remove_prefix(kMarkerFmn.size());
        convert.family = TagFamily::Fmn;
    }

    bool oskeltMark = false;
    if (m_special && !fMarker && m_options.vorrin) {
        m_scratch.assign(kNoEffect);
        m_scratch.append(text);
        text = m_scratch;
    } else {
        // The Oskelt mark: not looked up and not counted in the text's length.
        oskeltMark = m_options.oskelt;
    }
    char* out = m_writer.Reserve(MaxConvertedBytes(text.size()) + 1);
    if (oskeltMark) *out++ = '\x01';
    m_writer.Commit(WriteConvertedBytes(out, text, convert, m_codes, m_outOfRange));
    m_writer.Write(rest);
}
