#include "worklist/WorkList.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <type_traits>
#include <unordered_set>
#include <utility>

#include <unicode/uchar.h>
#include <unicode/ucnv.h>
#include <boost/regex/icu.hpp>

#include "worklist/WorkListStore.h"
#include "job/FailureReason.h"
#include "job/JobFrame.h"
#include "system/Paths.h"
#include "system/Platform.h"
#include "textfile/CodePage.h"
#include "textfile/MatchSubject.h"
#include "textfile/SafeRewrite.h"
#include "textfile/StdioFileEx.h"
#include "textfile/WalkedFiles.h"

namespace fs = std::filesystem;

namespace {
// Only paths of at least this many characters are looked at (drops and project lines).
constexpr std::size_t kMinPathLength = 6;
// The folder walk does not enter a folder whose path with its separator is this long
// or longer: the longest path the original search pattern could hold.
constexpr std::size_t kMaxSearchPattern = 4095;

const boost::u32regex& Filter() {
    static const boost::u32regex filter =
        boost::make_u32regex(std::u16string(u".*\\.(infos|lngs)$").c_str(), boost::regex::perl | boost::regex::icase);
    return filter;
}
}  // namespace

bool IsFileSystemRoot(const std::u16string& folder) {
    std::error_code ec;
    const fs::path resolved = fs::canonical(ToFsPath(folder), ec);
    if (ec || !fs::is_directory(resolved, ec)) return false;
    // "/" or "C:\"; a share's root "\\server\share" has one name after its root.
    const fs::path rest = resolved.relative_path();
    if (rest.empty()) return true;
    const std::u16string rootName = FromFsPath(resolved.root_name());
    return rootName.size() > 2 && IsPathSeparator(rootName[0]) && IsPathSeparator(rootName[1]) &&
           std::distance(rest.begin(), rest.end()) == 1;
}

bool PassesWorkListFilter(const std::u16string& path) {
    // A project line or a file name may hold a lone surrogate (a name byte the
    // locale could not decode is kept as one), which the engine would throw on.
    const MatchSubject subject(path);
    return boost::regex_match(subject.begin(), subject.end(), Filter());
}

std::u16string WorkListAdder::KeyOf(const std::u16string& path) {
    if (!kFileNamesIgnoreCase) return path;
    std::u16string key = path;
    for (char16_t& c : key) c = static_cast<char16_t>(u_foldCase(c, U_FOLD_CASE_DEFAULT));
    return key;
}

WorkListAdder::WorkListAdder(WorkListStore& ops, RootTest isRoot) : m_ops(ops), m_isRoot(std::move(isRoot)) {
    const int count = ops.ListCount();
    m_keys.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) m_keys.insert(KeyOf(ops.ListText(i)));
}

bool WorkListAdder::Insert(const std::u16string& path) {
    if (!m_keys.insert(KeyOf(path)).second) return false;
    m_ops.ListAppend(path);
    return true;
}

bool WorkListAdder::Add(const std::u16string& path) {
    // Named by the user: a link at this path is followed, even if a walk found it before.
    ForgetWalked(path);
    return Insert(path);
}

void WorkListAdder::AddFolderFiles(const std::u16string& folder) {
    if (m_isRoot && m_isRoot(folder)) {
        m_problems.push_back({folder, worklisttext::kCauseRoot});
        return;
    }
    // The folders below this one are the walk's: a file is later written
    // only while none of them has become a link (WalkedFoldersHold).
    m_walkedFrom = folder.size() + (folder.empty() || !IsPathSeparator(folder.back()) ? 1 : 0);
    Walk(folder);
}

void WorkListAdder::Walk(const std::u16string& folder) {
    std::u16string base = folder;
    if (base.empty() || !IsPathSeparator(base.back())) base += kPathSeparator;
    if (base.size() + 1 > kMaxSearchPattern) {
        m_problems.push_back({folder, WithCause(worklisttext::kCauseUnreadable, jobtext::kCauseNameTooLong)});
        return;
    }
    std::error_code ec;
    fs::directory_iterator it(ToFsPath(base), ec);
    if (ec) {
        // A path that is no folder (a dropped file of another type) or no
        // longer there has nothing to walk; anything else is told.
        const std::error_condition condition = ec.default_error_condition();
        if (condition != std::errc::not_a_directory && condition != std::errc::no_such_file_or_directory)
            m_problems.push_back({folder, WithCause(worklisttext::kCauseUnreadable, CauseText(ec))});
        return;
    }
    for (const fs::directory_iterator end; it != end; it.increment(ec)) {
        if (ec) break;
        const std::u16string name = FromFsPath(it->path().filename());
        if (name == u"." || name == u"..") continue;
        std::error_code typeError;
        // A link is not taken, to a folder (it could lead back up the tree) or
        // to a file (it could lead out of it), as find and git walk a tree.
        if (it->is_symlink(typeError) || typeError) continue;
        const std::u16string full = base + name;
        if (it->is_directory(typeError)) {
            Walk(full);
        } else if (PassesWorkListFilter(full) && Insert(full)) {
            MarkWalked(full, m_walkedFrom);
        }
    }
    // The listing broke off: the rest of this folder is not in the list.
    if (ec) m_problems.push_back({folder, WithCause(worklisttext::kCauseUnreadable, CauseText(ec))});
}

void AddFolderFiles(WorkListStore& ops, const std::u16string& folder) { WorkListAdder(ops).AddFolderFiles(folder); }

std::u16string WalkProblemsText(const std::vector<WalkProblem>& problems) {
    std::u16string text = worklisttext::kWalkProblemsHeader;
    for (const WalkProblem& p : problems) text += u"\r\n" + p.path + u"：" + p.cause;
    return text;
}

bool TooShortForWorkList(const std::u16string& path) { return path.size() < kMinPathLength; }

std::vector<WalkProblem> AddDroppedPaths(WorkListStore& ops, const std::vector<std::u16string>& paths,
                                         WorkListAdder::RootTest isRoot) {
    WorkListAdder adder(ops, std::move(isRoot));
    for (auto it = paths.rbegin(); it != paths.rend(); ++it) {
        const std::u16string& path = *it;
        if (TooShortForWorkList(path)) continue;
        if (PassesWorkListFilter(path))
            adder.Add(path);
        else
            adder.AddFolderFiles(path);
    }
    UpdateListExtent(ops);
    return adder.Problems();
}

void DeleteSelectedEntry(WorkListStore& ops) {
    if (!ops.IsWorkListEnabled()) return;
    const int selected = ops.ListSelection();
    if (selected < 0) return;
    ops.ListDelete(selected);
    const int count = ops.ListCount();
    if (selected < count)
        ops.ListSelect(selected);
    else
        ops.ListSelect(count - 1);  // -1 (none) once the list is empty
    UpdateListExtent(ops);
}

void UpdateListExtent(WorkListStore& ops) {
    int widest = 0;
    const int count = ops.ListCount();
    for (int i = 0; i < count; ++i) widest = std::max(widest, ops.ListTextWidth(ops.ListText(i)));
    ops.ListSetScrollWidth(widest);
}

namespace {
// Where names are bytes (POSIX), a project line is the name's own bytes, so a
// name the code set cannot decode survives a save and a load; where names are
// UTF-16 (Windows), the file is ANSI text as it always was, unless a name
// has a character the ANSI code page lacks (or half a surrogate pair): then
// the file is UTF-16 with its mark, which a load reads back unchanged,
// rather than a file where the name has become another one.
constexpr bool kNamesAreBytes = std::is_same_v<fs::path::value_type, char>;

bool AnsiCodePageHoldsAll(const std::vector<std::u16string>& lines) {
    UConverter* converter = OpenCodePageConverter(EffectiveCodePage(-1));
    if (!converter) return false;
    UErrorCode status = U_ZERO_ERROR;
    ucnv_setFromUCallBack(converter, UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    bool holds = U_SUCCESS(status);
    for (std::size_t i = 0; i < lines.size() && holds; ++i) {
        status = U_ZERO_ERROR;
        // Only measured: a character the code page lacks stops it with an error.
        ucnv_fromUChars(converter, nullptr, 0, reinterpret_cast<const UChar*>(lines[i].data()),
                        static_cast<int32_t>(lines[i].size()), &status);
        holds = U_SUCCESS(status) || status == U_BUFFER_OVERFLOW_ERROR || status == U_STRING_NOT_TERMINATED_WARNING;
        ucnv_resetFromUnicode(converter);
    }
    ucnv_close(converter);
    return holds;
}

bool ReadWholeFile(const std::u16string& path, std::string& bytes) {
    std::error_code ec;
    if (!fs::is_regular_file(ToFsPath(path), ec)) return false;
    std::ifstream in(ToFsPath(path), std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}
}  // namespace

std::optional<std::vector<std::u16string>> ReadProjectLines(const std::u16string& projectPath) {
    std::vector<std::u16string> lines;
    if constexpr (kNamesAreBytes) {
        std::string bytes;
        if (!ReadWholeFile(projectPath, bytes)) return std::nullopt;
        const bool utf16 = bytes.size() >= 2 && bytes[0] == '\xFF' && bytes[1] == '\xFE';
        if (!utf16) {
            std::size_t begin = 0;
            while (begin < bytes.size()) {
                std::size_t end = bytes.find('\n', begin);
                if (end == std::string::npos) end = bytes.size();
                std::size_t stop = end;
                if (stop > begin && bytes[stop - 1] == '\r') --stop;
                lines.push_back(FromFsPath(fs::path(bytes.substr(begin, stop - begin))));
                begin = end + 1;
            }
            return lines;
        }
    }
    // A UTF-16 file (with its mark), and every file where names are UTF-16.
    CStdioFileEx file;
    if (!file.Open(projectPath, CStdioFileEx::modeRead)) return std::nullopt;
    std::u16string line;
    while (file.ReadString(line)) lines.push_back(line);
    // A file that breaks off while being read is not taken in part.
    if (file.Failed()) return std::nullopt;
    file.Close();
    return lines;
}

IoResult WriteProjectLines(const std::u16string& projectPath, const std::vector<std::u16string>& lines) {
    // Written beside itself and renamed into place, so a failed save never
    // leaves the previous project cut off.
    SafeRewrite out;
    if (IoResult opened = out.Open(projectPath); !opened) return opened;
    bool ok = true;
    if constexpr (kNamesAreBytes) {
        std::u16string error;
        std::FILE* f = platform::OpenForWriting(ToFsPath(out.TempPath()), error);
        if (!f) return IoResult::Fail(IoError::Create, error);
        for (const std::u16string& line : lines) {
            const std::string bytes = ToFsPath(line).string() + "\r\n";
            if (ok) ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
        }
        ok = std::fflush(f) == 0 && ok;
        ok = std::fclose(f) == 0 && ok;
    } else {
        CStdioFileEx file;
        const std::uint32_t encoding = AnsiCodePageHoldsAll(lines) ? 0 : CStdioFileEx::typeUtf16;
        ok = file.Open(out.TempPath(), CStdioFileEx::modeCreate | CStdioFileEx::modeWrite | encoding);
        for (std::size_t i = 0; i < lines.size() && ok; ++i) ok = file.WriteString(lines[i] + u"\r\n");
        ok = file.Close() && ok;
    }
    if (!ok) return IoResult::Fail(IoError::Write);
    return out.Commit();
}

std::vector<std::u16string> ProjectLinesOf(WorkListStore& ops) {
    // Last entry first, the form the file has always had.
    std::vector<std::u16string> lines;
    for (int i = ops.ListCount() - 1; i >= 0; --i) lines.push_back(ops.ListText(i));
    return lines;
}

std::size_t FillFromProjectLines(WorkListStore& ops, const std::vector<std::u16string>& lines) {
    for (int i = ops.ListCount() - 1; i >= 0; --i) ops.ListDelete(i);
    WorkListAdder adder(ops);
    std::size_t passedOver = 0;
    // The file lists the last entry first: read from its end, a save and a
    // load give back the list in its own order.
    for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
        const std::u16string& entry = *it;
        if (entry.empty()) continue;
        if (entry.size() < kMinPathLength || !PassesWorkListFilter(entry) || !adder.Add(entry)) ++passedOver;
    }
    UpdateListExtent(ops);
    return passedOver;
}

std::u16string LoadedText(std::size_t passedOver) {
    if (passedOver == 0) return worklisttext::kLoaded;
    const std::string n = std::to_string(passedOver);
    return worklisttext::kLoaded + u"略过 " + std::u16string(n.begin(), n.end()) + u" 行。";
}

bool SaveProject(WorkListStore& ops, const std::u16string& projectPath) {
    const bool ok = static_cast<bool>(WriteProjectLines(projectPath, ProjectLinesOf(ops)));
    ops.SetStatusText(ok ? worklisttext::kSaved : worklisttext::kSaveFailed);
    return ok;
}

bool LoadProject(WorkListStore& ops, const std::u16string& projectPath) {
    const std::optional<std::vector<std::u16string>> lines = ReadProjectLines(projectPath);
    if (!lines) {
        // The work list stays as it was.
        ops.SetStatusText(worklisttext::kLoadFailed);
        return false;
    }
    ops.SetStatusText(LoadedText(FillFromProjectLines(ops, *lines)));
    return true;
}
