/*
 * Picks the candidate with the smallest edit distance to a mistyped word, provided the distance
 * stays within an allowance that grows with the word's length.
 */
#include "commands/nearest_word.h"

#include <algorithm>
#include <vector>

namespace qrv500::cli {
namespace {

// Longer words are no command of the tool's; they need not cost a large table.
constexpr std::size_t kLongestCompared = 64;

// Edits between a and b, neighbours' swaps counting one (optimal string alignment).
std::size_t EditDistance(std::string_view a, std::string_view b) {
  const std::size_t n = a.size();
  const std::size_t m = b.size();
  // d[i][j] is the distance between the first i letters of a and the first j of b.
  std::vector<std::vector<std::size_t>> d(n + 1, std::vector<std::size_t>(m + 1));
  for (std::size_t i = 0; i <= n; ++i) d[i][0] = i;
  for (std::size_t j = 0; j <= m; ++j) d[0][j] = j;
  for (std::size_t i = 1; i <= n; ++i) {
    for (std::size_t j = 1; j <= m; ++j) {
      const std::size_t cost = a[i - 1] == b[j - 1] ? 0 : 1;
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
      // For "raed" and "read" this takes d[1][1] + 1 = 1, where two replacements would cost 2.
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
    }
  }
  return d[n][m];
}

// Three letters allow 1 edit, four to eight allow 2, and nine allow 3.
std::size_t SlipAllowance(std::string_view word) {
  constexpr std::size_t kShortWord = 4;
  return word.size() < kShortWord ? 1 : std::max<std::size_t>(2, word.size() / 3);
}

}  // namespace

std::optional<std::string> NearestWord(std::string_view word, std::span<const std::string> candidates) {
  if (word.empty() || word.size() > kLongestCompared) return std::nullopt;
  std::optional<std::string> nearest;
  // One above the allowance, so the strict comparison below still accepts a candidate exactly at
  // it.
  std::size_t best = SlipAllowance(word) + 1;
  for (const std::string& candidate : candidates) {
    const std::size_t distance = EditDistance(word, candidate);
    if (distance < best) {
      best = distance;
      nearest = candidate;
    }
  }
  return nearest;
}

}  // namespace qrv500::cli
