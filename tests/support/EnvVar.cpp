/*
 * Swaps one environment variable for a scope. The constructor saves the current value through Get
 * before writing the new one through Set. The destructor writes the saved value back, and unsets
 * the variable when there was none. Get and Set use the wide environment on Windows and the narrow
 * one elsewhere.
 */
#include "tests/support/EnvVar.h"

#include <cstdlib>

#ifdef _WIN32
#include "system/Utf.h"
#endif

namespace {

#ifdef _WIN32
std::wstring Wide(const std::string& utf8) {
    // Windows wchar_t is 16 bits, so the UTF-16 units copy across one for one.
    const std::u16string u = FromUtf8(utf8);
    return std::wstring(u.begin(), u.end());
}

std::optional<std::string> Get(const char* name) {
    const wchar_t* value = ::_wgetenv(Wide(name).c_str());
    if (!value) return std::nullopt;
    const std::wstring w(value);
    return ToUtf8(std::u16string(w.begin(), w.end()));
}

// An empty value removes the variable.
void Set(const char* name, const std::optional<std::string>& value) {
    ::_wputenv_s(Wide(name).c_str(), value ? Wide(*value).c_str() : L"");
}
#else
std::optional<std::string> Get(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
}

void Set(const char* name, const std::optional<std::string>& value) {
    if (value)
        ::setenv(name, value->c_str(), 1);
    else
        ::unsetenv(name);
}
#endif

}  // namespace

#ifdef _WIN32
const char* const kStateFolderVariable = "LOCALAPPDATA";
#else
const char* const kStateFolderVariable = "XDG_STATE_HOME";
#endif

// Only the name pointer is kept, not its text, so that text must outlive the object.
EnvVar::EnvVar(const char* name, std::optional<std::string> value) : m_name(name), m_old(Get(name)) {
    Set(m_name, value);
}

EnvVar::~EnvVar() { Set(m_name, m_old); }
