// One module in the rack: its registers from power-on (all zero), written and read by
// the register map of its family, and the strain gage modules' automatic zero.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "qrv500sim/frame.h"
#include "qrv500sim/module_model.h"

namespace qrv500::sim {

inline constexpr int kStrainGageChannels = 4;

// How the automatic zero of one channel goes: the status polls that still report it
// in progress, then the result code that the finished calibration reports.
struct AutoZeroBehaviour {
  unsigned busy_polls = 0;
  std::uint8_t result = 0;
};

// The answer's command byte and data.
struct Reply {
  std::uint8_t command;
  Bytes data;
};

class Module {
 public:
  explicit Module(const ModelInfo& model);

  const ModelInfo& Model() const { return *model_; }

  // Acts on a request addressed to this module and returns its answer: command + 128
  // with the read data, or an error answer (32 unknown command, 35 wrong data length).
  Reply Handle(std::uint8_t command, std::span<const std::uint8_t> data);

  // The register that `write_command` writes, as its bytes were last written (the
  // little-endian value for Register). The Fc register holds no bytes: see CutOffCode.
  // Throws std::out_of_range for a command that writes no register of this module.
  std::uint64_t Register(std::uint8_t write_command) const;
  const Bytes& RegisterBytes(std::uint8_t write_command) const;
  // Presets a register as if the PC had written `value`.
  void SetRegister(std::uint8_t write_command, std::uint64_t value);

  // The 12-bit cut-off code last written for a strain gage channel (0 to 3).
  std::uint16_t CutOffCode(int channel) const;
  void SetCutOffCode(int channel, std::uint16_t code);

  void SetAutoZero(int channel, AutoZeroBehaviour behaviour);
  // The channel whose automatic zero is running, if any.
  std::optional<int> AutoZeroRunning() const;
  // Every channel that a start command started, in order.
  const std::vector<int>& AutoZeroStarts() const { return auto_zero_starts_; }
  int AutoZeroResets() const { return auto_zero_resets_; }

 private:
  struct RunningAutoZero {
    int channel;
    unsigned polls;
  };

  std::size_t IndexOf(std::uint8_t write_command) const;
  void Write(std::size_t index, std::span<const std::uint8_t> data);
  Bytes Read(std::size_t index) const;
  void WriteCutOff(std::uint32_t word);
  Bytes ReadCutOff() const;
  Bytes Operate(Operation operation, std::span<const std::uint8_t> data);
  Bytes AutoZeroStatus();

  const ModelInfo* model_;
  RegisterMap map_;
  std::vector<Bytes> registers_;
  std::array<std::uint16_t, kStrainGageChannels> cut_off_codes_{};
  std::array<AutoZeroBehaviour, kStrainGageChannels> auto_zero_behaviour_{};
  std::optional<RunningAutoZero> auto_zero_;
  std::uint8_t auto_zero_result_ = 0;
  std::vector<int> auto_zero_starts_;
  int auto_zero_resets_ = 0;
};

}  // namespace qrv500::sim
