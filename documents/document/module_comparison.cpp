/*
 * Lists where a module's document differs from a file's, in the forms' words. CompareWithModule
 * works out both sides' cut-offs first, then walks the values through ForEachValue: fields that
 * are not read back are skipped, cut-offs are compared within a tolerance and the rest must be
 * equal. DifferenceLine and ComparisonSummary word the result.
 */
#include "document/module_comparison.h"

#include <algorithm>
#include <cmath>

#include "document/field_table.h"

namespace qrv500::documents {
namespace {

// Both sides come from the same arithmetic on register values; this only absorbs the
// rounding of two routes to one frequency.
constexpr double kRelativeTolerance = 1e-9;

bool SameCutoff(double expected, double reported) {
  // The allowance is relative above 1 Hz and fixed below it: 1e-6 Hz at 1000 Hz, 1e-9 Hz at 0.5
  // Hz, so it does not vanish near zero.
  return std::fabs(expected - reported) <= kRelativeTolerance * std::max(1.0, std::fabs(expected));
}

// The file's cut-off, and what the module would report after it, where that reads
// otherwise.
std::string FileCutoffText(const Document& file, int channel, double value,
                           double reported) {
  std::string text = WordOf(SettingKind::kCutoff, file, channel, value);
  const std::string reported_text = WordOf(SettingKind::kCutoff, file, channel, reported);
  // Compares the worded values, so a difference that the wording does not show adds nothing.
  if (reported_text != text) text += " (reported as " + reported_text + ")";
  return text;
}

}  // namespace

std::vector<FieldDifference> CompareWithModule(const Document& file,
                                               const Document& module) {
  // This one table reads both documents, and its get functions cast to the family's class
  // unchecked, hence the need for a single family.
  const FamilyFieldTable& family = file.FieldTable();
  const auto expected_cutoffs = family.read_back_cutoffs(file);
  const auto reported_cutoffs = family.reported_cutoffs(module);
  std::vector<FieldDifference> differences;
  ForEachValue(family, [&](const FieldEntry& field, int channel) {
    if (field.read_back == ReadBack::kNotRead) return;
    const double mine = field.get(file, channel);
    const double theirs = field.get(module, channel);
    if (field.kind == SettingKind::kCutoff) {
      const auto& expected = expected_cutoffs[static_cast<std::size_t>(channel)];
      const auto& reported = reported_cutoffs[static_cast<std::size_t>(channel)];
      // A cut-off that either side leaves undecided counts as no difference.
      if (!expected || !reported || SameCutoff(*expected, *reported)) return;
      differences.push_back({FieldPath(field, channel),
                             FileCutoffText(file, channel, mine, *expected),
                             WordOf(field.kind, module, channel, *reported)});
      return;
    }
    if (mine == theirs) return;
    differences.push_back({FieldPath(field, channel), WordOf(field.kind, file, channel, mine),
                           WordOf(field.kind, module, channel, theirs)});
  });
  return differences;
}

std::string DifferenceLine(const FieldDifference& difference) {
  return difference.path + ": file " + difference.file_text + ", module " + difference.module_text;
}

std::string ComparisonSummary(std::size_t differences, const std::string& file_name) {
  if (differences == 0) return "the module matches " + file_name;
  return std::to_string(differences) + " field(s) of the module differ from " + file_name;
}

}  // namespace qrv500::documents
