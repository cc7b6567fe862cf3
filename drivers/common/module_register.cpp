/*
 * Turns a register value into the data bytes of one module transaction, and an answer's data bytes
 * back into a value.
 */
#include "module_register.h"

#include "little_endian.h"

namespace qrv500::driver {

int WriteModuleRegister(const ModuleAddress& module, const ModuleRegister& reg,
                        std::uint64_t value) {
  const auto bytes = ToLittleEndian<sizeof value>(value);
  return ModuleCommand(module, reg.write_command, std::span(bytes).first(reg.bytes));
}

int ReadModuleRegister(const ModuleAddress& module, const ModuleRegister& reg,
                       std::uint64_t& value) {
  const int status = ModuleCommand(module, reg.ReadCommand());
  if (status != kStatusOk) return status;
  // Only the register's own width is decoded, because bytes past it can be left from an earlier,
  // longer answer.
  value = FromLittleEndian<std::uint64_t>(AnswerData().first(reg.bytes));
  return kStatusOk;
}

}  // namespace qrv500::driver
