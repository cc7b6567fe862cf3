/*
 * Moves a register's value between the image and the module through the whole-register functions.
 */
#include "register_image.h"

namespace qrv500::driver {

int RegisterImage::Program(const ModuleAddress& module, std::uint32_t new_value) {
  value = new_value;
  return WriteModuleRegister(module, reg, value);
}

int RegisterImage::Refresh(const ModuleAddress& module) {
  std::uint64_t read = 0;
  const int status = ReadModuleRegister(module, reg, read);
  // Reading into a local first keeps a failed read out of value.
  if (status == kStatusOk) value = static_cast<std::uint32_t>(read);
  return status;
}

}  // namespace qrv500::driver
