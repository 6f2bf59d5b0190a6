/*
 * Turns a glyph report into text: tab-separated lines per character, a summary of counts and room,
 * and a JSON object built by hand. Small helpers append keys, numbers and place lists to one
 * string and decide where commas go. The JSON keeps the report's lists in their order and adds the
 * job's skipped and failed files.
 */
#include "glyph/GlyphReportText.h"

#include "system/Utf.h"
#include "textfile/Json.h"

namespace {

std::u16string Num(std::uint64_t n) {
    // std::to_string yields ASCII digits only, so widening each byte to char16_t is exact.
    const std::string s = std::to_string(n);
    return std::u16string(s.begin(), s.end());
}

std::u16string Glyph(char16_t ch) {
    // A lone surrogate half or a control character would break the line.
    if (ch < 0x20 || (ch >= 0xD800 && ch <= 0xDFFF)) return u"\uFFFD";
    return std::u16string(1, ch);
}

// The key is appended without escaping; every key passed here is a plain literal.
void JsonKey(std::string& out, const char* key) {
    out += '"';
    out += key;
    out += "\":";
}

// The trailing comma is left off for an object's last member, so callers pass false there.
void JsonNumber(std::string& out, const char* key, std::uint64_t value, bool comma = true) {
    JsonKey(out, key);
    out += std::to_string(value);
    if (comma) out += ',';
}

void JsonWhere(std::string& out, const std::vector<SourceLocation>& where) {
    JsonKey(out, "where");
    out += '[';
    for (std::size_t i = 0; i < where.size(); ++i) {
        if (i) out += ',';
        out += "{\"file\":";
        AppendJsonString(out, where[i].path);
        out += ",\"line\":" + std::to_string(where[i].line) + '}';
    }
    out += ']';
}

// Emits the fields in a fixed order and puts a comma after a field only when a later one is
// enabled; e.g. the unconverted list (no record, no files, with places) gives char, codePoint,
// count followed by a comma, then where.
void JsonUse(std::string& out, const GlyphUse& use, bool withRecord, bool withWhere, bool withFiles) {
    out += "{\"char\":";
    AppendJsonString(out, std::u16string_view(&use.ch, 1));
    out += ",\"codePoint\":";
    AppendJsonString(out, CodePointLabel(use.ch));
    out += ',';
    JsonNumber(out, "count", use.count, withFiles || withRecord || withWhere);
    if (withFiles) JsonNumber(out, "files", use.files, withRecord || withWhere);
    if (withRecord) {
        // Page 0 marks a character the list lacks, so its place fields are written as null rather
        // than dropped, keeping the same keys on every entry.
        if (use.record.page == 0) {
            out += "\"page\":null,\"pageIndex\":null,\"code\":null";
        } else {
            JsonNumber(out, "page", use.record.page);
            JsonNumber(out, "pageIndex", static_cast<std::uint64_t>(PageIndexOf(use.record.page)));
            JsonNumber(out, "code", use.record.code, false);
        }
        if (withWhere) out += ',';
    }
    if (withWhere) JsonWhere(out, use.where);
    out += '}';
}

}  // namespace

std::u16string LocationText(const SourceLocation& where) { return where.path + u":" + Num(where.line); }

std::u16string MissingLine(const GlyphUse& use) {
    std::u16string line =
        Glyph(use.ch) + u"\t" + CodePointLabel(use.ch) + u"\t" + Num(use.count) + u"\t" + Num(use.files);
    for (const SourceLocation& where : use.where) line += u"\t" + LocationText(where);
    return line;
}

std::u16string UsedLine(const GlyphUse& use) {
    std::u16string line =
        Glyph(use.ch) + u"\t" + CodePointLabel(use.ch) + u"\t" + Num(use.count) + u"\t" + Num(use.files);
    if (use.record.page != 0) return line + u"\t" + Num(use.record.page) + u"\t" + Num(use.record.code);
    // Two empty fields keep a missing character's line at six columns, like the listed ones.
    return line + u"\t\t";
}

std::u16string UnconvertedLine(const GlyphUse& use) {
    std::u16string line = Glyph(use.ch) + u"\t" + CodePointLabel(use.ch) + u"\t" + Num(use.count);
    for (const SourceLocation& where : use.where) line += u"\t" + LocationText(where);
    return line;
}

std::u16string GlyphSummaryText(const GlyphReport& r) {
    const GlyphBudget& b = r.budget;
    std::u16string text;
    // The first line counts files, converted characters, distinct characters and how many of those
    // the list lacks.
    text += u"已统计 " + Num(static_cast<std::uint64_t>(r.files)) + u" 个文件：需转换的字符 " + Num(r.converted) +
            u" 个，不同的字符 " + Num(r.used.size()) + u" 个，其中字符表缺少 " + Num(r.missing.size()) + u" 个。\n";
    text += u"字符表：已占 " + Num(b.listed) + u" 个编码，共 " + Num(b.pages) +
            u" 页（每页 256 个编码，首页可用 252 个，"
            u"其余每页 251 个；最多 254 页）。\n";
    text += u"剩余空间：最后一页 " + Num(b.freeOnLastPage) + u" 个，其后的页 " + Num(b.freeLaterPages) + u" 个，共 " +
            Num(b.FreeTotal()) + u" 个。\n";
    if (b.unnamed > 0) text += u"字符表中有 " + Num(b.unnamed) + u" 行超出最后一页，这些字符无法使用。\n";
    if (b.missing > 0) {
        text += u"缺少的 " + Num(b.missing) + u" 个字符中，可加入字符表的有 " + Num(b.fitting) + u" 个";
        // E.g. 10 missing with 7 fitting ends the line with the 3 that cannot be placed; when all
        // fit, it just closes the sentence.
        text += b.fitting < b.missing ? u"，其余 " + Num(b.missing - b.fitting) + u" 个放不下。\n" : u"。\n";
    }
    if (!r.unconverted.empty())
        text += u"另有 " + Num(r.unconverted.size()) +
                u" 个字符位于不转换的部分（文本之外或 <n> 文本中），编译后成为“?”。\n";
    return text;
}

std::string GlyphReportJson(const GlyphReport& r) {
    const GlyphBudget& b = r.budget;
    std::string out = "{";
    JsonNumber(out, "files", static_cast<std::uint64_t>(r.files));
    JsonNumber(out, "converted", r.converted);
    JsonKey(out, "budget");
    out += '{';
    JsonNumber(out, "codesPerPage", kCodesPerPage);
    // These two figures are written as fixed numbers, the same ones the summary text states.
    JsonNumber(out, "usableOnBasePage", 252);
    JsonNumber(out, "usableOnLaterPages", 251);
    JsonNumber(out, "nameablePages", kNameablePages);
    JsonNumber(out, "listed", b.listed);
    JsonNumber(out, "nextSlot", b.nextSlot);
    JsonNumber(out, "pages", b.pages);
    JsonNumber(out, "lastPageIndex", b.lastPageIndex);
    JsonNumber(out, "freeOnLastPage", b.freeOnLastPage);
    JsonNumber(out, "freeLaterPages", b.freeLaterPages);
    JsonNumber(out, "free", b.FreeTotal());
    JsonNumber(out, "unnamedLines", b.unnamed);
    JsonNumber(out, "missing", b.missing);
    JsonNumber(out, "fitting", b.fitting, false);
    out += "},";
    // Each list ends with a comma because the skipped and failed arrays always follow.
    auto list = [&](const char* key, const std::vector<GlyphUse>& uses, bool record, bool where, bool files) {
        JsonKey(out, key);
        out += '[';
        for (std::size_t i = 0; i < uses.size(); ++i) {
            if (i) out += ',';
            JsonUse(out, uses[i], record, where, files);
        }
        out += "],";
    };
    // Only the characters list carries page and code, only missing and unconverted carry places,
    // and unconverted has no file count.
    list("characters", r.used, true, false, true);
    list("missing", r.missing, false, true, true);
    list("unconverted", r.unconverted, false, true, false);
    JsonKey(out, "skipped");
    out += '[';
    for (std::size_t i = 0; i < r.tally.skipped.size(); ++i) {
        if (i) out += ',';
        AppendJsonString(out, r.tally.skipped[i]);
    }
    out += "],";
    JsonKey(out, "failed");
    out += '[';
    for (std::size_t i = 0; i < r.tally.failed.size(); ++i) {
        if (i) out += ',';
        out += "{\"file\":";
        AppendJsonString(out, r.tally.failed[i].path);
        out += ",\"reason\":";
        AppendJsonString(out, r.tally.failed[i].reason);
        out += '}';
    }
    // Closes the failed array and then the top object, followed by a newline.
    out += "]}\n";
    return out;
}
