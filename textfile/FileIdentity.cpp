/*
 * Identity of the file a path names, following any link.
 */
#include "textfile/FileIdentity.h"

#include "textfile/Paths.h"
#include "textfile/Platform.h"

FileIdentity CurrentIdentity(const std::u16string& path) { return platform::IdentityAt(ToFsPath(path), true); }
