/*
 * Describes strain gage documents for the shared field table. kFields ties each document member to
 * its key, label and setting kind, and kStrainGageFields joins that list with the channel count
 * and the two functions whose answers depend on the document. Both functions cast the document
 * without a check, so this table must only be used with a StrainGageDocument.
 */
#include "strain_gage_fields.h"

#include "strain_gage_read_back.h"
#include "straingage/strain_gage_document.h"

namespace qrv500::cli {
namespace {

using documents::StrainGageDocument;
using D = documents::StrainGageDocument;
using K = SettingKind;

// The addresses, the automatic zero and the BITE settings are marked kNotRead; the other entries
// take the default of Field.
constexpr std::array kFields{
    Field<D, &D::m_nChassisAddress>("chassis_address", "Chassis Address", K::kAddress, ReadBack::kNotRead),
    Field<D, &D::m_nBoardNumber>("board_number", "Board Number", K::kAddress, ReadBack::kNotRead),
    Field<D, &D::m_nGain>("gain", "Gain", K::kGain),
    Field<D, &D::m_nExcitation>("excitation", "Excitation Voltage (V)", K::kExcitation),
    Field<D, &D::m_nExcitationEnable>("excitation_enable", "Enable", K::kSwitch),
    Field<D, &D::m_dFc>("cutoff_hz", "Filter Fc (Hz)", K::kCutoff),
    Field<D, &D::m_nBypass>("bypass", "Bypass Filter", K::kSwitch),
    Field<D, &D::m_nCalibration>("calibration", "Calibration Shunt Resistor", K::kCalibration),
    Field<D, &D::m_nAutoZero>("auto_zero", "Calibrate Channel", K::kSwitch, ReadBack::kNotRead),
    Field<D, &D::m_nCoupling>("coupling", "Coupling", K::kCoupling),
    Field<D, &D::m_nOutputMode>("output_mode", "Output Connector", K::kOutputMode),
    Field<D, &D::m_nOutputChannel>("output_channel", "Output Channel", K::kChannelNumber),
    Field<D, &D::m_nBiteEnable>("bite_enable", "BITE Enable", K::kSwitch, ReadBack::kNotRead),
    Field<D, &D::m_nBiteSelector>("bite_selector", "BITE Selector", K::kBiteSelector, ReadBack::kNotRead),
    Field<D, &D::m_nBiteChannel>("bite_channel", "BITE Channel", K::kChannelNumber, ReadBack::kNotRead),
};

// The range belongs to the model, so the channel is ignored and all channels share it.
Limits CutoffLimits(const documents::Document& document, int) {
  const auto range = static_cast<const StrainGageDocument&>(document).Model().cutoff_range;
  return {range.min_hz, range.max_hz};
}

// Gives one value per channel, in channel order, rounded down to the code steps that the module
// reports. Code 7 becomes 4, so a scale of 8 gives 4 * 8 / 16 = 2.
std::vector<std::optional<double>> ReadBackCutoffs(const documents::Document& document) {
  const auto cutoffs = StrainGageReadBackCutoffs(static_cast<const StrainGageDocument&>(document));
  return {cutoffs.begin(), cutoffs.end()};
}

}  // namespace

// A const at namespace scope is local to its file unless declared extern before, so this
// definition needs the header's declaration to be visible elsewhere.
const FamilyFields kStrainGageFields{documents::kStrainGageChannels, kFields, CutoffLimits,
                                     ReadBackCutoffs};

}  // namespace qrv500::cli
