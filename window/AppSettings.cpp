/*
 * Chooses where settings and state live. Once a test folder is set, both go there: settings to an
 * INI file inside it, and state to the folder itself. Otherwise they use the native per-user store
 * and the platform state folder. The last browse folder is moved once from the older store the
 * first time it is read.
 */
#include "window/AppSettings.h"

#include <QDir>
#include <QLatin1String>

#include "journal/JournalPlatform.h"
#include "system/Paths.h"

namespace {
// The store of earlier versions that held only the last browse folder.
QSettings OldBrowseSettings() {
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("dadezura"),
                     QStringLiteral("dadezura"));
}

QString& TestFolder() {
    // Empty until SetSettingsFolderForTesting sets it; as a function-local static it exists before
    // its first use.
    static QString folder;
    return folder;
}
}  // namespace

QSettings AppSettings() {
    if (!TestFolder().isEmpty())
        return QSettings(QDir(TestFolder()).filePath(QStringLiteral("DADezura.ini")), QSettings::IniFormat);
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("DADezura"),
                     QStringLiteral("DADezura"));
}

QString StateFolder() {
    if (!TestFolder().isEmpty()) return TestFolder();
    return QString::fromStdU16String(FromFsPath(journal_platform::StateFolder()));
}

void SetSettingsFolderForTesting(const QString& folder) { TestFolder() = folder; }

QString LastBrowseFolder() {
    const QString key = QLatin1String(settingskey::kLastBrowseFolder);
    QSettings settings = AppSettings();
    if (!settings.contains(key)) {
        QSettings old = OldBrowseSettings();
        if (old.contains(key)) {
            settings.setValue(key, old.value(key));
            old.remove(key);  // moved, so a later choice is never overridden by it
        }
    }
    // When neither store holds the key, this returns an empty string.
    return settings.value(key).toString();
}

void SetLastBrowseFolder(const QString& folder) {
    AppSettings().setValue(QLatin1String(settingskey::kLastBrowseFolder), folder);
}
