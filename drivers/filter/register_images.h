// The filter library's register images (register_image.h), shared by its channel and
// card-level exports. The clock select register is one 48-bit register, kept as its
// prescaler and select words, which the channel exports place and send together.
#pragma once

#include <array>
#include <cstdint>

#include "filter_registers.h"
#include "register_image.h"

namespace qrv500::filter {

using driver::RegisterImage;

struct RegisterImages {
  std::array<RegisterImage, 2> group{{{kGroupRegisters[0]}, {kGroupRegisters[1]}}};  // A, B
  RegisterImage coupling{kCouplingRegister};
  RegisterImage output{kOutputRegister};  // 16 bits
  std::uint32_t prescaler = 0;            // 16 bits
  std::uint32_t select = 0;
  // Of the source that the last Get52xClockSource found; 0 until then.
  double prescaler_divisor = 0.0;
};

RegisterImages& Images();

}  // namespace qrv500::filter
