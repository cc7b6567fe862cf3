#include "strain_gage_read_back.h"

#include "cutoff_code.h"

namespace qrv500::cli {
namespace {

// The module leaves out the two lowest bits of the code it reports.
constexpr std::uint32_t kReportedCodeStep = 4;
constexpr double kCodeStepsPerScale = 16.0;

}  // namespace

StrainGageCutoffs StrainGageReadBackCutoffs(const documents::StrainGageDocument& document) {
  const double scale = document.Model().cutoff_scale;
  StrainGageCutoffs cutoffs{};
  for (std::size_t c = 0; c < cutoffs.size(); ++c) {
    const std::uint32_t code = strain::CutoffCode(document.m_dFc[c], scale);
    const std::uint32_t reported = code / kReportedCodeStep * kReportedCodeStep;
    cutoffs[c] = reported * scale / kCodeStepsPerScale;
  }
  return cutoffs;
}

}  // namespace qrv500::cli
