/*
 * Checks the text for each status code, by lookup through StatusText and by position in the
 * StatusMessages table. Codes from 0 down to -93 are table positions with the sign turned round;
 * below them come numbered chassis errors, and the rest read as unknown. The table's last checked
 * entry is reached by position only.
 */
#include "status_messages.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace qrv500::documents {
namespace {

struct CodeText {
  int code;
  const char* text;
};

// An error answer n has the status -54 - n: number 7 gives -61, 40 gives -94 and 255 gives -309.
// So -310 is the first code below the chassis errors, and it reads as unknown.
const CodeText kCodeTexts[] = {
    {0, "MODULE PROGRAMMED SUCCESSFULLY"},
    {-1, "SERIAL COMMUNICATION ERROR: General"},
    {-24, "SERIAL COMMUNICATION ERROR: Not Supported"},
    {-42, "SERIAL COMMUNICATION ERROR: Packing"},
    {-43, "QRV-500 COMMUNICATION ERROR: Timeout"},
    {-44, "QRV-500 COMMUNICATION ERROR: Improper Response"},
    {-45, "Automatic Zero Calibration Channel 0 in progress"},
    {-48, "Automatic Zero Calibration Channel 3 in progress"},
    {-49, "Automatic Zero Calibration Complete"},
    {-50, "AUTOMATIC ZERO CALIBRATION ERROR: Could Not Zero"},
    {-51, "AUTOMATIC ZERO CALIBRATION ERROR: Time Exceeded Abort"},
    {-52, "AUTOMATIC ZERO CALIBRATION ERROR: Macro Zero Abort"},
    {-53, "AUTOMATIC ZERO CALIBRATION ERROR: Micro Zero Abort"},
    {-54, "FATAL ERROR: Register 0 Write Failure"},
    {-61, "FATAL ERROR: Register 3 Read Failure"},  // error number 7
    {-85, "FATAL ERROR: Register F Read Failure"},
    {-86, "OPERATION ERROR: Invalid Command"},
    {-87, "OPERATION ERROR: No Board Detected in Specified Slot"},  // error number 33
    {-89, "OPERATION ERROR: Invalid Data length"},
    {-90, "FATAL ERROR: EEPROM Will Not Program"},
    {-93, "OPERATION ERROR: Unsupported Command"},
    // No entry: error answers 40 to 255, then anything else. Error number 40 must not
    // read as the reset's completion text at position 94.
    {-94, "QRV-500 CHASSIS ERROR: Error Number 40"},
    {-95, "QRV-500 CHASSIS ERROR: Error Number 41"},
    {-309, "QRV-500 CHASSIS ERROR: Error Number 255"},
    {-310, "UNKNOWN STATUS CODE: -310"},
    {1, "UNKNOWN STATUS CODE: 1"},
    {INT_MAX, "UNKNOWN STATUS CODE: 2147483647"},
    {INT_MIN, "UNKNOWN STATUS CODE: -2147483648"},
};

TEST(StatusMessages, TextOfEachCode) {
  for (const CodeText& entry : kCodeTexts) {
    SCOPED_TRACE(entry.code);
    EXPECT_EQ(StatusText(entry.code), entry.text);
  }
}

TEST(StatusMessages, TableLookupIsPositionMinusCode) {
  // Stops short of kAutoZeroResetComplete, because StatusText gives that code the chassis error
  // text instead of the table's.
  for (int position = 0; position < kAutoZeroResetComplete; ++position) {
    SCOPED_TRACE(position);
    EXPECT_EQ(StatusText(-position), StatusMessages[position]);
  }
}

// Register r fails writing at -54 - 2r and reading at -55 - 2r, named by one hex digit.
TEST(StatusMessages, RegisterFailuresFollowTheRule) {
  const std::string digits = "0123456789ABCDEF";
  // Register 3 gives -60 for writing and -61 for reading. Register 15 ends the run at -84 and -85,
  // just before "Invalid Command" at -86.
  for (int r = 0; r < 16; ++r) {
    SCOPED_TRACE(r);
    const std::string name = std::string("FATAL ERROR: Register ") + digits[r];
    EXPECT_EQ(StatusText(-54 - 2 * r), name + " Write Failure");
    EXPECT_EQ(StatusText(-55 - 2 * r), name + " Read Failure");
  }
}

TEST(StatusMessages, PositionsShownDirectlyByTheAutomaticZeroProcedure) {
  // The channel is added to the position, while as a status it counts downwards: channel 0 is -45
  // and channel 3 is -48.
  EXPECT_EQ(StatusMessages[kAutoZeroInProgressChannel0 + 2],
            "Automatic Zero Calibration Channel 2 in progress");
  EXPECT_EQ(StatusMessages[kAutoZeroComplete], "Automatic Zero Calibration Complete");
  EXPECT_EQ(StatusMessages[kAutoZeroResetComplete], "Automatic Zero All Channels Reset Complete");
}

}  // namespace
}  // namespace qrv500::documents
