#pragma once
// A rewrite whose new content is byte for byte what the target holds changes
// nothing: it is discarded instead of renamed, so the file keeps its
// modification time and the job keeps no old version of it.
#include "textfile/SafeRewrite.h"

// True when the complete, closed temporary file of `rewrite` holds exactly
// the bytes of the file it would replace (which must still be the file that
// was read). False whenever that cannot be told (nothing stood there, a read
// fails): the rewrite then goes ahead as usual.
bool RewriteChangesNothing(const SafeRewrite& rewrite);
