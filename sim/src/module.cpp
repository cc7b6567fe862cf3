/*
 * Simulates one module: Handle looks a command up for the module's family, checks the data length,
 * and then runs an operation or reads or writes a register. Register bytes lie in registers_ at
 * the same index as their entry in map_.registers, but cut-off codes are kept per channel in
 * cut_off_codes_. Automatic zero advances with status polls, not with time. The public getters and
 * setters reach the same state without a command.
 */
#include "qrv500sim/module.h"

#include <algorithm>
#include <stdexcept>

#include "qrv500sim/cut_off_register.h"
#include "qrv500sim/error_numbers.h"

namespace qrv500::sim {

namespace {

// Starts at the highest byte, so {0x34, 0x12} gives 0x1234. Bytes past the eighth are ignored, and
// no bytes give 0.
std::uint64_t LittleEndianValue(std::span<const std::uint8_t> bytes) {
  std::uint64_t value = 0;
  for (std::size_t i = std::min<std::size_t>(bytes.size(), 8); i-- > 0;)
    value = (value << 8) | bytes[i];
  return value;
}

Reply ErrorReply(ErrorNumber error) {
  return Reply{link::kFrameErrorAnswerCommand, {static_cast<std::uint8_t>(error)}};
}

bool TakesLength(const RegisterEntry& reg, bool is_read, std::size_t length) {
  if (is_read) return length == 0;
  return reg.form == RegisterForm::kSequence || length == reg.write_length;
}

void CheckChannel(int channel) {
  if (channel < 0 || channel >= kStrainGageChannels)
    throw std::out_of_range("no strain gage channel " + std::to_string(channel));
}

}  // namespace

// Every register gets an entry, even an empty one, to keep the indexes aligned. Sequences stay
// empty until written.
Module::Module(const ModelInfo& model) : model_(&model), map_(MapOf(model.family)) {
  for (const RegisterEntry& reg : map_.registers)
    registers_.emplace_back(reg.form == RegisterForm::kAsWritten ? reg.write_length : 0, 0);
}

Reply Module::Handle(std::uint8_t command, std::span<const std::uint8_t> data) {
  const std::optional<CommandMeaning> meaning = LookUpCommand(model_->family, command);
  if (!meaning) return ErrorReply(ErrorNumber::kInvalidCommand);
  const std::uint8_t answer = command | link::kFrameAnswerBit;
  if (meaning->operation) {
    // Operate reads data[0] and data[1] of a start without looking at the size, so this test has
    // to come first.
    if (data.size() != meaning->operation->request_length)
      return ErrorReply(ErrorNumber::kInvalidDataLength);
    return Reply{answer, Operate(meaning->operation->operation, data)};
  }
  if (!TakesLength(*meaning->reg, meaning->is_read, data.size()))
    return ErrorReply(ErrorNumber::kInvalidDataLength);
  // Valid because the lookup and map_ use the same family's table.
  const auto index = static_cast<std::size_t>(meaning->reg - map_.registers.data());
  if (meaning->is_read) return Reply{answer, Read(index)};
  Write(index, data);
  return Reply{answer, {}};
}

std::size_t Module::IndexOf(std::uint8_t write_command) const {
  for (std::size_t i = 0; i < map_.registers.size(); ++i)
    if (map_.registers[i].write_command == write_command) return i;
  throw std::out_of_range("the " + std::to_string(model_->number) + " has no register " +
                          std::to_string(write_command));
}

std::uint64_t Module::Register(std::uint8_t write_command) const {
  return LittleEndianValue(RegisterBytes(write_command));
}

const Bytes& Module::RegisterBytes(std::uint8_t write_command) const {
  return registers_[IndexOf(write_command)];
}

// Keeps the stored size: excess high bytes of the value are dropped, and an empty entry stays
// empty. Cut-off codes therefore need SetCutOffCode.
void Module::SetRegister(std::uint8_t write_command, std::uint64_t value) {
  Bytes& bytes = registers_[IndexOf(write_command)];
  for (std::size_t i = 0; i < bytes.size(); ++i)
    bytes[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

void Module::Write(std::size_t index, std::span<const std::uint8_t> data) {
  if (map_.registers[index].form == RegisterForm::kCutOffCodes) {
    WriteCutOff(static_cast<std::uint32_t>(LittleEndianValue(data)));
    return;
  }
  registers_[index].assign(data.begin(), data.end());
}

Bytes Module::Read(std::size_t index) const {
  const RegisterEntry& reg = map_.registers[index];
  switch (reg.form) {
    case RegisterForm::kCutOffCodes:
      return ReadCutOff();
    case RegisterForm::kSequence:
      return registers_[index];
    case RegisterForm::kAsWritten:
      break;
  }
  // A register may read back shorter than it was written: the pacer clock takes 4 bytes and
  // returns the lowest. read_length must not exceed the stored size.
  return Bytes(registers_[index].begin(), registers_[index].begin() + reg.read_length);
}

// Every channel whose select bit is set takes the code; a word without one changes nothing.
void Module::WriteCutOff(std::uint32_t word) {
  // One write can set several channels: with select bits 31 and 29 set, channels 0 and 2 take the
  // same code.
  const std::uint16_t code = cut_off::CodeOfWrite(word);
  for (int channel = 0; channel < kStrainGageChannels; ++channel)
    if (word & cut_off::SelectBit(channel)) cut_off_codes_[channel] = code;
}

// Two bytes per channel, low byte first, starting with channel 0.
Bytes Module::ReadCutOff() const {
  Bytes bytes;
  for (std::uint16_t code : cut_off_codes_) {
    const std::uint16_t word = cut_off::ReadWord(code);
    bytes.push_back(static_cast<std::uint8_t>(word & 0xFFu));
    bytes.push_back(static_cast<std::uint8_t>(word >> 8));
  }
  return bytes;
}

std::uint16_t Module::CutOffCode(int channel) const {
  CheckChannel(channel);
  return cut_off_codes_[channel];
}

void Module::SetCutOffCode(int channel, std::uint16_t code) {
  CheckChannel(channel);
  cut_off_codes_[channel] = code & cut_off::kCodeMask;
}

// The behaviour is looked up at each poll, so a change also affects a calibration that is already
// running.
void Module::SetAutoZero(int channel, AutoZeroBehaviour behaviour) {
  CheckChannel(channel);
  auto_zero_behaviour_[channel] = behaviour;
}

std::optional<int> Module::AutoZeroRunning() const {
  if (!auto_zero_) return std::nullopt;
  return auto_zero_->channel;
}

Bytes Module::Operate(Operation operation, std::span<const std::uint8_t> data) {
  constexpr std::uint8_t kStartFlag = 0x01;  // bit 0 of the second byte
  switch (operation) {
    case Operation::kStartAutoZero:
      // A start for a channel the module does not have, or without the start flag, does nothing.
      if (data[0] < kStrainGageChannels && (data[1] & kStartFlag)) {
        // Replaces a calibration still in progress and counts its polls from 0 again.
        auto_zero_ = RunningAutoZero{data[0], 0};
        auto_zero_starts_.push_back(data[0]);
      }
      return {};
    case Operation::kAutoZeroStatus:
      return AutoZeroStatus();
    case Operation::kResetAutoZero:
      // Forgets the run and the last result, but keeps the behaviour set for each channel and the
      // list of starts.
      auto_zero_.reset();
      auto_zero_result_ = 0;
      ++auto_zero_resets_;
      return {};
  }
  return {};
}

// In progress: (1, 0). Finished, or never started: (0, result of the last calibration).
Bytes Module::AutoZeroStatus() {
  if (auto_zero_) {
    const AutoZeroBehaviour& behaviour = auto_zero_behaviour_[auto_zero_->channel];
    // With busy_polls 2 and result 3, the first two polls answer (1, 0), the third ends the run
    // with (0, 3), and later polls repeat that. With busy_polls 0 the first poll already finishes.
    if (auto_zero_->polls < behaviour.busy_polls) {
      ++auto_zero_->polls;
      return {1, 0};
    }
    auto_zero_result_ = behaviour.result;
    auto_zero_.reset();
  }
  return {0, auto_zero_result_};
}

}  // namespace qrv500::sim
