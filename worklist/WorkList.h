#pragma once
// The work list: the full paths of the game text files the
// jobs process. Entries get in by drops and by loading the project file, and
// leave by the Delete key. The list box is the only store; these procedures
// work on it through WorkListStore.
#include <functional>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "textfile/SafeRewrite.h"

class WorkListStore;

// The file-name filter ".*\.(infos|lngs)$", case-insensitive, whole path.
bool PassesWorkListFilter(const std::u16string& path);
// A dropped path this short (a drive's root, say) is passed over: a walk of
// it would take a whole disk.
bool TooShortForWorkList(const std::u16string& path);

// True when `folder` is the root of a file system ("/", "C:\", a share's root),
// links resolved: such a folder is never walked. It is what "$GAME_DIR/"
// gives when the variable is unset, and a walk would reach every game text
// file on the disk.
bool IsFileSystemRoot(const std::u16string& folder);

// A folder the walk could not take in whole, and why (in the user's words).
struct WalkProblem {
    std::u16string path;
    std::u16string cause;
};

// Adds entries to the list, keeping out a path that is already an entry: the
// same path exactly, or compared without case where the file system ignores
// case (Windows). The entries are indexed once, when the adder is made, so a
// batch of N additions costs O(N); make one adder per batch, and none while
// another procedure changes the list.
class WorkListAdder {
public:
    using RootTest = std::function<bool(const std::u16string& folder)>;
    // `isRoot` tells a file system's root (tests put their own folders in its place).
    explicit WorkListAdder(WorkListStore& ops, RootTest isRoot = IsFileSystemRoot);
    // A path the user named. False when it is already an entry.
    bool Add(const std::u16string& path);
    // Adds every file below `folder`, at any depth, that passes the filter,
    // depth first in the order the file system lists names. No symbolic link
    // is taken: a link to a folder could make the walk endless, and a link to
    // a file could lead out of the tree; the files found are opened later
    // without following a link (WalkedFiles.h). A root is not walked, and a
    // folder that cannot be read, in part or at all, is noted in Problems().
    void AddFolderFiles(const std::u16string& folder);

    // The folders passed over or cut short so far, in the order met.
    const std::vector<WalkProblem>& Problems() const { return m_problems; }

private:
    static std::u16string KeyOf(const std::u16string& path);
    bool Insert(const std::u16string& path);
    void Walk(const std::u16string& folder);

    WorkListStore& m_ops;
    RootTest m_isRoot;
    std::unordered_set<std::u16string> m_keys;
    std::vector<WalkProblem> m_problems;
    std::size_t m_walkedFrom = 0;  // where the walked part of a path begins
};

// One folder walk as a batch of its own.
void AddFolderFiles(WorkListStore& ops, const std::u16string& folder);

// A drop of files and folders: visited from the last item to the first; a path
// shorter than 6 characters is passed over; a path that passes the filter is
// added, anything else is walked as a folder. Ends with UpdateListExtent.
// Returns a root that was not walked and the folders that could not be read,
// for the window to name in one warning box (WalkProblemsText).
std::vector<WalkProblem> AddDroppedPaths(WorkListStore& ops, const std::vector<std::u16string>& paths,
                                         WorkListAdder::RootTest isRoot = IsFileSystemRoot);

// The text that names the walk's problems, one "path：cause" a line.
std::u16string WalkProblemsText(const std::vector<WalkProblem>& problems);

// The Delete key: removes the selected entry and selects the entry that took
// its place, or the new last one. Does nothing while the list is disabled.
void DeleteSelectedEntry(WorkListStore& ops);

// Sets the list's horizontal scroll width to the widest entry.
void UpdateListExtent(WorkListStore& ops);

// The project file: one path a line, each ended by "\r\n", the work list's
// last entry first. Where file names are bytes (POSIX) each line holds the
// name's own bytes, so a name the code set cannot decode is kept; elsewhere
// the file is ANSI text. A file with the mark FF FE is read as UTF-16.
// The lines in file order; nullopt when the file cannot be read whole.
std::optional<std::vector<std::u16string>> ReadProjectLines(const std::u16string& projectPath);
// Replaces the file through the safe rewrite.
IoResult WriteProjectLines(const std::u16string& projectPath, const std::vector<std::u16string>& lines);
// The lines a save writes: the entries from the last to the first.
std::vector<std::u16string> ProjectLinesOf(WorkListStore& ops);
// Replaces the work list by the lines of a project file, read from the file's
// end so that the list comes back in the order it was saved in. Returns how
// many lines were passed over (too short, not a game text file, a duplicate;
// empty lines are not counted).
std::size_t FillFromProjectLines(WorkListStore& ops, const std::vector<std::u16string>& lines);
// "读取完毕。", and how many lines were passed over when there were any.
std::u16string LoadedText(std::size_t passedOver);

// project.ini in the current directory (or `projectPath` when given). The
// outcome goes to the status line; true when the file was written or read.
inline const std::u16string kProjectFileName = u"project.ini";
bool SaveProject(WorkListStore& ops, const std::u16string& projectPath = kProjectFileName);
bool LoadProject(WorkListStore& ops, const std::u16string& projectPath = kProjectFileName);

namespace worklisttext {
inline const std::u16string kSaveFailed = u"无法创建文件，保存失败。";
inline const std::u16string kSaved = u"保存完毕。";
inline const std::u16string kLoadFailed = u"文件不存在或无法读取。";
inline const std::u16string kLoaded = u"读取完毕。";
// What the walk could not take in.
inline const std::u16string kWalkProblemsHeader = u"以下文件夹未能完整读取，其中的文件未加入工作列表：";
inline const std::u16string kWalkProblemsCaption = u"警告";
inline const std::u16string kCauseRoot = u"这是文件系统的根目录，不会遍历整个磁盘";
inline const std::u16string kCauseUnreadable = u"无法读取文件夹";
}  // namespace worklisttext
