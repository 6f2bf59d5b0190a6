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
// The folder a file was last chosen from in a browse dialog.
inline constexpr char kLastBrowseFolder[] = "browse/lastFolder";
}  // namespace settingskey

// The folder a file was last chosen from; empty when none was. Versions
// before the one store kept it in a store of its own (dadezura.ini in the
// user's configuration folder): found only there, it is moved over once.
QString LastBrowseFolder();
void SetLastBrowseFolder(const QString& folder);
