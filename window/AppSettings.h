#pragma once
// The program's one settings store: QSettings with organisation and
// application "DADezura" in the system's own form (the registry on Windows,
// ~/.config/DADezura/DADezura.conf on Linux). The companion keeps no
// settings: everything it does is given on its command line.
#include <QSettings>
#include <QString>

QSettings AppSettings();

namespace settingskey {
// The state of check box ids::kAlignedMerge, kept between runs; unset means unchecked.
inline constexpr char kAlignedMerge[] = "merge/aligned";
// The state of check box ids::kLongestMatch ("整词优先"); unset means unchecked.
inline constexpr char kLongestMatch[] = "replace/longestMatch";
// The replacement's direction: true when "繁中词汇->简中词汇" is chosen; unset means 简->繁.
inline constexpr char kTradToSimp[] = "replace/tradToSimp";
// The undo journal's limits: the jobs kept (0: no journal) and the MiB of old
// versions kept; unset means 10 jobs and 1024 MiB.
inline constexpr char kUndoMaxJobs[] = "undo/maxJobs";
inline constexpr char kUndoMaxMegabytes[] = "undo/maxMegabytes";
// The folder a file was last chosen from in a browse dialog.
inline constexpr char kLastBrowseFolder[] = "browse/lastFolder";
// The project files last opened or saved, the latest first.
inline constexpr char kRecentProjects[] = "projects/recent";
// The merge panel's texts when the window last closed (UTF-8 bytes, a name
// byte the code set cannot decode kept as itself).
inline constexpr char kSessionSource[] = "session/source";
inline constexpr char kSessionTranslation[] = "session/translation";
inline constexpr char kSessionDifference[] = "session/difference";
inline constexpr char kSessionMergedName[] = "session/mergedName";
}  // namespace settingskey

// The folder for what the window keeps between runs besides the settings
// (the work list of the last session): the user's state folder.
QString StateFolder();

// Tests: the store becomes an ini file in `folder`, and the state folder is
// `folder` too, so a test run never touches the user's own.
void SetSettingsFolderForTesting(const QString& folder);

// The folder a file was last chosen from; empty when none was. Versions
// before the one store kept it in a store of its own (dadezura.ini in the
// user's configuration folder): found only there, it is moved over once.
QString LastBrowseFolder();
void SetLastBrowseFolder(const QString& folder);
