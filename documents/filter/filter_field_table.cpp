#include "filter/filter_field_table.h"

#include <limits>

#include "filter/filter_document.h"
#include "module_arithmetic/frequency_synthesis.h"

namespace qrv500::documents {
namespace {

using D = FilterDocument;
using K = SettingKind;

// A channel's cut-off limits follow its filter type, so the filter type comes first.
constexpr std::array kFields{
    Field<D, &D::m_nChassisAddress>("m_nChassisAddress", "chassis_address", "Chassis Address", K::kAddress).NotReadBack(),
    Field<D, &D::m_nBoardNumber>("m_nBoardNumber", "board_number", "Board Number", K::kAddress).NotReadBack(),
    Field<D, &D::m_nGain>("m_nGain", "gain", "Gain", K::kGain),
    Field<D, &D::m_nFilterType>("m_nFilterType", "filter_type", "Filter Type", K::kFilterType),
    Field<D, &D::m_nClockSource>("m_nClockSource", "clock_source", "Clock Source", K::kClockSource),
    Field<D, &D::m_dFc>("m_dFc", "cutoff_hz", "Filter Fc (Hz)", K::kCutoff),
    Field<D, &D::m_nCoupling>("m_nCoupling", "coupling", "Coupling", K::kCoupling),
    Field<D, &D::m_nPacerClock>("m_nPacerClock", "pacer_clock", "Pacer Clock", K::kPacerClock),
    Field<D, &D::m_nReferenceA>("m_nReferenceA", "reference_a", "Ref. Voltage 0-3", K::kReference),
    Field<D, &D::m_nReferenceB>("m_nReferenceB", "reference_b", "Ref. Voltage 4-7", K::kReference),
    Field<D, &D::m_nOutputMode>("m_nOutputMode", "output_mode", "Output Connector", K::kOutputMode),
    Field<D, &D::m_nOutputChannel>("m_nOutputChannel", "output_channel", "Output Channel", K::kChannelNumber),
    Field<D, &D::m_nBiteEnable>("m_nBiteEnable", "bite_enable", "BITE Enable", K::kSwitch).NotReadBack(),
    Field<D, &D::m_nBiteSelector>("m_nBiteSelector", "bite_selector", "BITE Selector", K::kBiteSelector).NotReadBack(),
    Field<D, &D::m_nBiteChannel>("m_nBiteChannel", "bite_channel", "BITE Channel", K::kChannelNumber).NotReadBack(),
};

CutoffRange FormCutoffRange(const Document& document, int channel) {
  const auto& filter = static_cast<const FilterDocument&>(document);
  return FilterCutoffRange(filter.Model(), filter.m_nFilterType[static_cast<std::size_t>(channel)]);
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

const FamilyFieldTable kFilterFieldTable{kFilterChannels,    kFields,         FormCutoffRange,
                                         ModuleCutoffLimits, ReadBackCutoffs, ReportedCutoffs};

}  // namespace qrv500::documents
