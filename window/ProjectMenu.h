#pragma once
// Project files anywhere, not only project.ini in the current folder: the
// work list's context menu opens one ("打开项目…"), saves the list as one
// ("项目另存为…") and offers the last few again ("最近的项目"); a project file
// dropped on the list is opened the same way.
#include <QString>
#include <QStringList>

class CZUDezevorDlg;
class QMenu;

// How many project files are remembered.
inline constexpr int kRecentProjectsKept = 6;

// A path that a drop opens as a project file: an existing file whose name
// ends in ".ini" (any case).
bool IsProjectFile(const QString& path);

// Replaces the work list by the project file's (the status says how it went)
// and remembers it; false when it could not be read.
bool OpenProject(CZUDezevorDlg& dialog, const QString& path);
// Saves the work list as the project file `path` and remembers it.
bool SaveProjectAs(CZUDezevorDlg& dialog, const QString& path);

// The project files last opened or saved, the latest first, as the menu shows them.
QStringList RecentProjects();
void RememberProject(const QString& path);

// Adds the project items to the work list's menu; they are disabled while a job runs.
void AddProjectItems(QMenu& menu, CZUDezevorDlg& dialog, bool enabled);
