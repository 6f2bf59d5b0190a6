#pragma once
// Sets (or, with nullopt, unsets) an environment variable of this process for
// one scope, and puts the old value back after it. Values are UTF-8; on
// Windows they reach the wide environment, which the programs read.
#include <optional>
#include <string>

class EnvVar {
public:
    EnvVar(const char* name, std::optional<std::string> value);
    ~EnvVar();
    EnvVar(const EnvVar&) = delete;
    EnvVar& operator=(const EnvVar&) = delete;

private:
    const char* m_name;
    std::optional<std::string> m_old;
};

// The variable that names the user's state folder, where the undo journal
// lies: XDG_STATE_HOME on POSIX, LOCALAPPDATA on Windows.
extern const char* const kStateFolderVariable;
