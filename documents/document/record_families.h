// The record that every file of a family holds, and what an open says of a file too
// short for its own: the families' records differ in size, so a file of one family
// opened as the other is told by its size (the records carry no model of their own).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "filter/filter_model.h"
#include "straingage/strain_gage_model.h"

namespace qrv500::documents {

template <const auto& kModels>
constexpr auto ModelNumbersOf() {
  std::array<int, kModels.size()> numbers{};
  for (std::size_t i = 0; i < kModels.size(); ++i) numbers[i] = kModels[i].identity.model_number;
  return numbers;
}

inline constexpr auto kFilterModelNumbers = ModelNumbersOf<kFilterModels>();
inline constexpr auto kStrainGageModelNumbers = ModelNumbersOf<kStrainGageModels>();

struct RecordFamily {
  std::string_view name;        // "strain gage", as in "a strain gage document"
  std::size_t record_size;      // bytes
  std::span<const int> models;  // model numbers, ascending
};

inline constexpr std::array<RecordFamily, 2> kRecordFamilies{{
    {"filter", 204, kFilterModelNumbers},
    {"strain gage", 160, kStrainGageModelNumbers},
}};

// "a strain gage document (531 to 534)": the family, other than the one whose record is
// own_record, whose record is size bytes; empty when there is none.
std::string OtherFamilyOfSize(std::uintmax_t size, std::size_t own_record);

// The system's "Unexpected file format." followed by the file's name and what is
// wrong: the size found against the record of model_number's documents, and the
// family whose record has that size, if any. path is named by its bytes, as the other
// file failures name it.
std::string UnexpectedFileFormat(const std::filesystem::path& path, std::uintmax_t size,
                                 int model_number, std::size_t record_size);

}  // namespace qrv500::documents
