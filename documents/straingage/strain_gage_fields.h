// The settings of a four-channel strain gage controller module, in their declared order.
#pragma once

#include <array>

namespace qrv500::documents {

inline constexpr int kStrainGageChannels = 4;
// The form offers the first four output connector channels; the module has eight.
inline constexpr int kStrainGageOutputChannels = 4;

struct StrainGageFields {
  int m_nBiteChannel = 0;    // 0 to 7
  int m_nBiteSelector = 0;   // 0 or 1
  int m_nBiteEnable = 0;     // 0 off
  int m_nOutputChannel = 0;  // 0 to 3 (the module has 0 to 7)
  int m_nOutputMode = 0;     // 0 parallel, 1 multiplexed, 2 the 540 scope multiplexer
  std::array<int, kStrainGageChannels> m_nExcitation{};        // 0-3: 2, 2.5, 5, 10 V
  std::array<int, kStrainGageChannels> m_nExcitationEnable{};  // 1 on, 0 off
  std::array<int, kStrainGageChannels> m_nBypass{};            // 1 bypassed
  std::array<int, kStrainGageChannels> m_nCalibration{};       // 0 Off, 1 High, 2 Low
  std::array<int, kStrainGageChannels> m_nAutoZero{};          // 1 selected; never sent
  int m_nCoupling = 0;                                         // 0 DC, 1 AC
  std::array<double, kStrainGageChannels> m_dFc{};             // Hz
  std::array<int, kStrainGageChannels> m_nGain{};              // 0-9: gain 1 to 1000
  int m_nBoardNumber = 0;
  int m_nChassisAddress = 0;

  bool operator==(const StrainGageFields&) const = default;
};

}  // namespace qrv500::documents
