/*
 * Lists the fields in which a module's document differs from a file's, each with its path and both
 * values in words. Cut-offs are judged by the frequency the module should report for the file's
 * setting, within a tolerance; other fields must match exactly. The file's field table reads both
 * documents, so they must be of the same family.
 */
#include "document_io/module_comparison.h"

#include <algorithm>
#include <cmath>

#include "document/field_table.h"

namespace qrv500::cli {
namespace {

using documents::FieldEntry;
using documents::ReadBack;
using documents::SettingKind;

// Both sides come from the same arithmetic on register values; this only absorbs the
// rounding of two routes to one frequency.
constexpr double kRelativeTolerance = 1e-9;

bool SameCutoff(double expected, double reported) {
  // The tolerance grows with the value, 1e-6 at 1000, but stays at 1e-9 for values below 1, so an
  // expected 0 still allows for rounding.
  return std::fabs(expected - reported) <= kRelativeTolerance * std::max(1.0, std::fabs(expected));
}

// The file's cut-off, and what the module would report after it, where that reads
// otherwise.
std::string FileCutoffText(const documents::Document& file, int channel, double value,
                           double reported) {
  std::string text = WordOf(SettingKind::kCutoff, file, channel, value);
  const std::string reported_text = WordOf(SettingKind::kCutoff, file, channel, reported);
  if (reported_text != text) text += " (reported as " + reported_text + ")";
  return text;
}

}  // namespace

std::vector<FieldDifference> CompareWithModule(const documents::Document& file,
                                               const documents::Document& module) {
  const documents::FamilyFieldTable& family = file.FieldTable();
  const auto expected_cutoffs = family.read_back_cutoffs(file);
  const auto reported_cutoffs = family.reported_cutoffs(module);
  std::vector<FieldDifference> differences;
  ForEachValue(family, [&](const FieldEntry& field, int channel) {
    // Such a field is not read from the module, so a difference would mean nothing.
    if (field.read_back == ReadBack::kNotRead) return;
    const double mine = field.get(file, channel);
    const double theirs = field.get(module, channel);
    if (field.kind == SettingKind::kCutoff) {
      const auto& expected = expected_cutoffs[static_cast<std::size_t>(channel)];
      const auto& reported = reported_cutoffs[static_cast<std::size_t>(channel)];
      // A cut-off that either side lacks counts as no difference.
      if (!expected || !reported || SameCutoff(*expected, *reported)) return;
      // Shows the file's own setting, with the expected report added where its words differ, so
      // that expected rounding is not mistaken for the difference.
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

}  // namespace qrv500::cli
