/*
 * Handles project files behind the work list's menu. Opening and saving pass the path with native
 * separators to LoadProject or SaveProject, and only when that succeeds is the path moved to the
 * head of the recent list in the settings. AddProjectItems builds the items, and each one does its
 * work through dialog.RunGuarded. The recent submenu lists the paths as they stood when the menu
 * was built.
 */
#include "window/ProjectMenu.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLatin1String>
#include <QMenu>

#include "worklist/WorkList.h"
#include "window/AppSettings.h"
#include "window/ZUDezevorDlg.h"

namespace {
const QString kProjectFilter = QStringLiteral("项目文件 (*.ini);;所有文件 (*)");

// File dialogs start in the folder of the latest project, or in the current folder when none is
// remembered.
QString StartFolder() {
    const QStringList recent = RecentProjects();
    if (!recent.isEmpty()) return QFileInfo(recent.first()).absolutePath();
    return QDir::currentPath();
}
}  // namespace

bool IsProjectFile(const QString& path) {
    const QFileInfo info(path);
    // isFile() is false for folders and missing paths, so only a real file with this suffix
    // counts.
    return info.suffix().compare(QLatin1String("ini"), Qt::CaseInsensitive) == 0 && info.isFile();
}

QStringList RecentProjects() { return AppSettings().value(QLatin1String(settingskey::kRecentProjects)).toStringList(); }

void RememberProject(const QString& path) {
    // Stored as an absolute path with native separators, so one file reached by different
    // spellings is kept only once.
    const QString full = QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
    QStringList recent = RecentProjects();
    // A path already in the list moves to the front instead of appearing twice: [A, B] after
    // remembering B is [B, A]; the oldest entries beyond the limit are dropped.
    recent.removeAll(full);
    recent.prepend(full);
    while (recent.size() > kRecentProjectsKept) recent.removeLast();
    AppSettings().setValue(QLatin1String(settingskey::kRecentProjects), recent);
}

bool OpenProject(CZUDezevorDlg& dialog, const QString& path) {
    // A project that could not be read is not remembered.
    if (!LoadProject(dialog, QDir::toNativeSeparators(path).toStdU16String())) return false;
    RememberProject(path);
    return true;
}

bool SaveProjectAs(CZUDezevorDlg& dialog, const QString& path) {
    if (!SaveProject(dialog, QDir::toNativeSeparators(path).toStdU16String())) return false;
    RememberProject(path);
    return true;
}

void AddProjectItems(QMenu& menu, CZUDezevorDlg& dialog, bool enabled) {
    QAction* open = menu.addAction(QStringLiteral("打开项目…"), &dialog, [&dialog] {
        const QString path =
            QFileDialog::getOpenFileName(&dialog, QStringLiteral("打开项目"), StartFolder(), kProjectFilter);
        // An empty path means the dialog was cancelled.
        if (!path.isEmpty()) dialog.RunGuarded([&] { OpenProject(dialog, path); });
    });
    open->setObjectName(QStringLiteral("openProjectAction"));
    open->setEnabled(enabled);
    QAction* saveAs = menu.addAction(QStringLiteral("项目另存为…"), &dialog, [&dialog] {
        const QString path =
            QFileDialog::getSaveFileName(&dialog, QStringLiteral("项目另存为"),
                                         QDir(StartFolder()).filePath(QStringLiteral("project.ini")), kProjectFilter);
        if (!path.isEmpty()) dialog.RunGuarded([&] { SaveProjectAs(dialog, path); });
    });
    saveAs->setObjectName(QStringLiteral("saveProjectAsAction"));
    saveAs->setEnabled(enabled);
    QMenu* recent = menu.addMenu(QStringLiteral("最近的项目"));
    recent->setObjectName(QStringLiteral("recentProjectsMenu"));
    const QStringList paths = RecentProjects();
    for (const QString& path : paths) {
        // path is captured by value, because the loop variable is gone by the time the item is
        // chosen.
        recent->addAction(path, &dialog, [&dialog, path] { dialog.RunGuarded([&] { OpenProject(dialog, path); }); });
    }
    recent->setEnabled(enabled && !paths.isEmpty());
}
