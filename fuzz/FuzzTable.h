#pragma once
// The small fixed character table of the compile targets: printable ASCII on
// the base page, then enough CJK characters to fill the next nine pages (so
// every page numbering and tag form occurs), plus a few characters the fuzz
// alphabet uses. Some characters of that alphabet are left out on purpose so
// that out-of-range characters occur too.
#include "compile/CharTable.h"

const CharTable& FuzzCharTable();
