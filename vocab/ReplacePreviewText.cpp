/*
 * Turns a ReplacePreview into the report: lines of text for the dry run and the dialog, and one
 * JSON object. Both forms name the files read, in the preview's order, and then the files an
 * interrupted run already converted. Both close with the same totals: the files read, those that
 * would be rewritten (Changing), and all replacements (Replacements). These totals are recomputed
 * over the file list on every call.
 */
#include "vocab/ReplacePreviewText.h"

#include "textfile/Json.h"

namespace {

// std::to_string gives only ASCII digits, so widening each char to a char16_t one by one is
// enough.
std::u16string Num(std::size_t n) {
    const std::string s = std::to_string(n);
    return std::u16string(s.begin(), s.end());
}

// A file whose only change is its encoding or its line ends counts here too, even with zero
// replacements.
std::size_t Changing(const ReplacePreview& preview) {
    std::size_t n = 0;
    for (const FilePreview& file : preview.files) n += file.Changes() ? 1 : 0;
    return n;
}

std::size_t Replacements(const ReplacePreview& preview) {
    std::size_t n = 0;
    for (const FilePreview& file : preview.files) n += file.replacements;
    return n;
}

}  // namespace

std::u16string PreviewFileSummary(const FilePreview& file) {
    std::u16string text = u"替换 " + Num(file.replacements) + u" 处";
    if (file.toUtf16) text += u"；" + previewtext::kToUtf16;
    if (file.lineEnds) text += u"；" + previewtext::kLineEnds;
    // A file with 0 replacements but an encoding change reads "替换 0 处；编码改为 UTF-16", without
    // kUnchanged.
    if (!file.Changes()) text += u"；" + previewtext::kUnchanged;
    return text;
}

std::u16string PreviewTermLine(const TermCount& term) {
    return term.from + u" -> " + term.to + u" ×" + Num(term.count);
}

std::u16string PreviewSummaryLine(const ReplacePreview& preview) {
    std::u16string line = u"预览：" + Num(preview.files.size()) + u" 个文件，其中 " + Num(Changing(preview)) +
                          u" 个将被改写，共替换 " + Num(Replacements(preview)) + u" 处。";
    if (const std::size_t before = preview.tally.doneBefore.size(); before > 0) {
        std::u16string told = previewtext::kDoneBeforeCount;
        // The two units of "%1" become the number: with 3 such files, "另有 3 个文件…".
        told.replace(told.find(u"%1"), 2, Num(before));
        line += told;
    }
    return line;
}

std::u16string ReplacePreviewText(const ReplacePreview& preview) {
    std::u16string text;
    for (const FilePreview& file : preview.files) {
        text += file.path + u"：" + PreviewFileSummary(file) + u"\n";
        for (const TermCount& term : file.terms) text += u"    " + PreviewTermLine(term) + u"\n";
    }
    // Files an interrupted run converted were not read, so they come after every file that was
    // read, each on its own line.
    for (const std::u16string& path : preview.tally.doneBefore) text += path + u"：" + previewtext::kDoneBefore + u"\n";
    return text + PreviewSummaryLine(preview) + u"\n";
}

std::string ReplacePreviewJson(const ReplacePreview& preview) {
    // The JSON is built by hand: each first-entry flag decides whether a comma goes before the
    // next object.
    std::string out = "{\"files\":[";
    bool firstFile = true;
    for (const FilePreview& file : preview.files) {
        out += firstFile ? "{" : ",{";
        firstFile = false;
        out += "\"path\":";
        AppendJsonString(out, file.path);
        out += ",\"replacements\":" + std::to_string(file.replacements);
        out += std::string(",\"encodingChanges\":") + (file.toUtf16 ? "true" : "false");
        out += std::string(",\"lineEndsChange\":") + (file.lineEnds ? "true" : "false");
        out += std::string(",\"changes\":") + (file.Changes() ? "true" : "false");
        out += ",\"terms\":[";
        bool firstTerm = true;
        for (const TermCount& term : file.terms) {
            out += firstTerm ? "{\"from\":" : ",{\"from\":";
            firstTerm = false;
            AppendJsonString(out, term.from);
            out += ",\"to\":";
            AppendJsonString(out, term.to);
            out += ",\"count\":" + std::to_string(term.count) + "}";
        }
        out += "]}";
    }
    // The files an interrupted run of the same replacement converted: not read, not replaced again.
    out += "],\"doneBefore\":[";
    for (std::size_t i = 0; i < preview.tally.doneBefore.size(); ++i) {
        if (i > 0) out += ',';
        AppendJsonString(out, preview.tally.doneBefore[i]);
    }
    // "files" counts only the files read; doneBefore, skipped and failed come from the tally's
    // lists.
    out += "],\"summary\":{\"files\":" + std::to_string(preview.files.size());
    out += ",\"changing\":" + std::to_string(Changing(preview));
    out += ",\"replacements\":" + std::to_string(Replacements(preview));
    out += ",\"doneBefore\":" + std::to_string(preview.tally.doneBefore.size());
    out += ",\"skipped\":" + std::to_string(preview.tally.skipped.size());
    out += ",\"failed\":" + std::to_string(preview.tally.failed.size()) + "}}\n";
    return out;
}
