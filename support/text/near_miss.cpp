#include "near_miss.h"

#include <algorithm>

namespace autocut::support {

namespace {

// Edits from a to b, a swap of neighbours counting as one.
size_t EditDistance(const std::string& a, const std::string& b) {
    std::vector<std::vector<size_t>> d(a.size() + 1, std::vector<size_t>(b.size() + 1));
    for (size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
    for (size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        for (size_t j = 1; j <= b.size(); ++j) {
            const size_t change = a[i - 1] == b[j - 1] ? 0 : 1;
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + change});
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
            }
        }
    }
    return d[a.size()][b.size()];
}

}  // namespace

std::string NearMiss(const std::string& word, const std::vector<std::string>& known) {
    if (word.empty()) return {};
    const size_t allowed = word.size() <= 4 ? 1 : 2;
    std::string best;
    size_t bestDistance = allowed + 1;
    bool tied = false;
    for (const std::string& candidate : known) {
        const size_t distance = EditDistance(word, candidate);
        if (distance < bestDistance) {
            best = candidate;
            bestDistance = distance;
            tied = false;
        } else if (distance == bestDistance && candidate != best) {
            tied = true;
        }
    }
    if (!best.empty() && !tied) return best;
    if (!best.empty()) return {};
    // A word cut short: "--time" for "--timeout".
    std::string prefixed;
    for (const std::string& candidate : known) {
        if (word.size() >= 3 && candidate.size() > word.size() && candidate.compare(0, word.size(), word) == 0) {
            if (!prefixed.empty()) return {};
            prefixed = candidate;
        }
    }
    return prefixed;
}

std::string DidYouMean(const std::string& word, const std::vector<std::string>& known) {
    const std::string near = NearMiss(word, known);
    return near.empty() ? "" : "; did you mean '" + near + "'?";
}

}  // namespace autocut::support
