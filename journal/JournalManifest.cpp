#include "journal/JournalManifest.h"

#include <array>
#include <charconv>
#include <limits>
#include <set>

namespace {

// The format written; the first one (without request, stop and resume) is still read.
constexpr std::string_view kMagic = "DADezura undo journal 2\n";
constexpr std::string_view kMagicFirst = "DADezura undo journal 1\n";

struct KindName {
    JobKind kind;
    std::string_view name;
};
constexpr std::array<KindName, 5> kKindNames{{{JobKind::Replace, "replace"},
                                              {JobKind::Compile, "compile"},
                                              {JobKind::Merge, "merge"},
                                              {JobKind::GlyphAppend, "glyph-append"},
                                              {JobKind::Undo, "undo"}}};

// CRC-32 (the polynomial of zip and PNG), enough to tell a damaged or cut off
// file; the journal lies in the user's own private folder, so it guards
// against accidents, not against someone who may write there.
std::uint32_t Crc32(std::string_view bytes) {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    std::uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char b : bytes) crc = table[(crc ^ b) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

bool IsJobIdChar(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
}

bool IsValidJobId(std::string_view id) {
    if (id.empty() || id.size() > 64) return false;
    for (char c : id)
        if (!IsJobIdChar(c)) return false;
    return true;
}

// The path's system form as bytes: POSIX names are bytes already; Windows
// names are UTF-16 code units, written little-endian.
std::string PathBytes(const std::filesystem::path::string_type& path) {
    if constexpr (sizeof(std::filesystem::path::value_type) == 1) {
        return std::string(path.begin(), path.end());
    } else {
        std::string out;
        out.reserve(path.size() * 2);
        for (auto unit : path) {
            const auto u = static_cast<std::uint16_t>(unit);
            out += static_cast<char>(u & 0xFF);
            out += static_cast<char>(u >> 8);
        }
        return out;
    }
}

std::optional<std::filesystem::path::string_type> PathFromBytes(std::string_view bytes) {
    using Unit = std::filesystem::path::value_type;
    std::filesystem::path::string_type out;
    if constexpr (sizeof(Unit) == 1) {
        out.assign(bytes.begin(), bytes.end());
    } else {
        if (bytes.size() % 2 != 0) return std::nullopt;
        for (std::size_t i = 0; i < bytes.size(); i += 2)
            out += static_cast<Unit>(static_cast<unsigned char>(bytes[i]) |
                                     (static_cast<unsigned char>(bytes[i + 1]) << 8));
    }
    // A path the system could open: not empty, no NUL inside.
    if (out.empty() || out.find(Unit(0)) != std::filesystem::path::string_type::npos) return std::nullopt;
    return out;
}

void AppendIdentity(std::string& out, const FileIdentity& id) {
    out += std::to_string(id.device) + ' ' + std::to_string(id.inode) + ' ' + std::to_string(id.size) + ' ' +
           std::to_string(id.mtimeNs);
}

// Reads the manifest strictly from the front: each step consumes exactly what
// it expects or fails, and a failure stays.
class Reader {
public:
    explicit Reader(std::string_view text) : m_rest(text) {}

    bool Ok() const { return m_ok; }
    bool AtEnd() const { return m_rest.empty(); }

    // `literal` exactly.
    void Expect(std::string_view literal) {
        if (!m_ok || m_rest.substr(0, literal.size()) != literal) return Fail();
        m_rest.remove_prefix(literal.size());
    }
    // Up to (not including) `stop`, which is consumed; never empty.
    std::string_view Until(char stop) {
        const auto pos = m_ok ? m_rest.find(stop) : std::string_view::npos;
        if (pos == std::string_view::npos || pos == 0) {
            Fail();
            return {};
        }
        const std::string_view field = m_rest.substr(0, pos);
        m_rest.remove_prefix(pos + 1);
        return field;
    }
    // Exactly `n` bytes, whatever they are.
    std::string_view Bytes(std::uint64_t n) {
        if (!m_ok || n > m_rest.size()) {
            Fail();
            return {};
        }
        const std::string_view field = m_rest.substr(0, static_cast<std::size_t>(n));
        m_rest.remove_prefix(static_cast<std::size_t>(n));
        return field;
    }
    // A decimal number ended by `stop`: digits only (a minus sign first where
    // signed), no leading zero, nothing out of range.
    template <typename T>
    T Number(char stop) {
        const std::string_view field = Until(stop);
        T value{};
        if (!m_ok) return value;
        const bool negative = std::numeric_limits<T>::is_signed && field[0] == '-';
        const std::string_view digits = field.substr(negative ? 1 : 0);
        // One spelling per number ("-0" and "007" are not), so a manifest
        // that parses is exactly what the writer makes of it.
        if (digits.empty() || (digits.size() > 1 && digits[0] == '0') || (negative && digits == "0") ||
            digits[0] < '0' || digits[0] > '9')
            return Fail(), value;
        const auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), value);
        if (ec != std::errc() || end != field.data() + field.size()) Fail();
        return value;
    }
    FileIdentity Identity() {
        FileIdentity id;
        id.device = Number<std::uint64_t>(' ');
        id.inode = Number<std::uint64_t>(' ');
        id.size = Number<std::int64_t>(' ');
        id.mtimeNs = Number<std::int64_t>('\n');
        if (id.size < 0) Fail();
        id.valid = m_ok;
        return id;
    }
    void Fail() { m_ok = false; }

private:
    std::string_view m_rest;
    bool m_ok = true;
};

}  // namespace

std::string_view JobKindName(JobKind kind) {
    for (const KindName& k : kKindNames)
        if (k.kind == kind) return k.name;
    return {};
}

std::optional<JobKind> JobKindFromName(std::string_view name) {
    for (const KindName& k : kKindNames)
        if (k.name == name) return k.kind;
    return std::nullopt;
}

std::uint64_t JournalManifest::KeptBytes() const {
    std::uint64_t total = 0;
    for (const KeptFile& f : files) total += static_cast<std::uint64_t>(f.oldIdentity.size);
    return total;
}

bool SameFileState(const FileIdentity& now, const FileIdentity& recorded) {
    return now.valid && recorded.valid && now.inode == recorded.inode && now.size == recorded.size &&
           now.mtimeNs == recorded.mtimeNs;
}

bool IsValidRequest(std::string_view request) {
    if (request.size() > 1024) return false;
    for (char c : request)
        if (c < 0x20 || c > 0x7E) return false;
    return true;
}

std::string KeptFileName(std::uint64_t number) { return "kept-" + std::to_string(number); }

std::string SerializeManifest(const JournalManifest& m) {
    std::string out(kMagic);
    out += "job " + m.jobId + '\n';
    out += "time " + std::to_string(m.timeNs) + '\n';
    out += "kind " + std::string(JobKindName(m.kind)) + '\n';
    out += "request " + std::to_string(m.request.size()) + ':' + m.request + '\n';
    out += !m.finished                ? "state open\n"
           : m.end == JobEnd::Stopped ? "state stopped\n"
           : m.end == JobEnd::Partial ? "state partial\n"
                                      : "state finished\n";
    out += !m.resumed ? "resumed no\n" : m.resumedBy.empty() ? "resumed yes\n" : "resumed by " + m.resumedBy + '\n';
    out += m.overLimit ? "over-limit yes\n" : "over-limit no\n";
    out += "files " + std::to_string(m.files.size()) + '\n';
    for (std::size_t i = 0; i < m.files.size(); ++i) {
        const KeptFile& f = m.files[i];
        const std::string path = PathBytes(f.path);
        out += "file " + std::to_string(i) + '\n';
        out += "path " + std::to_string(path.size()) + ':' + path + '\n';
        out += f.keptBy == KeptBy::Link ? "kept link " : "kept copy ";
        out += std::to_string(f.keptNumber) + '\n';
        out += "old ";
        AppendIdentity(out, f.oldIdentity);
        out += "\nnew ";
        AppendIdentity(out, f.newIdentity);
        out += '\n';
    }
    char sum[16];
    const auto [end, ec] = std::to_chars(sum, sum + sizeof sum, Crc32(out), 16);
    out += "check " + std::string(8 - static_cast<std::size_t>(end - sum), '0') + std::string(sum, end) + '\n';
    return out;
}

namespace {

// The part of `bytes` before the checksum line, when the magic line is one
// this reader knows (`first`: the first format) and the sum is right.
std::optional<std::string_view> CheckedBody(std::string_view bytes, bool& first) {
    // The checksum line is the last 15 bytes: "check " + 8 hex digits + "\n".
    constexpr std::size_t kCheckLine = 15;
    // Both magic lines have the same length.
    if (bytes.size() < kMagic.size() + kCheckLine) return std::nullopt;
    const std::string_view magic = bytes.substr(0, kMagic.size());
    if (magic != kMagic && magic != kMagicFirst) return std::nullopt;
    first = magic == kMagicFirst;
    const std::string_view body = bytes.substr(0, bytes.size() - kCheckLine);
    Reader check(bytes.substr(body.size()));
    check.Expect("check ");
    const std::string_view hex = check.Until('\n');
    std::uint32_t sum = 0;
    if (!check.Ok() || !check.AtEnd() || hex.size() != 8) return std::nullopt;
    for (char c : hex)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return std::nullopt;
    std::from_chars(hex.data(), hex.data() + hex.size(), sum, 16);
    if (sum != Crc32(body)) return std::nullopt;
    return body;
}

// "resumed no", "resumed yes" or "resumed by <job id>" into `m`.
bool ReadResumed(std::string_view resumed, JournalManifest& m) {
    if (resumed.substr(0, 3) == "by ") {
        m.resumed = true;
        m.resumedBy = std::string(resumed.substr(3));
        return IsValidJobId(m.resumedBy);
    }
    m.resumed = resumed == "yes";
    return m.resumed || resumed == "no";
}

// The job's lines, from "job" to "files"; the number of files into `count`.
bool ReadJobLines(Reader& r, bool first, JournalManifest& m, std::uint64_t& count) {
    r.Expect("job ");
    m.jobId = std::string(r.Until('\n'));
    r.Expect("time ");
    m.timeNs = r.Number<std::int64_t>('\n');
    r.Expect("kind ");
    const auto kind = JobKindFromName(r.Until('\n'));
    if (!first) {
        r.Expect("request ");
        m.request = std::string(r.Bytes(r.Number<std::uint64_t>(':')));
        r.Expect("\n");
    }
    r.Expect("state ");
    const std::string_view state = r.Until('\n');
    std::string_view resumed = "no";
    if (!first) {
        r.Expect("resumed ");
        resumed = r.Until('\n');
    }
    r.Expect("over-limit ");
    const std::string_view over = r.Until('\n');
    r.Expect("files ");
    count = r.Number<std::uint64_t>('\n');
    const bool stateKnown =
        state == "open" || state == "finished" || (!first && (state == "stopped" || state == "partial"));
    if (!ReadResumed(resumed, m) || !r.Ok() || !IsValidJobId(m.jobId) || !kind || !stateKnown ||
        !IsValidRequest(m.request) || (over != "yes" && over != "no"))
        return false;
    m.kind = *kind;
    m.finished = state != "open";
    m.end = state == "stopped" ? JobEnd::Stopped : state == "partial" ? JobEnd::Partial : JobEnd::Complete;
    m.overLimit = over == "yes";
    return true;
}

// File `i`'s lines, from "file" to "new"; its kept file's number must be
// none an earlier file took (`keptNumbers`).
std::optional<KeptFile> ReadFileLines(Reader& r, std::uint64_t i, std::set<std::uint64_t>& keptNumbers) {
    KeptFile f;
    r.Expect("file ");
    if (r.Number<std::uint64_t>('\n') != i) r.Fail();
    r.Expect("path ");
    const auto length = r.Number<std::uint64_t>(':');
    const std::string_view path = r.Bytes(length);
    r.Expect("\nkept ");
    const std::string_view kept = r.Until(' ');
    f.keptNumber = r.Number<std::uint64_t>('\n');
    r.Expect("old ");
    f.oldIdentity = r.Identity();
    r.Expect("new ");
    f.newIdentity = r.Identity();
    if (!r.Ok() || (kept != "link" && kept != "copy") || !keptNumbers.insert(f.keptNumber).second) return std::nullopt;
    auto native = PathFromBytes(path);
    if (!native) return std::nullopt;
    f.path = std::move(*native);
    f.keptBy = kept == "link" ? KeptBy::Link : KeptBy::Copy;
    return f;
}

}  // namespace

std::optional<JournalManifest> ParseManifest(std::string_view bytes) {
    bool first = false;
    const std::optional<std::string_view> body = CheckedBody(bytes, first);
    if (!body) return std::nullopt;
    Reader r(body->substr(kMagic.size()));
    JournalManifest m;
    std::uint64_t count = 0;
    if (!ReadJobLines(r, first, m, count)) return std::nullopt;
    // Each file takes far more than one byte: a count beyond that is a lie.
    if (count > body->size()) return std::nullopt;
    m.files.reserve(static_cast<std::size_t>(count));
    std::set<std::uint64_t> keptNumbers;  // two files cannot share one kept file
    for (std::uint64_t i = 0; i < count; ++i) {
        std::optional<KeptFile> file = ReadFileLines(r, i, keptNumbers);
        if (!file) return std::nullopt;
        m.files.push_back(std::move(*file));
    }
    if (!r.Ok() || !r.AtEnd()) return std::nullopt;
    return m;
}
