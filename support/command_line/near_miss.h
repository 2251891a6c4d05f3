#ifndef AUTOCUT_COMMAND_LINE_NEAR_MISS_H
#define AUTOCUT_COMMAND_LINE_NEAR_MISS_H

#include <string>
#include <vector>

namespace autocut::command_line {

// The known word that `word` most likely misspells, for "did you mean ...?":
// the nearest by edits (a letter added, dropped, changed, or two swapped),
// at most one edit for short words and two for longer ones, and a known word
// that starts with `word` when nothing is nearer. Empty when none is near
// enough or two are equally near.
std::string NearMiss(const std::string& word, const std::vector<std::string>& known);

// The near miss as the end of a message, "; did you mean 'show'?", or
// nothing when there is none.
std::string DidYouMean(const std::string& word, const std::vector<std::string>& known);

}  // namespace autocut::command_line

#endif
