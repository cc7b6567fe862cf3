// Whole module registers on the wire: written with one command, read with that
// command + 16, `bytes` bytes of data least significant first.
#pragma once

#include <cstddef>
#include <cstdint>

#include "module_transaction.h"

namespace qrv500::driver {

inline constexpr std::uint8_t kReadCommandOffset = 16;

struct ModuleRegister {
  std::uint8_t write_command;
  std::size_t bytes;  // 1 to 8

  constexpr std::uint8_t ReadCommand() const {
    return static_cast<std::uint8_t>(write_command + kReadCommandOffset);
  }
};

// Sends the low reg.bytes bytes of value with the write command. Returns the
// transaction's status: 0, -44 for an answer to another command, or the wait's failure.
int WriteModuleRegister(const ModuleAddress& module, const ModuleRegister& reg,
                        std::uint64_t value);

// Reads the register. On 0, value holds answer data bytes 0 to reg.bytes - 1; on any
// other status value is left alone.
int ReadModuleRegister(const ModuleAddress& module, const ModuleRegister& reg,
                       std::uint64_t& value);

}  // namespace qrv500::driver
