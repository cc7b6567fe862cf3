// A driver library's process-wide copy of a module register that holds several
// settings, shared by every module address the library talks to: a Program export
// changes its setting's bits and sends the whole copy, a Get export replaces the copy
// with the module's answer. Zero when the library is loaded.
#pragma once

#include <cstdint>

#include "module_register.h"

namespace qrv500::driver {

struct RegisterImage {
  ModuleRegister reg;
  std::uint32_t value = 0;

  // Takes new_value and sends it; a failed send leaves the image ahead of the module.
  int Program(const ModuleAddress& module, std::uint32_t new_value);
  // Replaces the image with the module's register; a failure leaves it alone.
  int Refresh(const ModuleAddress& module);
};

}  // namespace qrv500::driver
