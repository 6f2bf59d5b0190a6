/*
 * Turns a DictionaryCheckReport into a Chinese text report and into one JSON object. Findings hold
 * indices into `r.pairs`, which are resolved to line numbers and terms only while output is
 * written. The text path prints the counts, stops early when the report is Clean, and then prints
 * ignored lines, empty-term pairs and each direction's findings through Section and DirectionText.
 * The JSON path appends to one string through JsonKey, JsonPairRef and JsonList, which write keys,
 * pair objects and arrays.
 */
#include "vocab/DictionaryCheckText.h"

#include "textfile/Json.h"

namespace {

// Widens the ASCII digits of `std::to_string` one unit at a time, so 42 becomes u"42".
std::u16string Num(std::uint64_t n) {
    const std::string s = std::to_string(n);
    return std::u16string(s.begin(), s.end());
}

std::u16string LineOf(const CheckedPair& p) { return u"第 " + Num(p.line) + u" 行"; }
std::u16string PairText(const CheckedPair& p) { return p.first + u";" + p.second; }
std::u16string Quoted(const std::u16string& s) { return u"\u201C" + s + u"\u201D"; }

// The default branch covers every kind not listed above, so any other kind reads as "cannot be
// parsed".
const std::u16string& ReasonText(DictionaryLineKind kind) {
    using namespace dictchecktext;
    switch (kind) {
        case DictionaryLineKind::WhiteSpace:
            return kReasonWhiteSpace;
        case DictionaryLineKind::NoSemicolon:
            return kReasonNoSemicolon;
        default:
            return kReasonTooComplex;
    }
}

// Keys for the JSON form; like ReasonText, any kind not listed falls to "tooComplex".
const char* ReasonKey(DictionaryLineKind kind) {
    switch (kind) {
        case DictionaryLineKind::WhiteSpace:
            return "whiteSpace";
        case DictionaryLineKind::NoSemicolon:
            return "noSemicolon";
        default:
            return "tooComplex";
    }
}

// A heading with its count, then one indented line per entry, cut at `max`.
template <typename List, typename Line>
void Section(std::u16string& out, const std::u16string& heading, const List& list, std::size_t max, Line&& line,
             const std::u16string& indent = u"") {
    // An empty list prints nothing, not even its heading.
    if (list.empty()) return;
    out += indent + heading + u"：" + Num(list.size()) + u" 处\n";
    std::size_t shown = 0;
    for (const auto& entry : list) {
        // Example: 5 entries with `max` 3 print three lines, and then at the fourth (shown == 3)
        // "……还有 2 处". With the default SIZE_MAX the cut is never reached.
        if (shown++ == max) {
            out += indent + u"  ……还有 " + Num(list.size() - max) + u" 处\n";
            break;
        }
        out += indent + u"  " + line(entry) + u"\n";
    }
}

void DirectionText(std::u16string& out, const DictionaryCheckReport& r, const DirectionFindings& d, std::size_t max) {
    using namespace dictchecktext;
    // A direction with no findings prints neither its own heading nor any section heading.
    if (d.duplicates.empty() && d.chains.empty() && d.unreachable.empty() && d.unchanged.empty()) return;
    const bool forwards = d.direction == ReplaceDirection::SimplifiedToTraditional;
    // The source term depends on the direction: going from Traditional to Simplified, `second` is
    // what gets replaced and `first` is the result.
    auto from = [&](std::size_t j) -> const std::u16string& { return forwards ? r.pairs[j].first : r.pairs[j].second; };
    auto to = [&](std::size_t j) -> const std::u16string& { return forwards ? r.pairs[j].second : r.pairs[j].first; };
    auto arrow = [&](std::size_t j) { return LineOf(r.pairs[j]) + u" " + from(j) + u"->" + to(j); };

    out += (forwards ? kSimplifiedToTraditional : kTraditionalToSimplified) + u"：\n";
    const std::u16string indent = u"  ";
    Section(
        out, kDuplicatesHeading, d.duplicates, max,
        [&](const DuplicateTerm& dup) {
            // Every pair of a duplicate shares the same source term, so the front pair names it;
            // the list then gives each line with its counterpart.
            std::u16string line = Quoted(from(dup.pairs.front())) + u"：";
            for (std::size_t i = 0; i < dup.pairs.size(); ++i) {
                if (i) line += u"，";
                line += LineOf(r.pairs[dup.pairs[i]]) + u" ->" + to(dup.pairs[i]);
            }
            return line;
        },
        indent);
    Section(
        out, kChainsHeading, d.chains, max,
        [&](const ChainedPair& c) { return arrow(c.pair) + u"，其结果又被 " + arrow(c.then) + u" 替换"; }, indent);
    Section(
        out, kUnreachableHeading, d.unreachable, max,
        [&](const UnreachablePair& u) { return arrow(u.pair) + u"，先被 " + arrow(u.destroyedBy) + u" 改写"; }, indent);
    Section(
        out, kUnchangedHeading, d.unchanged, max,
        [&](const UnchangedPair& u) {
            std::u16string line = LineOf(r.pairs[u.pair]) + u" " + PairText(r.pairs[u.pair]);
            // `rewrittenBy` is read only when `rewritten` is set.
            if (u.rewritten) line += u"，逐条替换时仍被 " + arrow(u.rewrittenBy) + u" 改写";
            return line;
        },
        indent);
}

void JsonKey(std::string& out, const char* key) {
    out += '"';
    out += key;
    out += "\":";
}

// Writes `"key":{...}` with the pair's line and both terms; the caller writes any surrounding
// braces and commas.
void JsonPairRef(std::string& out, const char* key, const CheckedPair& p) {
    JsonKey(out, key);
    out += "{\"line\":" + std::to_string(p.line) + ",\"first\":";
    AppendJsonString(out, p.first);
    out += ",\"second\":";
    AppendJsonString(out, p.second);
    out += '}';
}

// The `entry` callback writes the fields inside each object's braces. Commas go only between
// objects, so an empty list becomes `[]`.
template <typename List, typename Entry>
void JsonList(std::string& out, const char* key, const List& list, Entry&& entry) {
    JsonKey(out, key);
    out += '[';
    bool first = true;
    for (const auto& e : list) {
        if (!first) out += ',';
        first = false;
        out += '{';
        entry(e);
        out += '}';
    }
    out += ']';
}

void DirectionJson(std::string& out, const DictionaryCheckReport& r, const DirectionFindings& d) {
    // Unlike the text form, all four lists are written, even when they are empty.
    out += '{';
    JsonList(out, "duplicates", d.duplicates, [&](const DuplicateTerm& dup) {
        JsonKey(out, "pairs");
        out += '[';
        for (std::size_t i = 0; i < dup.pairs.size(); ++i) {
            if (i) out += ',';
            out += '{';
            JsonPairRef(out, "pair", r.pairs[dup.pairs[i]]);
            out += '}';
        }
        out += ']';
    });
    out += ',';
    JsonList(out, "chains", d.chains, [&](const ChainedPair& c) {
        JsonPairRef(out, "pair", r.pairs[c.pair]);
        out += ',';
        JsonPairRef(out, "then", r.pairs[c.then]);
    });
    out += ',';
    JsonList(out, "unreachable", d.unreachable, [&](const UnreachablePair& u) {
        JsonPairRef(out, "pair", r.pairs[u.pair]);
        out += ',';
        JsonPairRef(out, "destroyedBy", r.pairs[u.destroyedBy]);
    });
    out += ',';
    JsonList(out, "unchanged", d.unchanged, [&](const UnchangedPair& u) {
        JsonPairRef(out, "pair", r.pairs[u.pair]);
        if (u.rewritten) {
            out += ',';
            JsonPairRef(out, "rewrittenBy", r.pairs[u.rewrittenBy]);
        }
    });
    out += '}';
}

}  // namespace

std::u16string DictionaryCheckText(const DictionaryCheckReport& r, std::size_t max) {
    using namespace dictchecktext;
    // A file that could not be opened gets only this message, with no counts.
    if (!r.opened) return kCannotOpen + u"\n";
    std::u16string out;
    if (r.readFailed) out += kReadFailed + u"\n";
    if (r.stopped) out += kStopped + u"\n";
    out += u"共 " + Num(r.lines) + u" 行，" + Num(r.pairs.size()) + u" 个词条。\n";
    // Clean is tested after the counts and the incomplete-read notices, so those still appear when
    // nothing was found.
    if (r.Clean()) return out + kClean + u"\n";
    Section(out, kIgnoredHeading, r.ignored, max, [](const IgnoredLine& l) {
        return u"第 " + Num(l.line) + u" 行（" + ReasonText(l.reason) + u"）：" + l.text;
    });
    Section(out, kEmptyTermsHeading, r.emptyTerms, max, [&](std::size_t j) {
        const CheckedPair& p = r.pairs[j];
        std::u16string line = LineOf(p) + u" " + PairText(p) + u"：";
        // When only one term is empty: with `first` empty and `second` "X", Simplified to
        // Traditional has an empty source and does nothing, while Traditional to Simplified
        // replaces every "X" by nothing.
        if (p.first.empty() && p.second.empty()) return line + u"不起作用";
        const std::u16string& term = p.first.empty() ? p.second : p.first;
        const std::u16string& deleting = p.first.empty() ? kTraditionalToSimplified : kSimplifiedToTraditional;
        const std::u16string& idle = p.first.empty() ? kSimplifiedToTraditional : kTraditionalToSimplified;
        return line + idle + u" 时不起作用，" + deleting + u" 时删除每个" + Quoted(term);
    });
    DirectionText(out, r, r.simplifiedToTraditional, max);
    DirectionText(out, r, r.traditionalToSimplified, max);
    return out;
}

std::u16string IgnoredLinesStatus(std::size_t ignoredLines) {
    // Zero ignored lines give an empty string, meaning no status to show.
    if (ignoredLines == 0) return {};
    return u"词典中有 " + Num(ignoredLines) + u" 行不是词条，已忽略（可用\u201C检查词典…\u201D查看）。";
}

std::string DictionaryCheckJson(const DictionaryCheckReport& r) {
    std::string out = "{";
    out += "\"opened\":" + std::string(r.opened ? "true" : "false");
    // "complete" is true only when the file was opened, read to its end and not stopped.
    out += ",\"complete\":" + std::string(r.opened && !r.readFailed && !r.stopped ? "true" : "false");
    out += ",\"lines\":" + std::to_string(r.lines);
    out += ",\"blankLines\":" + std::to_string(r.blankLines);
    // The trailing comma is needed because JsonList writes its key without a leading separator.
    out += ",\"pairs\":" + std::to_string(r.pairs.size()) + ",";
    JsonList(out, "ignored", r.ignored, [&](const IgnoredLine& l) {
        out += "\"line\":" + std::to_string(l.line) + ",\"reason\":\"" + ReasonKey(l.reason) + "\",\"text\":";
        AppendJsonString(out, l.text);
    });
    out += ',';
    // Each empty-term index is written as the full pair it names.
    JsonList(out, "emptyTerms", r.emptyTerms, [&](std::size_t j) { JsonPairRef(out, "pair", r.pairs[j]); });
    out += ",\"simplifiedToTraditional\":";
    DirectionJson(out, r, r.simplifiedToTraditional);
    out += ",\"traditionalToSimplified\":";
    DirectionJson(out, r, r.traditionalToSimplified);
    out += "}";
    return out;
}
