#pragma once
// The length of a longest common subsequence of two line lists compared by
// key, by the plain dynamic-programming table: quadratic, kept as the oracle
// that the aligned merge's diff is checked against.
#include <cstddef>

#include "merge/LineList.h"

std::size_t LcsLengthPlain(const LineList& a, const LineList& b);
