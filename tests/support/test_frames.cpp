/*
 * Builds request and answer frames for tests, with a CRC computed independently. The answer
 * helpers copy the address fields from a request and pass through Frame, which adds length and
 * checksum.
 */
#include "test_frames.h"

#include <cstdio>

namespace qrv500::test {

std::uint16_t ReferenceCrc(const std::uint8_t* data, std::size_t size) {
  std::uint16_t crc = 0xFFFF;
  for (std::size_t i = 0; i < size; ++i) {
    crc ^= data[i];
    // Bits are taken lowest first, so the polynomial 0x1021 appears bit-reversed as 0x8408.
    for (int bit = 0; bit < 8; ++bit) crc = (crc & 1) ? (crc >> 1) ^ 0x8408 : crc >> 1;
  }
  return crc ^ 0xFFFF;
}

Bytes Frame(int chassis_address, int board_number, int module_type, int command,
            const Bytes& data) {
  Bytes frame;
  frame.reserve(data.size() + 8);
  // The length field is one byte, so it can represent at most 255 data bytes.
  frame.assign({155, static_cast<std::uint8_t>(chassis_address),
                static_cast<std::uint8_t>(board_number), static_cast<std::uint8_t>(module_type),
                static_cast<std::uint8_t>(command), static_cast<std::uint8_t>(data.size())});
  frame.insert(frame.end(), data.begin(), data.end());
  // The CRC covers everything so far, including the start byte.
  const std::uint16_t crc = ReferenceCrc(frame.data(), frame.size());
  frame.push_back(static_cast<std::uint8_t>(crc & 0xFF));
  frame.push_back(static_cast<std::uint8_t>(crc >> 8));
  return frame;
}

Bytes AnswerWithCommand(const Bytes& request, int command, const Bytes& data) {
  return Frame(request.at(1), request.at(2), request.at(3), command, data);
}

Bytes Answer(const Bytes& request, const Bytes& data) {
  // Setting the top bit turns command 33 into 161. The at calls throw std::out_of_range if the
  // request is shorter than its header fields.
  return AnswerWithCommand(request, request.at(4) | 0x80, data);
}

Bytes ErrorAnswer(const Bytes& request, std::uint8_t error_number) {
  return AnswerWithCommand(request, 150, {error_number});
}

Bytes LittleEndian32(std::uint32_t value) {
  return {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
          static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)};
}

Bytes LittleEndian16(std::uint16_t value) {
  return {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8)};
}

std::string Hex(const Bytes& bytes) {
  std::string text;
  // Room for two hex digits, a space and the terminator.
  char cell[4];
  for (std::uint8_t b : bytes) {
    std::snprintf(cell, sizeof cell, "%02X ", b);
    text += cell;
  }
  if (!text.empty()) text.pop_back();
  return text;
}

}  // namespace qrv500::test
