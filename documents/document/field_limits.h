// The limits that a loaded value must keep for the drivers to take it, and the
// replacement of a value outside them by the field's "New" value.
#pragma once

#include <span>
#include <string_view>
#include <type_traits>
#include <vector>

#include "document/field_correction.h"

namespace qrv500::documents {

// Replaces every value that acceptable(value) refuses by the same slot of
// replacements and reports it.
template <class T, class Acceptable>
void CorrectField(std::string_view name, bool per_channel, std::span<T> values,
                  std::span<const T> replacements, Acceptable acceptable,
                  std::vector<FieldCorrection>& corrections) {
  for (std::size_t slot = 0; slot < values.size(); ++slot) {
    if (acceptable(values[slot])) continue;
    corrections.push_back(
        {name, per_channel ? std::optional<int>(static_cast<int>(slot)) : std::nullopt,
         static_cast<double>(values[slot]), static_cast<double>(replacements[slot])});
    values[slot] = replacements[slot];
  }
}

// An index field of Fields (an int, or one int per channel) and its range.
template <class Fields>
struct IndexLimit {
  std::string_view name;
  std::span<int> (*values)(Fields&);
  bool per_channel;
  int min;
  int max;
};

template <class Fields, auto Member>
std::span<int> FieldValues(Fields& fields) {
  auto& field = fields.*Member;
  if constexpr (std::is_same_v<std::remove_reference_t<decltype(field)>, int>)
    return {&field, 1};
  else
    return field;
}

template <class Fields, auto Member>
constexpr IndexLimit<Fields> Limit(std::string_view name, int min, int max) {
  constexpr bool per_channel =
      !std::is_same_v<std::remove_reference_t<decltype(std::declval<Fields&>().*Member)>, int>;
  return {name, &FieldValues<Fields, Member>, per_channel, min, max};
}

template <class Fields>
void CorrectIndexes(Fields& loaded, Fields& fresh, std::span<const IndexLimit<Fields>> limits,
                    std::vector<FieldCorrection>& corrections) {
  for (const IndexLimit<Fields>& limit : limits) {
    const auto in_range = [&limit](int value) { return value >= limit.min && value <= limit.max; };
    CorrectField<int>(limit.name, limit.per_channel, limit.values(loaded), limit.values(fresh),
                      in_range, corrections);
  }
}

}  // namespace qrv500::documents
