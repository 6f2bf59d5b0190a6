/*
 * Saves and restores the session. Each merge-panel text goes into the settings as UTF-8 bytes,
 * with undecodable units escaped, and the work list goes as project lines into worklist.ini in the
 * state folder. Restoring sets the texts in table order and then refills the work list.
 */
#include "window/Session.h"

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QLatin1String>

#include <filesystem>
#include <system_error>

#include "worklist/WorkList.h"
#include "system/Paths.h"
#include "system/Utf.h"
#include "window/AppSettings.h"
#include "window/ControlIds.h"
#include "window/ZUDezevorDlg.h"

namespace {

// Pairs a control id with the settings key that holds its text.
struct PanelText {
    int id;
    const char* key;
};
// The merged name comes last: the difference path sets a suggestion first.
const PanelText kPanelTexts[] = {
    {ids::kSourcePath, settingskey::kSessionSource},
    {ids::kTranslationPath, settingskey::kSessionTranslation},
    {ids::kDifferencePath, settingskey::kSessionDifference},
    {ids::kMergedName, settingskey::kSessionMergedName},
};

}  // namespace

QString SessionWorkListPath() { return QDir(StateFolder()).filePath(QStringLiteral("worklist.ini")); }

void SaveSession(CZUDezevorDlg& dialog) {
    QSettings settings = AppSettings();
    for (const PanelText& text : kPanelTexts) {
        // Kept as bytes rather than a QString, so the escaped text comes back unchanged through
        // FromUtf8.
        const std::string bytes = ToUtf8(dialog.GetText(text.id), Undecodable::Escape);
        settings.setValue(QLatin1String(text.key), QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
    }
    const QString path = SessionWorkListPath();
    std::error_code ec;
    // Errors land in ec instead of being thrown; the work list is written either way.
    std::filesystem::create_directories(ToFsPath(QFileInfo(path).absolutePath().toStdU16String()), ec);
    WriteProjectLines(path.toStdU16String(), ProjectLinesOf(dialog));
}

void RestoreSession(CZUDezevorDlg& dialog) {
    QSettings settings = AppSettings();
    for (const PanelText& text : kPanelTexts) {
        const QVariant value = settings.value(QLatin1String(text.key));
        // A key never saved leaves its edit as it is.
        if (!value.isValid()) continue;
        const QByteArray bytes = value.toByteArray();
        dialog.SetText(text.id, FromUtf8(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())),
                                         Undecodable::Escape));
    }
    // When no work list file can be read, the work list stays untouched.
    if (const auto lines = ReadProjectLines(SessionWorkListPath().toStdU16String()))
        FillFromProjectLines(dialog, *lines);
}
