#pragma once
// The two ways a dictionary can replace terms, and the replacer of each:
//   Classic       the pairs one after another, the last line first, each over
//                 the whole text (a pair can rewrite what an earlier one wrote);
//   LongestMatch  "整词优先": one pass, the longest term at each position, the
//                 replaced text never looked at again.
// A job request carries the mode; the job builds its replacer here.
#include <memory>

#include "vocab/TermReplacer.h"

struct Dictionary;
class RequestDigestOnce;

enum class ReplaceMode { Classic, LongestMatch };

// `digest`, when given, is this very replacement's (RequestDigest.h): a job
// hashes the pairs once, for its journal and for the automaton cache's key.
std::unique_ptr<TermReplacer> MakeTermReplacer(const Dictionary& dict, ReplaceDirection direction, ReplaceMode mode,
                                               RequestDigestOnce* digest = nullptr);
