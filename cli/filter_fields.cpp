/*
 * Describes a filter document as data: one entry per listed member, with accessors that cast a
 * Document back to FilterDocument, and two functions for the cut-offs. kFilterFields bundles them
 * for callers that walk the entries in table order. The casts are not checked at run time, so the
 * table fits only documents for which FieldsOf returns it.
 */
#include "filter_fields.h"

#include "filter/filter_document.h"
#include "filter_read_back.h"

namespace qrv500::cli {
namespace {

using documents::FilterDocument;
using D = documents::FilterDocument;
using K = SettingKind;

// A channel's cut-off limits follow its filter type, so the filter type comes first.
constexpr std::array kFields{
    Field<D, &D::m_nChassisAddress>("chassis_address", "Chassis Address", K::kAddress, ReadBack::kNotRead),
    Field<D, &D::m_nBoardNumber>("board_number", "Board Number", K::kAddress, ReadBack::kNotRead),
    Field<D, &D::m_nGain>("gain", "Gain", K::kGain),
    Field<D, &D::m_nFilterType>("filter_type", "Filter Type", K::kFilterType),
    Field<D, &D::m_nClockSource>("clock_source", "Clock Source", K::kClockSource),
    Field<D, &D::m_dFc>("cutoff_hz", "Filter Fc (Hz)", K::kCutoff),
    Field<D, &D::m_nCoupling>("coupling", "Coupling", K::kCoupling),
    Field<D, &D::m_nPacerClock>("pacer_clock", "Pacer Clock", K::kPacerClock),
    Field<D, &D::m_nReferenceA>("reference_a", "Ref. Voltage 0-3", K::kReference),
    Field<D, &D::m_nReferenceB>("reference_b", "Ref. Voltage 4-7", K::kReference),
    Field<D, &D::m_nOutputMode>("output_mode", "Output Connector", K::kOutputMode),
    Field<D, &D::m_nOutputChannel>("output_channel", "Output Channel", K::kChannelNumber),
    Field<D, &D::m_nBiteEnable>("bite_enable", "BITE Enable", K::kSwitch, ReadBack::kNotRead),
    Field<D, &D::m_nBiteSelector>("bite_selector", "BITE Selector", K::kBiteSelector, ReadBack::kNotRead),
    Field<D, &D::m_nBiteChannel>("bite_channel", "BITE Channel", K::kChannelNumber, ReadBack::kNotRead),
};

// The range follows the filter type stored at the time of the call, so a new filter type must be
// set before a cut-off is checked. channel indexes the member directly and must lie from 0 to
// below kFilterChannels.
Limits CutoffLimits(const documents::Document& document, int channel) {
  const auto& filter = static_cast<const FilterDocument&>(document);
  const auto range = documents::FilterCutoffRange(
      filter.Model(), filter.m_nFilterType[static_cast<std::size_t>(channel)]);
  return {range.min_hz, range.max_hz};
}

// Copies the fixed array into the vector that FamilyFields asks for, one element per channel; an
// empty optional stays empty.
std::vector<std::optional<double>> ReadBackCutoffs(const documents::Document& document) {
  const auto cutoffs = FilterReadBackCutoffs(static_cast<const FilterDocument&>(document));
  return {cutoffs.begin(), cutoffs.end()};
}

}  // namespace

// The table keeps only a span over kFields, which lasts as long as the program.
const FamilyFields kFilterFields{documents::kFilterChannels, kFields, CutoffLimits, ReadBackCutoffs};

}  // namespace qrv500::cli
