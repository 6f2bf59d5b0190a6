#pragma once
// QEL.db and dict.db read on a thread of their own: a dictionary of a million
// pairs takes seconds to read, and the window is on screen meanwhile. The
// files are found the same way as the companion finds them
// (system/DataFolders.h); what was read is handed to the window on its own
// thread, which shows the boxes for files that could not be read.
#include <QObject>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "compile/CharTable.h"
#include "vocab/Dictionary.h"

// One data file: where it was read from and the places looked in.
struct DataFileRead {
    std::u16string path;                 // empty when it was not read
    std::vector<std::u16string> places;  // every place looked in, in order
    bool read = false;
};

struct LoadedDataFiles {
    CharTable charTable;
    Dictionary dictionary;
    DataFileRead characterList;
    DataFileRead dictionaryFile;
};

class CDataFileLoader {
public:
    CDataFileLoader() = default;
    ~CDataFileLoader() { Wait(); }
    CDataFileLoader(const CDataFileLoader&) = delete;
    CDataFileLoader& operator=(const CDataFileLoader&) = delete;

    // Starts reading both files; `ready` then runs on `owner`'s thread (never
    // once `owner` is gone). Call once.
    void Start(const std::u16string& programFolder, QObject* owner, std::function<void()> ready);
    // Blocks until the reading thread has finished (the window's own wait,
    // and the destructor's).
    void Wait();
    // What was read; call once `ready` has run or Wait() returned.
    LoadedDataFiles& Loaded() { return m_loaded; }

private:
    std::thread m_thread;
    LoadedDataFiles m_loaded;  // written by the reading thread until it ends
};
