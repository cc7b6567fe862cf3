// The settings of an eight-channel filter module, in their declared order.
#pragma once

#include <array>

namespace qrv500::documents {

inline constexpr int kFilterChannels = 8;
inline constexpr int kFilterOutputChannels = 8;  // the output connector channel list

struct FilterFields {
  int m_nBiteChannel = 0;    // 0 to 7
  int m_nBiteSelector = 0;   // 0 or 1
  int m_nBiteEnable = 0;     // 0 off
  int m_nOutputChannel = 0;  // 0 to 7
  int m_nOutputMode = 0;     // 0 parallel, 1 multiplexed, 2 the 540 scope multiplexer
  int m_nReferenceB = 0;     // channels 4 to 7: 0 Ground, 1 -2.5 V
  int m_nReferenceA = 0;     // channels 0 to 3
  int m_nPacerClock = 0;     // 0 to 255
  int m_nCoupling = 0;       // 0 DC, 1 AC
  std::array<double, kFilterChannels> m_dFc{};        // Hz
  std::array<int, kFilterChannels> m_nClockSource{};  // 0-7 Clock 0-7, 8-11 External Clock 0-3
  std::array<int, kFilterChannels> m_nFilterType{};   // 0 Elliptic, 1 Linear Phase
  std::array<int, kFilterChannels> m_nGain{};         // 0-9: gain 1 to 1000
  int m_nBoardNumber = 0;
  int m_nChassisAddress = 0;

  bool operator==(const FilterFields&) const = default;
};

}  // namespace qrv500::documents
