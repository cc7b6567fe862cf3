#include "document_io/module_comparison.h"

#include <algorithm>
#include <cmath>

#include "document/field_table.h"

namespace qrv500::cli {
namespace {

using documents::FieldEntry;
using documents::ReadBack;
using documents::SettingKind;

// Both sides come from the same arithmetic on the same register values.
constexpr double kRelativeTolerance = 1e-9;

bool SameCutoff(double expected, double reported) {
  return std::fabs(expected - reported) <= kRelativeTolerance * std::max(1.0, std::fabs(expected));
}

}  // namespace

std::vector<FieldDifference> CompareWithModule(const documents::Document& file,
                                               const documents::Document& module) {
  const documents::FamilyFieldTable& family = file.FieldTable();
  const auto expected_cutoffs = family.read_back_cutoffs(file);
  std::vector<FieldDifference> differences;
  ForEachValue(family, [&](const FieldEntry& field, int channel) {
    if (field.read_back == ReadBack::kNotRead) return;
    const double mine = field.get(file, channel);
    const double theirs = field.get(module, channel);
    if (field.kind == SettingKind::kCutoff) {
      const auto& expected = expected_cutoffs[static_cast<std::size_t>(channel)];
      if (!expected || SameCutoff(*expected, theirs)) return;
    } else if (mine == theirs) {
      return;
    }
    differences.push_back({FieldPath(field, channel), WordOf(field.kind, file, channel, mine),
                           WordOf(field.kind, module, channel, theirs)});
  });
  return differences;
}

}  // namespace qrv500::cli
