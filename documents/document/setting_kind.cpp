/*
 * Answers, for a kind of setting, which values it may take and how a value reads as text. WordsOf
 * holds the fixed lists, and LimitsOf derives an index range from a list's length, so the two
 * cannot drift apart. KindTakes and WordOf both test a value against LimitsOf. Cut-off limits and
 * the number of output channels come from the document's field table, while output mode and filter
 * type words depend on its model.
 */
#include "document/setting_kind.h"

#include <cstdio>

#include "document/field_table.h"
#include "document/setting_words.h"
#include "filter/filter_document.h"
#include "module_arithmetic/clock_sources.h"

namespace qrv500::documents {
namespace {

constexpr int kMaxAddress = 255;     // one byte of every frame
constexpr int kMaxPacerClock = 255;  // one byte of its register
constexpr int kMaxChannelNumber = static_cast<int>(words::kChannelNumber.size()) - 1;
constexpr int kMaxBiteSelector = 1;

std::string Number(SettingKind kind, double value) {
  char text[64];
  if (IsWholeNumber(kind))
    std::snprintf(text, sizeof text, "%.0f", value);
  else
    std::snprintf(text, sizeof text, "%.2f", value);
  return text;
}

// The fixed-response models name their one response instead of "Linear Phase".
std::string FilterTypeWord(const Document& document, int type) {
  // static_cast checks nothing, so the document must be a FilterDocument; WordOf comes here for
  // kFilterType only.
  const auto& model = static_cast<const FilterDocument&>(document).Model();
  if (type == model.default_filter_type && !model.fixed_filter_text.empty())
    return std::string(model.fixed_filter_text);
  return std::string(words::kFilterType[static_cast<std::size_t>(type)]);
}

}  // namespace

std::span<const std::string_view> WordsOf(SettingKind kind) {
  switch (kind) {
    case SettingKind::kGain: return words::kGain;
    case SettingKind::kFilterType: return words::kFilterType;
    case SettingKind::kClockSource: return words::kClockSource;
    case SettingKind::kCoupling: return words::kCoupling;
    case SettingKind::kReference: return words::kReference;
    case SettingKind::kSwitch: return words::kSwitch;
    case SettingKind::kExcitation: return words::kExcitationVolts;
    case SettingKind::kCalibration: return words::kCalibrationShunt;
    // An empty list makes HasWords false and the value a plain number. kOutputMode ends here too,
    // which is why HasWords names it separately.
    default: return {};
  }
}

bool IsWholeNumber(SettingKind kind) { return kind != SettingKind::kCutoff; }

std::string_view UnitOf(SettingKind kind) {
  if (kind == SettingKind::kCutoff) return "Hz";
  if (kind == SettingKind::kExcitation) return "V";
  return {};
}

bool HasWords(SettingKind kind) {
  return kind == SettingKind::kOutputMode || !WordsOf(kind).empty();
}

Limits LimitsOf(SettingKind kind, const Document& document, int channel) {
  switch (kind) {
    case SettingKind::kAddress: return {0, kMaxAddress};
    case SettingKind::kCutoff: return document.FieldTable().module_cutoff_limits(document, channel);
    case SettingKind::kPacerClock: return {0, kMaxPacerClock};
    case SettingKind::kOutputMode: return {0, words::kOutputModes - 1};
    case SettingKind::kOutputChannel: return {0, document.FieldTable().output_channels - 1.0};
    case SettingKind::kChannelNumber: return {0, kMaxChannelNumber};
    case SettingKind::kBiteSelector: return {0, kMaxBiteSelector};
    // The last index of the list: ten gains give 0 to 9. A kind without words would get 0 to -1,
    // so each of those needs its own case above.
    default: return {0, static_cast<double>(WordsOf(kind).size()) - 1};
  }
}

bool KindTakes(SettingKind kind, const Document& document, int channel, double value) {
  const Limits limits = LimitsOf(kind, document, channel);
  // Written as a negation so that NaN, which fails both comparisons, is refused as well.
  if (!(value >= limits.min && value <= limits.max)) return false;
  return kind != SettingKind::kClockSource ||
         filter::ChannelCanUse(channel, static_cast<int>(value));
}

std::string WordOf(SettingKind kind, const Document& document, int channel, double value) {
  const Limits limits = LimitsOf(kind, document, channel);
  if (!HasWords(kind)) return Number(kind, value);
  // Has to come before the cast and the lookups below, which index the lists without a bounds
  // check.
  if (!(value >= limits.min && value <= limits.max)) return Number(kind, value) + " (no such entry)";
  const int index = static_cast<int>(value);
  if (kind == SettingKind::kOutputMode)
    return words::OutputModeWord(document.Identity().model_number, index);
  if (kind == SettingKind::kFilterType) return FilterTypeWord(document, index);
  return std::string(WordsOf(kind)[static_cast<std::size_t>(index)]);
}

}  // namespace qrv500::documents
