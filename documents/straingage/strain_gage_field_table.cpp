#include "straingage/strain_gage_field_table.h"

#include "module_arithmetic/cutoff_code.h"
#include "straingage/strain_gage_document.h"

namespace qrv500::documents {
namespace {

using D = StrainGageDocument;
using K = SettingKind;

constexpr std::array kFields{
    Field<D, &D::m_nChassisAddress>("m_nChassisAddress", "chassis_address", "Chassis Address", K::kAddress).NotReadBack(),
    Field<D, &D::m_nBoardNumber>("m_nBoardNumber", "board_number", "Board Number", K::kAddress).NotReadBack(),
    Field<D, &D::m_nGain>("m_nGain", "gain", "Gain", K::kGain),
    Field<D, &D::m_nExcitation>("m_nExcitation", "excitation", "Excitation Voltage (V)", K::kExcitation),
    Field<D, &D::m_nExcitationEnable>("m_nExcitationEnable", "excitation_enable", "Enable", K::kSwitch),
    Field<D, &D::m_dFc>("m_dFc", "cutoff_hz", "Filter Fc (Hz)", K::kCutoff),
    Field<D, &D::m_nBypass>("m_nBypass", "bypass", "Bypass Filter", K::kSwitch),
    Field<D, &D::m_nCalibration>("m_nCalibration", "calibration", "Calibration Shunt Resistor", K::kCalibration),
    Field<D, &D::m_nAutoZero>("m_nAutoZero", "auto_zero", "Calibrate Channel", K::kSwitch).NotReadBack(),
    Field<D, &D::m_nCoupling>("m_nCoupling", "coupling", "Coupling", K::kCoupling),
    Field<D, &D::m_nOutputMode>("m_nOutputMode", "output_mode", "Output Connector", K::kOutputMode),
    Field<D, &D::m_nOutputChannel>("m_nOutputChannel", "output_channel", "Output Channel", K::kChannelNumber),
    Field<D, &D::m_nBiteEnable>("m_nBiteEnable", "bite_enable", "BITE Enable", K::kSwitch).NotReadBack(),
    Field<D, &D::m_nBiteSelector>("m_nBiteSelector", "bite_selector", "BITE Selector", K::kBiteSelector).NotReadBack(),
    Field<D, &D::m_nBiteChannel>("m_nBiteChannel", "bite_channel", "BITE Channel", K::kChannelNumber).NotReadBack(),
};

CutoffRange FormCutoffRange(const Document& document, int) {
  return static_cast<const StrainGageDocument&>(document).Model().cutoff_range;
}

double ScaleOf(const Document& document) {
  return CutoffScale(static_cast<const StrainGageDocument&>(document).Model());
}

// Exactly the cut-offs with a code of their own.
Limits ModuleCutoffLimits(const Document& document, int) {
  return {0.0, strain::HighestCutoffWithCode(ScaleOf(document))};
}

// The code that the document's value gives, which the module reports to four steps.
std::vector<std::optional<double>> ReadBackCutoffs(const Document& document) {
  const auto& strain_gage = static_cast<const StrainGageDocument&>(document);
  std::vector<std::optional<double>> cutoffs;
  for (const double hz : strain_gage.m_dFc)
    cutoffs.push_back(strain::ReportedCutoff(hz, ScaleOf(document)));
  return cutoffs;
}

// A module read back holds the cut-offs it reported, each of which programs its code.
std::vector<std::optional<double>> ReportedCutoffs(const Document& document) {
  const auto& strain_gage = static_cast<const StrainGageDocument&>(document);
  return {strain_gage.m_dFc.begin(), strain_gage.m_dFc.end()};
}

}  // namespace

const FamilyFieldTable kStrainGageFieldTable{kStrainGageChannels, kFields,
                                             FormCutoffRange,     ModuleCutoffLimits,
                                             ReadBackCutoffs,     ReportedCutoffs};

}  // namespace qrv500::documents
