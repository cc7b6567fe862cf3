/*
 * Holds the status texts and picks one for a code. StatusText sorts the code into one of three
 * ranges: a lookup in StatusMessages, a chassis error told by its number, or an unknown code, so
 * every int gets a text. The bounds of the ranges come from QRV500_STATUS_CHASSIS_ERROR and must
 * stay in step with the table, because a lookup has no check of its own beyond them.
 */
#include "status_messages.h"

namespace qrv500::documents {

namespace {

// A chassis error answer with error number e gives -54 - e; numbers above 39 have no
// text of their own. Error number 40 lands on position 94, which is the reset's
// completion text: shown for a failure it would read as success.
constexpr int kFirstChassisErrorCode = QRV500_STATUS_CHASSIS_ERROR(0);
// This is -54 - 40 = -94, so -93, error number 39, is the last code looked up in the table. Giving
// another error number a text of its own means moving this bound, and the next position is already
// taken.
constexpr int kFirstUnnamedChassisErrorCode = QRV500_STATUS_CHASSIS_ERROR(40);
// This is -54 - 255 = -309; from -310 down a code is unknown.
constexpr int kLastChassisErrorCode = QRV500_STATUS_CHASSIS_ERROR(255);

}  // namespace

// The position is the meaning, so an entry cannot be moved, inserted or removed without changing
// the text of other codes and of the positions named in the header. Chassis error e stands at 54 +
// e: register r has its write failure at 54 + 2r and its read failure at 55 + 2r, which puts
// register A at 74 and 75. One text too many does not compile, but one too few does and leaves the
// last position empty. The header's extern declaration gives this constant external linkage;
// without it the table would be local to this file.
constexpr std::array<std::string_view, 95> StatusMessages{
    "MODULE PROGRAMMED SUCCESSFULLY",
    "SERIAL COMMUNICATION ERROR: General",
    "SERIAL COMMUNICATION ERROR: Invalid Port",
    "SERIAL COMMUNICATION ERROR: In Use",
    "SERIAL COMMUNICATION ERROR: Invalid Buffer Size",
    "SERIAL COMMUNICATION ERROR: No Memory",
    "SERIAL COMMUNICATION ERROR: Not Setup",
    "SERIAL COMMUNICATION ERROR: Invalid Parity",
    "SERIAL COMMUNICATION ERROR: Buffer Empty",
    "SERIAL COMMUNICATION ERROR: Buffer Full",
    "SERIAL COMMUNICATION ERROR: Timeout",
    "SERIAL COMMUNICATION ERROR: No CTS",
    "SERIAL COMMUNICATION ERROR: No CD",
    "SERIAL COMMUNICATION ERROR: No DSR",
    "SERIAL COMMUNICATION ERROR: No 8250",
    "SERIAL COMMUNICATION ERROR: XM Status",
    "SERIAL COMMUNICATION ERROR: User Abort",
    "SERIAL COMMUNICATION ERROR: File",
    "SERIAL COMMUNICATION ERROR: XM",
    "SERIAL COMMUNICATION ERROR: No Wide Rx",
    "SERIAL COMMUNICATION ERROR: Conflict",
    "SERIAL COMMUNICATION ERROR: CRC Mode",
    "SERIAL COMMUNICATION ERROR: No Hayes OK",
    "SERIAL COMMUNICATION ERROR: No Hayes Response",
    "SERIAL COMMUNICATION ERROR: Not Supported",
    "SERIAL COMMUNICATION ERROR: Illegal Baud Rate",
    "SERIAL COMMUNICATION ERROR: Illegal Parity",
    "SERIAL COMMUNICATION ERROR: Illegal Word Length",
    "SERIAL COMMUNICATION ERROR: Illegal Stop Bits",
    "SERIAL COMMUNICATION ERROR: No Copyright Notice",
    "SERIAL COMMUNICATION ERROR: Driver Not Installed",
    "SERIAL COMMUNICATION ERROR: Overflow",
    "SERIAL COMMUNICATION ERROR: Connect Failure",
    "SERIAL COMMUNICATION ERROR: DOS Extender",
    "SERIAL COMMUNICATION ERROR: Illegal Board Number",
    "SERIAL COMMUNICATION ERROR: Board In Use",
    "SERIAL COMMUNICATION ERROR: Hand Shake Block",
    "SERIAL COMMUNICATION ERROR: Max Ports Exceeded",
    "SERIAL COMMUNICATION ERROR: Illegal IRQ",
    "SERIAL COMMUNICATION ERROR: IRQ In Use",
    "SERIAL COMMUNICATION ERROR: Thunk Setup Failed",
    "SERIAL COMMUNICATION ERROR: NASI",
    "SERIAL COMMUNICATION ERROR: Packing",
    "QRV-500 COMMUNICATION ERROR: Timeout",
    "QRV-500 COMMUNICATION ERROR: Improper Response",
    "Automatic Zero Calibration Channel 0 in progress",
    "Automatic Zero Calibration Channel 1 in progress",
    "Automatic Zero Calibration Channel 2 in progress",
    "Automatic Zero Calibration Channel 3 in progress",
    "Automatic Zero Calibration Complete",
    "AUTOMATIC ZERO CALIBRATION ERROR: Could Not Zero",
    "AUTOMATIC ZERO CALIBRATION ERROR: Time Exceeded Abort",
    "AUTOMATIC ZERO CALIBRATION ERROR: Macro Zero Abort",
    "AUTOMATIC ZERO CALIBRATION ERROR: Micro Zero Abort",
    "FATAL ERROR: Register 0 Write Failure",
    "FATAL ERROR: Register 0 Read Failure",
    "FATAL ERROR: Register 1 Write Failure",
    "FATAL ERROR: Register 1 Read Failure",
    "FATAL ERROR: Register 2 Write Failure",
    "FATAL ERROR: Register 2 Read Failure",
    "FATAL ERROR: Register 3 Write Failure",
    "FATAL ERROR: Register 3 Read Failure",
    "FATAL ERROR: Register 4 Write Failure",
    "FATAL ERROR: Register 4 Read Failure",
    "FATAL ERROR: Register 5 Write Failure",
    "FATAL ERROR: Register 5 Read Failure",
    "FATAL ERROR: Register 6 Write Failure",
    "FATAL ERROR: Register 6 Read Failure",
    "FATAL ERROR: Register 7 Write Failure",
    "FATAL ERROR: Register 7 Read Failure",
    "FATAL ERROR: Register 8 Write Failure",
    "FATAL ERROR: Register 8 Read Failure",
    "FATAL ERROR: Register 9 Write Failure",
    "FATAL ERROR: Register 9 Read Failure",
    "FATAL ERROR: Register A Write Failure",
    "FATAL ERROR: Register A Read Failure",
    "FATAL ERROR: Register B Write Failure",
    "FATAL ERROR: Register B Read Failure",
    "FATAL ERROR: Register C Write Failure",
    "FATAL ERROR: Register C Read Failure",
    "FATAL ERROR: Register D Write Failure",
    "FATAL ERROR: Register D Read Failure",
    "FATAL ERROR: Register E Write Failure",
    "FATAL ERROR: Register E Read Failure",
    "FATAL ERROR: Register F Write Failure",
    "FATAL ERROR: Register F Read Failure",
    "OPERATION ERROR: Invalid Command",
    "OPERATION ERROR: No Board Detected in Specified Slot",
    "OPERATION ERROR: Board Type Mismatch",
    "OPERATION ERROR: Invalid Data length",
    "FATAL ERROR: EEPROM Will Not Program",
    "OPERATION ERROR: Mixed Module Board Type Mismatch",
    "OPERATION ERROR: Unsupported Module Board Type",
    "OPERATION ERROR: Unsupported Command",
    "Automatic Zero All Channels Reset Complete",
};

std::string StatusText(int code) {
  // Both bounds are tested before the code is negated, which keeps the index within 0 to 93. A
  // positive code would otherwise turn into a huge index.
  if (code <= 0 && code > kFirstUnnamedChassisErrorCode)
    return std::string(StatusMessages[static_cast<std::size_t>(-code)]);
  // Subtracting the code from -54 gives the error number back: -100 is told as error number 46.
  // The code -94 falls here and not in the lookup, as error number 40.
  if (code <= kFirstUnnamedChassisErrorCode && code >= kLastChassisErrorCode)
    return "QRV-500 CHASSIS ERROR: Error Number " + std::to_string(kFirstChassisErrorCode - code);
  return "UNKNOWN STATUS CODE: " + std::to_string(code);
}

}  // namespace qrv500::documents
