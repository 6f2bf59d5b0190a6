// Windows: the program's folder from the module's file name, the user's data
// folder in the roaming application data.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <windows.h>

// After windows.h, which it needs.
#include <shlobj.h>

#include "system/DataFolders.h"
#include "system/Paths.h"

namespace {
std::u16string AsU16(const std::wstring& w) { return std::u16string(w.begin(), w.end()); }
}  // namespace

namespace platform {

std::u16string ProgramFolder() {
    std::vector<wchar_t> buf(MAX_PATH);
    for (;;) {
        const DWORD n = ::GetModuleFileNameW(nullptr, buf.data(), static_cast<DWORD>(buf.size()));
        if (n == 0) return {};
        if (n < buf.size()) return FolderOf(AsU16(std::wstring(buf.data(), n)));
        buf.resize(buf.size() * 2);  // cut off: a longer path
    }
}

std::u16string UserDataHome() {
    // The folder Qt's AppDataLocation is built on, so data files kept there
    // by earlier versions of the window are still found.
    wchar_t folder[MAX_PATH] = {};
    if (FAILED(::SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, folder))) return {};
    std::u16string path = AsU16(folder);
    while (!path.empty() && IsPathSeparator(path.back())) path.pop_back();
    return path;
}

std::u16string LocalAppDataFolder() {
    std::u16string path;
    if (const wchar_t* env = ::_wgetenv(L"LOCALAPPDATA"); env && std::filesystem::path(env).is_absolute()) {
        path = AsU16(env);
    } else {
        wchar_t folder[MAX_PATH] = {};
        if (FAILED(::SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, folder))) return {};
        path = AsU16(folder);
    }
    while (!path.empty() && IsPathSeparator(path.back())) path.pop_back();
    return path;
}

}  // namespace platform

std::u16string UserCacheFolder() {
    // The local folder (a cache does not roam), in the program's folder that
    // the undo journal uses too.
    const std::u16string local = platform::LocalAppDataFolder();
    if (local.empty()) return local;
    return local + kPathSeparator + u"DADezura" + kPathSeparator + u"cache";
}
