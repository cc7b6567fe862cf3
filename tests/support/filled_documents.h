// Documents whose every field holds a value other than its "New" value and inside its
// limits, so that a field lost on the way shows.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "document/document.h"

namespace qrv500::documents::test {

std::unique_ptr<documents::Document> FilledDocument(int model_number);

enum class LimitEnd { kLowest, kHighest };

// A document whose every value is the lowest or highest that its field takes, set in
// table order so that each cut-off is at the end that its channel's filter type and
// clock source allow. nullptr when a field takes no whole number near an end of its
// limits, so that wrong limits fail a test at once.
std::unique_ptr<documents::Document> DocumentAtLimits(int model_number, LimitEnd end);

// The binary record of the document.
std::vector<std::uint8_t> Record(documents::Document& document);

}  // namespace qrv500::documents::test
