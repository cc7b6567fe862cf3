// The field rows that both families' modules share (the module address, the output
// connector and BITE), declared once for any family document D that has their members.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>

#include "document/field_table.h"

namespace qrv500::documents::help {

inline constexpr std::string_view kChassisAddress =
    "The address of the chassis that holds the module, as its address switch is set. Every "
    "command of this window goes to it.";
inline constexpr std::string_view kBoardNumber =
    "The slot of the module in its chassis. Every command of this window goes to it.";
inline constexpr std::string_view kOutputMode =
    "What the module's output connector carries: every channel on its own pin (Parallel), the "
    "channels in turn (Multiplex), or the output channel for the 540 scope multiplexer (Scope).";
inline constexpr std::string_view kOutputChannel =
    "The channel that the output connector routes, sent with its mode.";
inline constexpr std::string_view kBiteEnable =
    "Switches the built-in test signal into the BITE channel.";
inline constexpr std::string_view kBiteSelector = "Which built-in test signal the module injects.";
inline constexpr std::string_view kBiteChannel = "The channel that receives the built-in test signal.";

}  // namespace qrv500::documents::help

namespace qrv500::documents {

// The first rows of a family's table: the module address.
template <class D>
constexpr std::array<FieldEntry, 2> AddressFields() {
  using K = SettingKind;
  return {
      Field<D, &D::m_nChassisAddress>("m_nChassisAddress", "chassis_address", "Chassis Address", K::kAddress)
          .NotReadBack()
          .Explained(help::kChassisAddress),
      Field<D, &D::m_nBoardNumber>("m_nBoardNumber", "board_number", "Board Number", K::kAddress)
          .NotReadBack()
          .Explained(help::kBoardNumber),
  };
}

// The last rows of a family's table: the output connector and BITE.
template <class D>
constexpr std::array<FieldEntry, 5> OutputAndBiteFields() {
  using K = SettingKind;
  return {
      Field<D, &D::m_nOutputMode>("m_nOutputMode", "output_mode", "Output Connector", K::kOutputMode)
          .Explained(help::kOutputMode),
      Field<D, &D::m_nOutputChannel>("m_nOutputChannel", "output_channel", "Output Channel", K::kOutputChannel)
          .Explained(help::kOutputChannel),
      Field<D, &D::m_nBiteEnable>("m_nBiteEnable", "bite_enable", "BITE Enable", K::kSwitch)
          .NotReadBack()
          .Explained(help::kBiteEnable),
      Field<D, &D::m_nBiteSelector>("m_nBiteSelector", "bite_selector", "BITE Selector", K::kBiteSelector)
          .NotReadBack()
          .Explained(help::kBiteSelector),
      Field<D, &D::m_nBiteChannel>("m_nBiteChannel", "bite_channel", "BITE Channel", K::kChannelNumber)
          .NotReadBack()
          .Explained(help::kBiteChannel),
  };
}

// The rows of the parts in order, as one table.
template <std::size_t... N>
constexpr auto JoinFields(const std::array<FieldEntry, N>&... parts) {
  std::array<FieldEntry, (N + ...)> joined{};
  auto at = joined.begin();
  ((at = std::copy(parts.begin(), parts.end(), at)), ...);
  return joined;
}

}  // namespace qrv500::documents
