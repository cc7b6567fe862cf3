#include "register_images.h"

namespace qrv500::filter {

RegisterImages& Images() {
  static RegisterImages images;
  return images;
}

int RefreshImage(const driver::ModuleAddress& module, const driver::ModuleRegister& reg,
                 std::uint32_t& image) {
  std::uint64_t value = 0;
  const int status = driver::ReadModuleRegister(module, reg, value);
  if (status == driver::kStatusOk) image = static_cast<std::uint32_t>(value);
  return status;
}

}  // namespace qrv500::filter
