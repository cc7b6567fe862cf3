#include "document/field_correction.h"

#include <charconv>
#include <cmath>

#include "document/clamp_rules.h"
#include "document/document.h"
#include "document/field_table.h"
#include "document/record_families.h"

namespace qrv500::documents {

namespace {

// How the forms treat a value of the kind that the drivers refuse.
enum class Rule {
  kCountsAsOn,    // shown checked or as its second word: any value but 0 means 1
  kNearestLimit,  // a number: the nearer limit
  kCutoffLimit,   // a cut-off: the nearer end of what the module takes
  kNewValue,      // a list index without an entry: there is no nearest one
};

Rule RuleOf(SettingKind kind) {
  switch (kind) {
    case SettingKind::kCoupling:
    case SettingKind::kReference:
    case SettingKind::kSwitch: return Rule::kCountsAsOn;
    case SettingKind::kAddress:
    case SettingKind::kPacerClock: return Rule::kNearestLimit;
    case SettingKind::kCutoff: return Rule::kCutoffLimit;
    default: return Rule::kNewValue;
  }
}

// What a value of the kinds with words is, for "12 is not a gain"; empty for the lists
// of numbers, whose range is named instead.
std::string_view NounOf(SettingKind kind) {
  switch (kind) {
    case SettingKind::kGain: return "a gain";
    case SettingKind::kFilterType: return "a filter type";
    case SettingKind::kClockSource: return "a clock source";
    case SettingKind::kOutputMode: return "an output mode";
    case SettingKind::kExcitation: return "an excitation voltage";
    case SettingKind::kCalibration: return "a calibration shunt";
    default: return {};
  }
}

// Shortest text that reads back as the same double; whole numbers without a point.
std::string NumberText(double value) {
  char text[32];
  const auto end = std::to_chars(text, text + sizeof text, value).ptr;
  return std::string(text, end);
}

// A cut-off exactly, as it reads back, in plain digits up to the range of any cut-off
// (300000, not 3e+05).
std::string HzText(double value) {
  if (!(std::fabs(value) < 1e15)) return NumberText(value);
  char text[64];
  const auto end = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed).ptr;
  return std::string(text, end);
}

struct Replacement {
  double used;
  std::string problem;
  std::string used_word = {};  // empty: the form's word for used
};

Replacement NearestLimit(const FieldEntry& field, const Document& loaded, int channel,
                         double found) {
  const Limits limits = LimitsOf(field.kind, loaded, channel);
  const double used = ClampWhole(static_cast<int>(found), limits);
  return {used, NumberText(found) + (found < limits.min ? " is below " : " is above ") +
                    NumberText(found < limits.min ? limits.min : limits.max)};
}

// The limits that decide whether the document keeps a cut-off, so the report names the
// one that was crossed, exactly (the form's two decimals would round 0.19073486328125
// to a value that is itself below it).
Replacement CutoffLimit(const FieldEntry& field, const Document& loaded, int channel,
                        double found) {
  const Limits limits = LimitsOf(field.kind, loaded, channel);
  const double used = ClampCutoff(found, {limits.min, limits.max});
  const std::string used_word = HzText(used);
  if (std::isnan(found)) return {used, "nan is not a number", used_word};
  return {used,
          HzText(found) + " Hz is " + (found < limits.min ? "below " : "above ") +
              HzText(found < limits.min ? limits.min : limits.max) + " Hz",
          used_word};
}

Replacement NewValue(const FieldEntry& field, const Document& loaded, int channel, double found,
                     const Document& fresh) {
  const double used = field.get(fresh, channel);
  const Limits limits = LimitsOf(field.kind, loaded, channel);
  // A clock source that has an entry, but not in this channel's list.
  if (field.kind == SettingKind::kClockSource && found >= limits.min && found <= limits.max)
    return {used, WordOf(field.kind, loaded, channel, found) + " is not a clock source of channel " +
                      std::to_string(channel)};
  if (const std::string_view noun = NounOf(field.kind); !noun.empty())
    return {used, NumberText(found) + " is not " + std::string(noun)};
  if (limits.max == limits.min + 1)
    return {used, NumberText(found) + " is not " + NumberText(limits.min) + " or " +
                      NumberText(limits.max)};
  return {used, NumberText(found) + " is not one of " + NumberText(limits.min) + " to " +
                    NumberText(limits.max)};
}

}  // namespace

std::string DescribeProblem(const FieldCorrection& correction) {
  if (correction.name.empty()) return correction.problem;
  return correction.name + ": " + correction.problem;
}

std::string DescribeCorrection(const FieldCorrection& correction) {
  return DescribeProblem(correction) + "; " + correction.outcome;
}

FieldCorrection BytesAfterRecord(std::uintmax_t extra, std::size_t record) {
  std::string problem = std::to_string(extra) + (extra == 1 ? " byte" : " bytes") + " after the " +
                        std::to_string(record) + "-byte record";
  // A longer record of the other family opens as this one: its size is the only sign.
  if (const std::string other = OtherFamilyOfSize(record + extra, record); !other.empty())
    problem += ", in a file the size of " + other;
  return {{}, std::nullopt, static_cast<double>(extra), 0.0, {}, std::move(problem), "left out"};
}

std::optional<FieldCorrection> CorrectionOf(const FieldEntry& field, const Document& loaded,
                                            int channel, const Document& fresh) {
  const double found = field.get(loaded, channel);
  if (FieldTakes(field, loaded, channel, found)) return std::nullopt;
  Replacement replacement;
  switch (RuleOf(field.kind)) {
    case Rule::kCountsAsOn:
      replacement = {1.0, NumberText(found) + " is not 0 or 1 and counts as " +
                              WordOf(field.kind, loaded, channel, 1.0)};
      break;
    case Rule::kNearestLimit: replacement = NearestLimit(field, loaded, channel, found); break;
    case Rule::kCutoffLimit: replacement = CutoffLimit(field, loaded, channel, found); break;
    case Rule::kNewValue: replacement = NewValue(field, loaded, channel, found, fresh); break;
  }
  const bool per_channel = field.scope == FieldScope::kChannel;
  return FieldCorrection{field.member,
                         per_channel ? std::optional<int>(channel) : std::nullopt,
                         found,
                         replacement.used,
                         FormName(field, channel),
                         std::move(replacement.problem),
                         "set to " + (replacement.used_word.empty()
                                          ? WordOf(field.kind, loaded, channel, replacement.used)
                                          : replacement.used_word)};
}

}  // namespace qrv500::documents
