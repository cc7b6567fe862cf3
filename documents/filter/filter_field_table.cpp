#include "filter/filter_field_table.h"

#include <limits>

#include "document/common_fields.h"
#include "document/setting_words.h"
#include "filter/filter_document.h"
#include "module_arithmetic/frequency_synthesis.h"

namespace qrv500::documents {
namespace {

using D = FilterDocument;
using K = SettingKind;

// A channel's cut-off limits follow its filter type, so the filter type comes first.
constexpr auto kFields = JoinFields(AddressFields<D>(), std::array{
    Field<D, &D::m_nGain>("m_nGain", "gain", "Gain", K::kGain)
        .Explained("The gain of the channel's input amplifier. Same Gain (F3) copies channel 0's "
                   "gain to every channel."),
    Field<D, &D::m_nFilterType>("m_nFilterType", "filter_type", "Filter Type", K::kFilterType)
        .Explained("The response of the channel's low-pass filter: Elliptic runs its clock at 50 "
                   "times the cut-off, Linear Phase at 100 times. A change holds the cut-off "
                   "inside the new type's range; a channel that follows this channel's clock "
                   "takes the cut-off that the clock gives its own type. Same Filter Type (F4) "
                   "copies channel 0's type to every channel."),
    Field<D, &D::m_nClockSource>("m_nClockSource", "clock_source", "Clock Source", K::kClockSource)
        .Explained("The clock that drives the channel's filter. A channel on the same clock as a "
                   "lower channel follows that channel: its cut-off field is disabled and shows "
                   "the cut-off the shared clock gives it. On an external clock the module is "
                   "not told a cut-off and the field is hidden. An empty entry picks the "
                   "channel's own clock. Same Clock Source copies channel 0's source to every "
                   "channel."),
    Field<D, &D::m_dFc>("m_dFc", "cutoff_hz", "Filter Fc", K::kCutoff)
        .Explained("The channel's low-pass cut-off frequency in Hz, sent as the frequency of "
                   "its clock. OK and Apply hold it inside its filter type's range and show "
                   "what was sent. A channel that follows a lower channel's clock cannot have "
                   "a cut-off of its own; on an external clock there is none."),
    Field<D, &D::m_nCoupling>("m_nCoupling", "coupling", "Coupling", K::kCoupling)
        .Explained("The input coupling of all eight channels: DC passes the whole signal, AC "
                   "blocks its steady part."),
    Field<D, &D::m_nPacerClock>("m_nPacerClock", "pacer_clock", "Pacer Clock", K::kPacerClock)
        .Explained("The value of the module's pacer clock register. A number typed beyond "
                   "either end becomes that end."),
    Field<D, &D::m_nReferenceA>("m_nReferenceA", "reference_a", "Ref. Voltage 0-3", K::kReference)
        .Explained("The reference voltage of channels 0 to 3."),
    Field<D, &D::m_nReferenceB>("m_nReferenceB", "reference_b", "Ref. Voltage 4-7", K::kReference)
        .Explained("The reference voltage of channels 4 to 7."),
}, OutputAndBiteFields<D>());

CutoffRange FormCutoffRange(const Document& document, int channel) {
  const auto& filter = static_cast<const FilterDocument&>(document);
  return FilterCutoffRange(filter.Model(), filter.m_nFilterType[static_cast<std::size_t>(channel)]);
}

// The 521's form lets the user pick a filter type, and with it a range; the other models'
// forms keep each channel's type as the document holds it.
std::vector<NamedCutoffRange> FormCutoffRanges(const Document& document, int channel) {
  const FilterModel& model = static_cast<const FilterDocument&>(document).Model();
  if (!model.fixed_filter_text.empty()) return {{{}, FormCutoffRange(document, channel)}};
  std::vector<NamedCutoffRange> ranges;
  for (std::size_t type = 0; type < words::kFilterType.size(); ++type)
    ranges.push_back({words::kFilterType[type], FilterCutoffRange(model, static_cast<int>(type))});
  return ranges;
}

constexpr int kGenerators = 8;  // clock sources 0 to 7; 8 to 11 are external inputs

// On a generator the channel's filter clock must have a frequency word; an external
// clock is never told the cut-off, which then only has to be a frequency.
Limits ModuleCutoffLimits(const Document& document, int channel) {
  const auto& filter = static_cast<const FilterDocument&>(document);
  const auto c = static_cast<std::size_t>(channel);
  const int source = filter.m_nClockSource[c];
  if (source < 0 || source >= kGenerators) return {0.0, std::numeric_limits<double>::max()};
  const double ratio = filter::ClockRatio(filter.m_nFilterType[c]);
  return {filter::kLowestFilterClockHz / ratio, filter::kHighestFilterClockHz / ratio};
}

// A channel reads back the frequency word and the prescaler of the generator it selects,
// as the last channel of the program sequence on that generator left them; a channel on
// an external clock reports nothing that the document decides.
std::vector<std::optional<double>> ReadBackCutoffs(const Document& document) {
  const auto& filter = static_cast<const FilterDocument&>(document);
  // The program sequence runs channels 0 to 7, so the last channel on a generator wins.
  std::array<double, kGenerators> programmed_clocks{};
  for (std::size_t c = 0; c < kFilterChannels; ++c) {
    const int source = filter.m_nClockSource[c];
    if (source < 0 || source >= kGenerators) continue;
    programmed_clocks[static_cast<std::size_t>(source)] =
        filter::ClockRatio(filter.m_nFilterType[c]) * filter.m_dFc[c];
  }
  std::vector<std::optional<double>> cutoffs(kFilterChannels);
  for (std::size_t c = 0; c < kFilterChannels; ++c) {
    const int source = filter.m_nClockSource[c];
    if (source < 0 || source >= kGenerators) continue;
    cutoffs[c] = filter::ReportedCutoffOfClock(programmed_clocks[static_cast<std::size_t>(source)],
                                               filter::ClockRatio(filter.m_nFilterType[c]));
  }
  return cutoffs;
}

// Each channel on its own: a module read back has given every channel of a generator
// the value that reports that generator's clock.
std::vector<std::optional<double>> ReportedCutoffs(const Document& document) {
  const auto& filter = static_cast<const FilterDocument&>(document);
  std::vector<std::optional<double>> cutoffs(kFilterChannels);
  for (std::size_t c = 0; c < kFilterChannels; ++c) {
    const int source = filter.m_nClockSource[c];
    if (source < 0 || source >= kGenerators) continue;
    const double ratio = filter::ClockRatio(filter.m_nFilterType[c]);
    cutoffs[c] = filter::ReportedCutoffOfClock(ratio * filter.m_dFc[c], ratio);
  }
  return cutoffs;
}

}  // namespace

const FamilyFieldTable kFilterFieldTable{kFilterChannels,    kFilterOutputChannels, kFields,         FormCutoffRange,
                                         FormCutoffRanges,   ModuleCutoffLimits,
                                         ReadBackCutoffs,    ReportedCutoffs};

}  // namespace qrv500::documents
