// A strain gage module played by a scripted peer: request frames built from the
// module's command numbers, checked byte for byte.
#pragma once

#include <cstdint>

#include "link_fixture.h"
#include "qrv53xw.h"
#include "test_frames.h"

namespace qrv500::test {

inline constexpr int kChassis = 3;
inline constexpr int kBoard = 5;
inline constexpr int kType531 = 24;
inline constexpr int kType532 = 25;
inline constexpr int kType533 = 26;
inline constexpr int kType534 = 27;

// Write commands; each register is read with its write command + 16.
inline constexpr int kFcWrite = 32;
inline constexpr int kAutoZeroDacWrite = 33;
inline constexpr int kExcitationWrite = 34;
inline constexpr int kCouplingBypassWrite = 35;
inline constexpr int kGainWrite = 36;
inline constexpr int kCalibrationWrite = 37;
inline constexpr int kOutputWrite = 42;
inline constexpr int kRead = 16;

class StrainGagePeerTest : public LinkFixture {
 protected:
  static Bytes Request(int command, const Bytes& data = {}, int module_type = kType531) {
    return Frame(kChassis, kBoard, module_type, command, data);
  }
  // The next request writes word to the 32-bit register of write_command.
  void ExpectWrite(int write_command, std::uint32_t word) {
    peer().ExpectAnswer(Request(write_command, LittleEndian32(word)));
  }
  void ExpectOutputWrite(std::uint16_t word) {
    peer().ExpectAnswer(Request(kOutputWrite, LittleEndian16(word)));
  }
  // The next request reads the register of write_command; the module answers data.
  void ExpectRead(int write_command, const Bytes& data, int module_type = kType531) {
    peer().ExpectAnswer(Request(write_command + kRead, {}, module_type), data);
  }
};

}  // namespace qrv500::test
