#pragma once
// The work list: the full paths of the game text files the
// jobs process. Entries get in by drops and by loading the project file, and
// leave by the Delete key. The list box is the only store; these procedures
// work on it through DialogOps.
#include <string>
#include <unordered_set>
#include <vector>

class DialogOps;

// The file-name filter ".*\.(infos|lngs)$", case-insensitive, whole path.
bool PassesWorkListFilter(const std::u16string& path);

// Adds entries to the list, keeping out a path that is already an entry: the
// same path exactly, or compared without case where the file system ignores
// case (Windows). The entries are indexed once, when the adder is made, so a
// batch of N additions costs O(N); make one adder per batch, and none while
// another procedure changes the list.
class WorkListAdder {
public:
    explicit WorkListAdder(DialogOps& ops);
    // False when the path is already an entry.
    bool Add(const std::u16string& path);
    // Adds every file below `folder`, at any depth, that passes the filter,
    // depth first in the order the file system lists names. No symbolic link
    // is taken: a link to a folder could make the walk endless, and a link to
    // a file could lead out of the tree.
    void AddFolderFiles(const std::u16string& folder);

private:
    static std::u16string KeyOf(const std::u16string& path);

    DialogOps& m_ops;
    std::unordered_set<std::u16string> m_keys;
};

// One folder walk as a batch of its own.
void AddFolderFiles(DialogOps& ops, const std::u16string& folder);

// A drop of files and folders: visited from the last item to the first; a path
// shorter than 6 characters is passed over; a path that passes the filter is
// added, anything else is walked as a folder. Ends with UpdateListExtent.
void AddDroppedPaths(DialogOps& ops, const std::vector<std::u16string>& paths);

// The Delete key: removes the selected entry and selects the entry that took
// its place, or the new last one. Does nothing while the list is disabled.
void DeleteSelectedEntry(DialogOps& ops);

// Sets the list's horizontal scroll width to the widest entry.
void UpdateListExtent(DialogOps& ops);

// project.ini in the current directory (or `projectPath` when given).
inline const std::u16string kProjectFileName = u"project.ini";
void SaveProject(DialogOps& ops, const std::u16string& projectPath = kProjectFileName);
void LoadProject(DialogOps& ops, const std::u16string& projectPath = kProjectFileName);

namespace worklisttext {
inline const std::u16string kSaveFailed = u"无法创建文件，保存失败。";
inline const std::u16string kSaved = u"保存完毕。";
inline const std::u16string kLoadFailed = u"文件不存在或无法读取。";
inline const std::u16string kLoaded = u"读取完毕。";
}  // namespace worklisttext
