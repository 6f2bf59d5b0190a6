#include "window/AppSetup.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include "system/DataFolders.h"

bool InstallQtTranslations(QCoreApplication& app) {
    // The program's own texts are Chinese whatever the desktop's language,
    // so Qt's are too; dates and sizes in the file dialog follow suit.
    const QLocale chinese(QLocale::Chinese, QLocale::China);
    QLocale::setDefault(chinese);
    const QStringList folders = {QLibraryInfo::path(QLibraryInfo::TranslationsPath),
                                 QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("translations"))};
    for (const QString& folder : folders) {
        auto* translator = new QTranslator(&app);
        // "qt" names the catalogue that gathers Qt's modules; "qtbase" alone
        // holds the widgets' texts where the gathering one is not shipped.
        for (const QString& name : {QStringLiteral("qt"), QStringLiteral("qtbase")}) {
            if (translator->load(chinese, name, QStringLiteral("_"), folder)) {
                QCoreApplication::installTranslator(translator);
                return true;
            }
        }
        delete translator;
    }
    return false;
}

QStringList DataFolders(const QString& programFolder) {
    QStringList folders;
    for (const std::u16string& folder : DataFolders(QDir::toNativeSeparators(programFolder).toStdU16String()))
        folders.append(QDir::cleanPath(QString::fromStdU16String(folder)));
    return folders;
}
