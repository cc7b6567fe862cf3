// The known word that a mistyped one most likely meant, for "did you mean" hints.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace qrv500::cli {

// The candidate fewest edits away from word (an edit: insert, delete or replace one
// letter, or swap two neighbours), when that is close enough to be a slip: at most a
// third of the word's letters, and at least 1 or 2 for short words. The first such
// candidate wins a tie.
std::optional<std::string> NearestWord(std::string_view word, std::span<const std::string> candidates);

}  // namespace qrv500::cli
