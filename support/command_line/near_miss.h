#ifndef AUTOCUT_TOOLS_NEAR_MISS_H
#define AUTOCUT_TOOLS_NEAR_MISS_H

#include <string>
#include <vector>

namespace autocut::tools {

// The known word that `word` most likely misspells, for "did you mean ...?":
// the nearest by edits (a letter added, dropped, changed, or two swapped),
// at most one edit for short words and two for longer ones, and a known word
// that starts with `word` when nothing is nearer. Empty when none is near
// enough or two are equally near.
std::string NearMiss(const std::string& word, const std::vector<std::string>& known);

}  // namespace autocut::tools

#endif
