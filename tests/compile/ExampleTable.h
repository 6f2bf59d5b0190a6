#pragma once
// The table the compile tests share: printable ASCII on the base page with
// its own values as codes, 你 and 好 on page 2 with the codes 1 and 2, and a
// few characters placed on the codes and pages that need escaping or unusual
// size numbers.
#include "compile/CharTable.h"

namespace example {
inline constexpr char16_t kPage2Quote = u'一';      // page 2, code 0x22
inline constexpr char16_t kPage3Less = u'二';       // page 3, code 0x3C
inline constexpr char16_t kPage3Backslash = u'三';  // page 3, code 0x5C
inline constexpr char16_t kPage1 = u'甲';           // page 1, code 5
inline constexpr char16_t kPage10 = u'乙';          // page 10, code 6
inline constexpr char16_t kPage10Quote = u'丙';     // page 10, code 0x22
inline constexpr char16_t kMissing = u'龘';         // not in the table

inline CharTable Table() {
    CharTable t;
    for (char16_t c = 0x20; c <= 0x7E; ++c) t.Set(c, lbs{8, c, 0});
    t.Set(u'你', lbs{2, 1, 1});
    t.Set(u'好', lbs{2, 2, 1});
    t.Set(kPage2Quote, lbs{2, 0x22, 1});
    t.Set(kPage3Less, lbs{3, 0x3C, 1});
    t.Set(kPage3Backslash, lbs{3, 0x5C, 1});
    t.Set(kPage1, lbs{1, 5, 1});
    t.Set(kPage10, lbs{10, 6, 1});
    t.Set(kPage10Quote, lbs{10, 0x22, 1});
    return t;
}
}  // namespace example
