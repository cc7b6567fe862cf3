/*
 * Finds what a command byte means within one family. Registers are tried before operations, and
 * the first match wins; exactly one of the two pointers in the result is set.
 */
#include "qrv500sim/register_map.h"

namespace qrv500::sim {

std::optional<CommandMeaning> LookUpCommand(Family family, std::uint8_t command) {
  const RegisterMap map = MapOf(family);
  for (const RegisterEntry& reg : map.registers) {
    if (reg.write_command == command) return CommandMeaning{reg.name, &reg, false, nullptr};
    if (reg.ReadCommand() == command) return CommandMeaning{reg.name, &reg, true, nullptr};
  }
  for (const OperationEntry& op : map.operations)
    if (op.command == command) return CommandMeaning{op.name, nullptr, false, &op};
  return std::nullopt;
}

}  // namespace qrv500::sim
