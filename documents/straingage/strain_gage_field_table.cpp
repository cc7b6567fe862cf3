/*
 * Describes the strain gage document to the family's shared code as data: a list of its settings
 * with their labels and help texts, and a handful of cut-off functions, all bundled into one
 * constant table. The functions take the base Document and cast it down to reach the model entry
 * and the cut-off values. Two ranges are kept apart: the narrower one the form lets through, from
 * the model table, and the wider one the 12-bit cut-off code can express.
 */
#include "straingage/strain_gage_field_table.h"

#include "document/common_fields.h"
#include "module_arithmetic/cutoff_code.h"
#include "straingage/strain_gage_document.h"

namespace qrv500::documents {
namespace {

using D = StrainGageDocument;
using K = SettingKind;

// Of the fields spelled out here only m_nAutoZero is marked NotReadBack, matching ReadModule,
// which never reads the automatic zero choices.
constexpr auto kFields = JoinFields(AddressFields<D>(), std::array{
    Field<D, &D::m_nGain>("m_nGain", "gain", "Gain", K::kGain)
        .Explained("The gain of the channel's bridge amplifier. Same Gain (F3) copies channel 0's "
                   "gain to every channel."),
    Field<D, &D::m_nExcitation>("m_nExcitation", "excitation", "Excitation Voltage", K::kExcitation)
        .Explained("The voltage, in volts, that excites the channel's bridge. The list shows only "
                   "while the channel's Enable box is checked; a hidden voltage is still sent."),
    Field<D, &D::m_nExcitationEnable>("m_nExcitationEnable", "excitation_enable", "Enable", K::kSwitch)
        .Explained("Switches the channel's bridge excitation on. While it is off the excitation "
                   "voltage list is hidden."),
    Field<D, &D::m_dFc>("m_dFc", "cutoff_hz", "Filter Fc", K::kCutoff)
        .Explained("The channel's low-pass cut-off frequency in Hz, sent as a cut-off code. OK "
                   "and Apply hold it inside the model's range and show what was sent. Hidden "
                   "while Bypass Filter is checked; the hidden value is still sent."),
    Field<D, &D::m_nBypass>("m_nBypass", "bypass", "Bypass Filter", K::kSwitch)
        .Explained("Takes the channel's signal around its low-pass filter. While it is checked "
                   "the cut-off field is hidden."),
    Field<D, &D::m_nCalibration>("m_nCalibration", "calibration", "Calibration Shunt Resistor", K::kCalibration)
        .Explained("The calibration shunt resistor switched across the channel's bridge: none, "
                   "the high one or the low one."),
    Field<D, &D::m_nAutoZero>("m_nAutoZero", "auto_zero", "Calibrate Channel", K::kSwitch)
        .NotReadBack()
        .NumberedLabel()
        .Explained("Start zeroes the channel's bridge if this is checked, channel after channel; "
                   "the first channel that fails ends the run. Saved with the document, never "
                   "sent by OK or Apply."),
    Field<D, &D::m_nCoupling>("m_nCoupling", "coupling", "Coupling", K::kCoupling)
        .Explained("The input coupling of all four channels: DC passes the whole signal, AC "
                   "blocks its steady part."),
}, OutputAndBiteFields<D>());

// The cast is unchecked, so the document must be a StrainGageDocument. The channel is ignored
// because a model has one range for all its channels.
CutoffRange FormCutoffRange(const Document& document, int) {
  return static_cast<const StrainGageDocument&>(document).Model().cutoff_range;
}

std::vector<NamedCutoffRange> FormCutoffRanges(const Document& document, int channel) {
  return {{{}, FormCutoffRange(document, channel)}};
}

// Hz per 16 code steps: 5.0 for a 531 or 532, 185.17 for a 533 or 534.
double ScaleOf(const Document& document) {
  return CutoffScale(static_cast<const StrainGageDocument&>(document).Model());
}

// Exactly the cut-offs with a code of their own.
Limits ModuleCutoffLimits(const Document& document, int) {
  // With scale 5.0, code 4096 would stand for 4096 * 5 / 16 = 1280 Hz, so the limit is the double
  // just below 1280. At 1280 itself the low 12 bits are 0 and the module would be sent code 0.
  return {0.0, strain::HighestCutoffWithCode(ScaleOf(document))};
}

// The code that the document's value gives, which the module reports to four steps.
std::vector<std::optional<double>> ReadBackCutoffs(const Document& document) {
  const auto& strain_gage = static_cast<const StrainGageDocument&>(document);
  std::vector<std::optional<double>> cutoffs;
  // On a 531, 100.5 Hz is 321.6 steps, sent as code 321; without its two lowest bits that reads
  // back as 320, or 100 Hz.
  for (const double hz : strain_gage.m_dFc)
    cutoffs.push_back(strain::ReportedCutoff(hz, ScaleOf(document)));
  return cutoffs;
}

// A module read back holds the cut-offs it reported, each of which programs its code.
std::vector<std::optional<double>> ReportedCutoffs(const Document& document) {
  const auto& strain_gage = static_cast<const StrainGageDocument&>(document);
  // No rounding is applied here, unlike in ReadBackCutoffs.
  return {strain_gage.m_dFc.begin(), strain_gage.m_dFc.end()};
}

}  // namespace

// The last two functions share a signature, so swapping them would still compile.
const FamilyFieldTable kStrainGageFieldTable{kStrainGageChannels, kStrainGageOutputChannels, kFields,
                                             FormCutoffRange,     FormCutoffRanges,
                                             ModuleCutoffLimits,
                                             ReadBackCutoffs,     ReportedCutoffs};

}  // namespace qrv500::documents
