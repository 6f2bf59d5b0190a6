#pragma once
// A file made whole in memory (a report, a picture, a backup) put in place
// through the safe rewrite: a temporary file beside the target, synced and
// renamed over it, so the target holds its old content or all of the new,
// and a full disk or a read-only target leaves it as it was.
#include <functional>
#include <string>
#include <string_view>

#include "textfile/SafeRewrite.h"

// Replaces `target` with `bytes`. A failure says what failed and carries the
// system's error number (a full disk is ENOSPC). `commit`, when given, puts
// the complete rewrite in place instead of its own Commit() (a job that keeps
// the old version first).
IoResult RewriteWithBytes(const std::u16string& target, std::string_view bytes, LinkPolicy links,
                          const std::function<IoResult(SafeRewrite&)>& commit = {});
