/*
 * Renders the frames between PC and chassis as readable log text. LogLine lays out one line from
 * time, direction, raw bytes and a meaning; DescribeRequest and DescribeAnswer produce text for
 * such a meaning. Both start with the place, then look the command up through the type code in the
 * request and format the data by the register's form. A command that cannot be looked up is still
 * described, by its number or its bare data.
 */
#include "qrv500sim/traffic_log.h"

#include <cstdio>
#include <optional>

#include "qrv500sim/error_numbers.h"
#include "qrv500sim/register_map.h"

namespace qrv500::sim {

namespace {

struct ErrorName {
  ErrorNumber number;
  std::string_view name;
};

constexpr ErrorName kErrorNames[] = {
    {ErrorNumber::kInvalidCommand, "invalid command"},
    {ErrorNumber::kNoBoard, "no board in that slot"},
    {ErrorNumber::kBoardTypeMismatch, "board type mismatch"},
    {ErrorNumber::kInvalidDataLength, "invalid data length"},
};

std::string Hex(std::span<const std::uint8_t> bytes, std::string_view separator) {
  std::string text;
  // Room for two hex digits and the terminating null.
  char cell[4];
  for (std::uint8_t b : bytes) {
    if (!text.empty()) text += separator;
    std::snprintf(cell, sizeof cell, "%02X", b);
    text += cell;
  }
  return text;
}

// Reverses the bytes and keeps leading zeros, so the width stays visible: 34 12 becomes 0x1234,
// and 05 00 becomes 0x0005.
std::string Integer(std::span<const std::uint8_t> little_endian) {
  const Bytes big_endian(little_endian.rbegin(), little_endian.rend());
  return "0x" + Hex(big_endian, "");
}

// The 53x Fc read: one 16-bit word per channel.
std::string ChannelWords(std::span<const std::uint8_t> data) {
  // The bytes 01 00 FF 0F give "ch0 0x0001 ch1 0x0FFF".
  std::string text;
  for (std::size_t c = 0; c + 1 < data.size(); c += 2)
    text += (c ? " ch" : "ch") + std::to_string(c / 2) + " " + Integer(data.subspan(c, 2));
  return text;
}

// Register values read as the little-endian integers they are; a sequence as its bytes.
std::string Value(std::span<const std::uint8_t> data, const RegisterEntry* reg, bool is_read) {
  // Tested before the empty case, so an empty sequence shows as "[]" and not as "(no data)".
  if (reg != nullptr && reg->form == RegisterForm::kSequence) return "[" + Hex(data, " ") + "]";
  if (reg != nullptr && reg->form == RegisterForm::kCutOffCodes && is_read) return ChannelWords(data);
  if (data.empty()) return "(no data)";
  return Integer(data);
}

// The model is the one found in the slot, null for an empty slot. A frame naming another type than
// the model's gets both in the text, so a mismatch shows in the log.
std::string Place(const Frame& frame, const ModelInfo* model) {
  std::string text =
      std::to_string(frame.chassis_address) + ":" + std::to_string(frame.board_number) + " ";
  if (model == nullptr) return text + "type " + std::to_string(frame.module_type) + " (empty)";
  text += std::to_string(model->number);
  if (model->type_code != frame.module_type)
    text += " (frame says type " + std::to_string(frame.module_type) + ")";
  return text;
}

// By the type that the frame names, which says what the PC meant even where another
// module, or none, sits.
std::optional<CommandMeaning> Meaning(const Frame& request) {
  const ModelInfo* named = FindModelByType(request.module_type);
  if (named == nullptr) return std::nullopt;
  return LookUpCommand(named->family, request.command);
}

// A number without an entry in the table is shown bare.
std::string ErrorText(std::uint8_t number) {
  std::string text = "error " + std::to_string(number);
  for (const ErrorName& known : kErrorNames)
    if (static_cast<std::uint8_t>(known.number) == number) text += " (" + std::string(known.name) + ")";
  return text;
}

}  // namespace

std::string LogLine(std::chrono::nanoseconds since_start, Direction direction,
                    std::span<const std::uint8_t> bytes, std::string_view meaning) {
  char time[32];
  // Pads to eleven characters so that the columns line up: 1.5 s prints as three spaces and
  // 1.500000. From 10000 s on the field grows wider.
  std::snprintf(time, sizeof time, "%11.6f", std::chrono::duration<double>(since_start).count());
  const char* arrow = direction == Direction::kRequest ? "PC>CH" : "CH>PC";
  return std::string(time) + " " + arrow + " " + Hex(bytes, " ") + " | " + std::string(meaning);
}

std::string DescribeRequest(const Frame& request, const ModelInfo* model) {
  const std::string place = Place(request, model);
  const std::optional<CommandMeaning> meaning = Meaning(request);
  if (!meaning) return place + " command " + std::to_string(request.command);
  const std::string name(meaning->name);
  // An operation has no register entry, so its data is shown as one integer, or as "(no data)".
  if (meaning->operation) return place + " " + name + " " + Value(request.data, nullptr, false);
  if (meaning->is_read) return place + " read " + name;
  return place + " write " + name + " " + Value(request.data, meaning->reg, false);
}

// The command is looked up from the request, because that is what tells a read from a write or an
// operation.
std::string DescribeAnswer(const Frame& request, const Frame& answer, const ModelInfo* model) {
  const std::string place = Place(request, model);
  // Comes before the lookup, since an error answer replaces the normal data whatever was asked.
  // Its first data byte is the error number; at() throws if there is none.
  if (answer.command == link::kFrameErrorAnswerCommand) return place + " " + ErrorText(answer.data.at(0));
  const std::optional<CommandMeaning> meaning = Meaning(request);
  if (!meaning) return place + " answer " + Value(answer.data, nullptr, true);
  const std::string name(meaning->name);
  if (meaning->is_read) return place + " " + name + " = " + Value(answer.data, meaning->reg, true);
  if (meaning->reg) return place + " " + name + " written";
  if (answer.data.empty()) return place + " " + name + " done";
  // Data returned by an operation is listed byte by byte in the order received, not turned into an
  // integer.
  return place + " " + name + " " + Hex(answer.data, " ");
}

}  // namespace qrv500::sim
