// What the filter forms of the eight models differ in, beyond their documents' model
// table: the dialog template's size and the command ids of the "&Same" menu.
#pragma once

#include <array>
#include <optional>

namespace kelvo {

struct FilterFormModel {
  int model_number;
  int width_units;
  int height_units;
  int same_gain_command;
  std::optional<int> same_filter_type_command;  // only the 521 chooses filter types
  int same_clock_source_command;
};

inline constexpr std::array<FilterFormModel, 8> kFilterFormModels{{
    {521, 369, 259, 32775, 32776, 32777},
    {523, 363, 257, 32778, std::nullopt, 32779},
    {524, 363, 257, 32780, std::nullopt, 32781},
    {525, 363, 257, 32782, std::nullopt, 32783},
    {526, 363, 257, 32784, std::nullopt, 32785},
    {527, 363, 257, 32786, std::nullopt, 32787},
    {528, 363, 257, 32788, std::nullopt, 32790},
    {529, 363, 257, 32791, std::nullopt, 32792},
}};

// nullptr for a model that is no filter model.
constexpr const FilterFormModel* FindFilterFormModel(int model_number) {
  for (const FilterFormModel& model : kFilterFormModels)
    if (model.model_number == model_number) return &model;
  return nullptr;
}

}  // namespace kelvo
