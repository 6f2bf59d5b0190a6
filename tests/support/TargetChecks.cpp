/*
 * Answers the tests' questions about files through the platform's identity lookup and through a
 * safe rewrite that is opened but never committed.
 */
#include "tests/support/TargetChecks.h"

#include "system/Paths.h"
#include "system/Platform.h"
#include "textfile/SafeRewrite.h"

FileIdentity CurrentIdentity(const std::u16string& path) { return platform::IdentityAt(ToFsPath(path), true); }

bool IsWritableTarget(const std::u16string& target) {
    SafeRewrite rewrite;
    // Any outcome other than NotWritable, including success, yields true.
    return rewrite.Open(target).error != IoError::NotWritable;
}
