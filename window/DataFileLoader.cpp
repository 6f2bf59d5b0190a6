#include "window/DataFileLoader.h"

#include <QMetaObject>
#include <QPointer>

#include "system/DataFolders.h"

namespace {
// The first folder that holds the file is the one it is read from, as the
// companion does; a file there that cannot be read is not passed over for an
// older copy.
DataFileRead ReadDataFile(const std::u16string& programFolder, const std::u16string& name,
                          const std::function<bool(const std::u16string&)>& load) {
    DataFileRead file;
    const std::u16string found = FindDataFile(programFolder, name, file.places);
    if (!found.empty() && load(found)) {
        file.path = found;
        file.read = true;
    }
    return file;
}
}  // namespace

void CDataFileLoader::Start(const std::u16string& programFolder, QObject* owner, std::function<void()> ready) {
    m_thread = std::thread([this, programFolder, owner = QPointer<QObject>(owner), ready = std::move(ready)] {
        m_loaded.characterList = ReadDataFile(programFolder, u"QEL.db", [this](const std::u16string& path) {
            return LoadCharacterListFile(path, m_loaded.charTable);
        });
        m_loaded.dictionaryFile = ReadDataFile(programFolder, u"dict.db", [this](const std::u16string& path) {
            return LoadDictionaryFile(path, m_loaded.dictionary);
        });
        // Queued with the owner as context: dropped if the owner has gone.
        if (owner) QMetaObject::invokeMethod(owner.data(), ready, Qt::QueuedConnection);
    });
}

void CDataFileLoader::Wait() {
    if (m_thread.joinable()) m_thread.join();
}
