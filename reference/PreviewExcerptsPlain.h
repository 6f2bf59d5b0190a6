#pragma once
// The preview's excerpts computed from the two whole texts at once: every line
// of both held, a stretch taken around each changed line. The preview itself
// collects them as the file goes by (ExcerptCollector), holding only the last
// few lines; this is the form it is checked against.
#include <cstddef>
#include <string_view>
#include <vector>

#include "vocab/PreviewExcerpts.h"

std::vector<PreviewExcerpt> PreviewExcerptsPlain(std::u16string_view oldText, std::u16string_view newText,
                                                 std::size_t context, std::size_t maxExcerpts);
