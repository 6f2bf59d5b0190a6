#include "window/AppSettings.h"

#include <QLatin1String>

namespace {
// The store of earlier versions that held only the last browse folder.
QSettings OldBrowseSettings() {
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("dadezura"),
                     QStringLiteral("dadezura"));
}
}  // namespace

QSettings AppSettings() {
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("DADezura"),
                     QStringLiteral("DADezura"));
}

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
    return settings.value(key).toString();
}

void SetLastBrowseFolder(const QString& folder) {
    AppSettings().setValue(QLatin1String(settingskey::kLastBrowseFolder), folder);
}
