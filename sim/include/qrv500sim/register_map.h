// What each family of modules answers to: its registers (written with command n, read
// with n + 16) and its operations. The module keeps the bytes of a write and returns
// them on a read, cut to the read length, except where `form` says otherwise.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace qrv500::sim {

inline constexpr std::uint8_t kReadCommandOffset = 16;

enum class RegisterForm {
  kAsWritten,
  // 53x cut-off: a write carries one channel's reversed 12-bit code with its select bit;
  // a read returns the four channels' 16-bit words.
  kCutOffCodes,
  // Any number of bytes, read back as written (the 540's channel sequence).
  kSequence,
};

struct RegisterEntry {
  std::string_view name;
  std::uint8_t write_command;
  std::uint8_t write_length;
  std::uint8_t read_length;
  RegisterForm form = RegisterForm::kAsWritten;

  constexpr std::uint8_t ReadCommand() const { return write_command + kReadCommandOffset; }
};

enum class Operation { kStartAutoZero, kAutoZeroStatus, kResetAutoZero };

struct OperationEntry {
  std::string_view name;
  std::uint8_t command;
  std::uint8_t request_length;
  Operation operation;
};

enum class Family { kFilter, kStrainGage, kScopeMultiplexer };

struct RegisterMap {
  std::span<const RegisterEntry> registers;
  std::span<const OperationEntry> operations;
};

inline constexpr RegisterEntry kFilterRegisters[] = {
    {"group register A", 32, 4, 4},
    {"group register B", 33, 4, 4},
    {"frequency word 0", 34, 4, 4},
    {"frequency word 1", 35, 4, 4},
    {"frequency word 2", 36, 4, 4},
    {"frequency word 3", 37, 4, 4},
    {"frequency word 4", 38, 4, 4},
    {"frequency word 5", 39, 4, 4},
    {"frequency word 6", 40, 4, 4},
    {"frequency word 7", 41, 4, 4},
    {"output register", 42, 2, 2},
    {"coupling register", 43, 4, 4},
    {"clock select register", 44, 6, 6},  // prescaler word, then select word
    {"pacer clock", 45, 4, 1},            // the module keeps only the low byte
};

inline constexpr RegisterEntry kStrainGageRegisters[] = {
    {"Fc register", 32, 4, 8, RegisterForm::kCutOffCodes},
    {"auto-zero DAC", 33, 4, 4},
    {"excitation register", 34, 4, 4},
    {"coupling/bypass register", 35, 4, 4},
    {"gain register", 36, 4, 4},
    {"calibration register", 37, 4, 4},
    {"output register", 42, 2, 2},
};

inline constexpr OperationEntry kStrainGageOperations[] = {
    {"start automatic zero", 64, 2, Operation::kStartAutoZero},
    {"automatic zero status", 65, 0, Operation::kAutoZeroStatus},
    {"reset automatic zero", 66, 0, Operation::kResetAutoZero},
};

inline constexpr RegisterEntry kScopeMultiplexerRegisters[] = {
    {"sync enable", 28, 1, 1},
    {"channel sequence", 29, 0, 0, RegisterForm::kSequence},
    {"diagnostic mode", 31, 1, 1},
};

constexpr RegisterMap MapOf(Family family) {
  switch (family) {
    case Family::kFilter:
      return {kFilterRegisters, {}};
    case Family::kStrainGage:
      return {kStrainGageRegisters, kStrainGageOperations};
    case Family::kScopeMultiplexer:
      return {kScopeMultiplexerRegisters, {}};
  }
  return {};
}

// What a command byte means to a family: a register write or read, or an operation.
struct CommandMeaning {
  std::string_view name;
  const RegisterEntry* reg = nullptr;  // set for register writes and reads
  bool is_read = false;
  const OperationEntry* operation = nullptr;
};

std::optional<CommandMeaning> LookUpCommand(Family family, std::uint8_t command);

}  // namespace qrv500::sim
