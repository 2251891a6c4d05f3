#ifndef AUTOCUT_SUPPORT_NEAR_MISS_H
#define AUTOCUT_SUPPORT_NEAR_MISS_H

#include <string>
#include <vector>

namespace autocut::support {

// The known word that `word` most likely misspells (an option, a subcommand,
// a fault of the virtual printer), for "did you mean ...?":
// the nearest by edits (a letter added, dropped, changed, or two swapped),
// at most one edit for short words and two for longer ones, and a known word
// that starts with `word` when nothing is nearer. Empty when none is near
// enough or two are equally near.
std::string NearMiss(const std::string& word, const std::vector<std::string>& known);

// The near miss as the end of a message, "; did you mean 'show'?", or
// nothing when there is none. The word is quoted as the command line's
// messages quote one.
std::string DidYouMean(const std::string& word, const std::vector<std::string>& known);

}  // namespace autocut::support

#endif
