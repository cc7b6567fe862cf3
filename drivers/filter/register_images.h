// The library's process-wide copies of the module registers that hold several
// settings. Shared by every module address, zero at load: a Program call changes its
// bits and sends the whole copy, a Get call replaces the copy with the module's answer.
#pragma once

#include <array>
#include <cstdint>

#include "module_register.h"

namespace qrv500::filter {

struct RegisterImages {
  std::array<std::uint32_t, 2> group{};  // A, B
  std::uint32_t prescaler = 0;           // 16 bits
  std::uint32_t select = 0;
  std::uint32_t coupling = 0;
  std::uint32_t output = 0;  // 16 bits
  // Of the source that the last Get52xClockSource found; 0 until then.
  double prescaler_divisor = 0.0;
};

RegisterImages& Images();

// Reads reg into image; a failure leaves image alone.
int RefreshImage(const driver::ModuleAddress& module, const driver::ModuleRegister& reg,
                 std::uint32_t& image);

}  // namespace qrv500::filter
