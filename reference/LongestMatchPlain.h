#pragma once
// The longest-match replacement the plain way: at each position every pair is
// tried, the longest source term that starts there wins (among equal terms the
// last pair), and the scan goes on after it. Kept as the reference that
// LongestMatchReplacer is checked against.
#include <string>
#include <string_view>

#include "vocab/TermList.h"

std::u16string LongestMatchPlain(std::u16string_view text, const TermList& from, const TermList& to);
