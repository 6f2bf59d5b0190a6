#pragma once
// The diff under the aligned merge: which lines of the old text (keys a) stay
// in the new one (keys b). Keys are numbers below `keyCount`; a b value of
// `none` (a key that a never has) matches nothing.
//
// The method anchors on rare keys, in the manner of patience and histogram
// diffs: in a region of both texts it takes the keys that occur least often
// (once on each side, if there are such), pairs their occurrences in order,
// keeps the longest chain of pairs ascending on both sides, and goes on in
// the gaps between the chain's pairs, where keys that were frequent may have
// become rare. Common lines at both ends of a region are taken first, and a
// small region is solved exactly by dynamic programming.
//
// Every step costs time in proportion to its region, and the whole run has a
// budget of a fixed multiple of |a| + |b| region lines: regions still open
// when it is spent are left unaligned. So no input, however many lines
// recur, takes quadratic time; a million equal lines are taken by the common
// ends at once.
#include <cstddef>
#include <utility>
#include <vector>

// The aligned pairs (i, j) with a[i] == b[j], ascending in both i and j.
template <class Index>
std::vector<std::pair<Index, Index>> AlignKeys(const std::vector<Index>& a, const std::vector<Index>& b,
                                               std::size_t keyCount, Index none);
