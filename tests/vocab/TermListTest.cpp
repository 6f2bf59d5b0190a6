#include "vocab/TermList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

std::vector<std::u16string> Terms(const TermList& list) { return {list.begin(), list.end()}; }

}  // namespace

TEST(TermList, HoldsEachTermAsGiven) {
    // Empty terms between others, a term too long for a string's own room,
    // a surrogate pair, a lone surrogate and a NUL unit.
    const std::vector<std::u16string> given = {
        u"", u"汉语", u"", u"", std::u16string(300, u'x'), u"\U0002A6A5", u"\xD800", std::u16string(2, u'\0'), u""};
    TermList list;
    for (const std::u16string& term : given) list.push_back(term);
    ASSERT_EQ(list.size(), given.size());
    for (std::size_t i = 0; i < given.size(); ++i) EXPECT_EQ(list[i], given[i]) << i;
    EXPECT_EQ(Terms(list), given);
    EXPECT_EQ(list.front(), u"");
    EXPECT_EQ(list.back(), u"");
    EXPECT_EQ(std::count(list.begin(), list.end(), u""), 4);
    EXPECT_EQ(list.end() - list.begin(), static_cast<std::ptrdiff_t>(given.size()));
    EXPECT_EQ(list.begin()[1], u"汉语");

    list.clear();
    EXPECT_TRUE(list.empty());
    list.push_back(u"a");
    EXPECT_EQ(Terms(list), std::vector<std::u16string>{u"a"});
}

TEST(TermList, EqualOnlyWithTheSameTermsInTheSameOrder) {
    const TermList ab = {u"a", u"b"};
    TermList built;
    built.push_back(u"a");
    built.push_back(u"b");
    EXPECT_EQ(ab, built);
    // The same units split otherwise, or in another order, are other lists.
    EXPECT_FALSE(ab == (TermList{u"ab", u""}));
    EXPECT_FALSE(ab == (TermList{u"", u"ab"}));
    EXPECT_FALSE(ab == (TermList{u"b", u"a"}));
    EXPECT_FALSE(ab == (TermList{u"a"}));
    EXPECT_EQ(TermList{}, (TermList{std::initializer_list<std::u16string_view>{}}));
}

// Appending a view of the list's own term while the units move to a larger
// block: the copy must be taken from the old block before it is let go.
TEST(TermList, AppendsItsOwnTermWhileGrowing) {
    TermList list;
    list.push_back(u"汉语词典");
    std::vector<std::u16string> expected{u"汉语词典"};
    for (int i = 0; i < 2000; ++i) {
        list.push_back(list[static_cast<std::size_t>(i)]);
        expected.push_back(expected[static_cast<std::size_t>(i)]);
    }
    EXPECT_EQ(Terms(list), expected);
}
