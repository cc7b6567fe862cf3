/*
 * Keeps value as the local copy of a module register: Program sets it whether or not the write
 * succeeds, Refresh only after a good read.
 */
#include "register_image.h"

namespace qrv500::strain {

int RegisterImage::Program(const ModuleAddress& module, std::uint32_t new_value) {
  value = new_value;
  return driver::WriteModuleRegister(module, reg, value);
}

int RegisterImage::Refresh(const ModuleAddress& module) {
  std::uint64_t read = 0;
  const int status = driver::ReadModuleRegister(module, reg, read);
  if (status == driver::kStatusOk) value = static_cast<std::uint32_t>(read);
  return status;
}

}  // namespace qrv500::strain
