/*
 * Works out in two passes the cut-off that each channel will report. The first pass lets channels
 * write their frequency word and prescaler divisor into the slot of the generator they select. The
 * second turns what is left in the slot into a cut-off, using the reading channel's own clock
 * ratio.
 */
#include "filter_read_back.h"

#include "frequency_synthesis.h"

namespace qrv500::cli {
namespace {

constexpr int kGenerators = 8;  // clock sources 0 to 7; 8 to 11 are external inputs

// Filter clock = ratio * cut-off.
double ClockRatio(int filter_type) { return filter_type == documents::kElliptic ? 50.0 : 100.0; }

struct Generator {
  std::optional<std::uint32_t> word;
  double divisor = 0.0;
};

}  // namespace

FilterCutoffs FilterReadBackCutoffs(const documents::FilterDocument& document) {
  // The program sequence runs channels 0 to 7, so the last channel on a generator wins.
  std::array<Generator, kGenerators> generators{};
  for (int channel = 0; channel < documents::kFilterChannels; ++channel) {
    const auto c = static_cast<std::size_t>(channel);
    const int source = document.m_nClockSource[c];
    if (source < 0 || source >= kGenerators) continue;
    const double clock = ClockRatio(document.m_nFilterType[c]) * document.m_dFc[c];
    auto& generator = generators[static_cast<std::size_t>(source)];
    generator.word = filter::SynthesisWord(clock);
    generator.divisor = filter::kPrescalerDivisors[static_cast<std::size_t>(filter::PrescalerCode(clock))];
  }
  FilterCutoffs cutoffs{};
  for (int channel = 0; channel < documents::kFilterChannels; ++channel) {
    const auto c = static_cast<std::size_t>(channel);
    const int source = document.m_nClockSource[c];
    // A channel on an external source keeps its empty optional.
    if (source < 0 || source >= kGenerators) continue;
    const auto& generator = generators[static_cast<std::size_t>(source)];
    // Say channel 0 is elliptic, channel 1 is not, and both ask for 1000 Hz on generator 0.
    // Channel 1 leaves a clock of 100 * 1000 = 100000 Hz, so channel 0 reads back about 100000 /
    // 50 = 2000 Hz.
    cutoffs[c] = filter::CutoffOfWord(*generator.word, generator.divisor,
                                      ClockRatio(document.m_nFilterType[c]));
  }
  return cutoffs;
}

}  // namespace qrv500::cli
