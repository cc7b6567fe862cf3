// Frames as the tests build them: an independent bit-at-a-time CRC, so a fault in the
// link's table cannot hide in a test's expectation.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qrv500::test {

using Bytes = std::vector<std::uint8_t>;

// CRC-16/X-25, one bit at a time.
std::uint16_t ReferenceCrc(const std::uint8_t* data, std::size_t size);

// start byte 155, header, data, CRC low byte then high byte.
Bytes Frame(int chassis_address, int board_number, int module_type, int command,
            const Bytes& data = {});

// The normal answer to request: same header, command + 128.
Bytes Answer(const Bytes& request, const Bytes& data = {});
// The chassis's error answer to request: command 150, data byte 0 the error number.
Bytes ErrorAnswer(const Bytes& request, std::uint8_t error_number);
// An answer to request with any command byte.
Bytes AnswerWithCommand(const Bytes& request, int command, const Bytes& data = {});

Bytes LittleEndian32(std::uint32_t value);
Bytes LittleEndian16(std::uint16_t value);

std::string Hex(const Bytes& bytes);

}  // namespace qrv500::test
