/*
 * Checks how line parameters become termios settings and how a line is made raw. Each ComposeCase
 * gives ComposeLineSettings a rate, parity, data bits and stop bits together with settings that
 * already carry old flags, and expects either a new framing and speed or a status with the framing
 * and speed left as they were. The raw-line test starts from settings with the unwanted flags on
 * and checks what MakeRawLine clears, keeps and adds.
 */
#include "line_settings.h"

#include <gtest/gtest.h>

namespace qrv500::link {
namespace {

constexpr tcflag_t kFramingFlags = CSIZE | PARENB | PARODD | CMSPAR | CSTOPB;

struct ComposeCase {
  const char* name;
  LineParameters parameters;
  int status;
  tcflag_t framing;  // expected character size, parity and stop bits when status is 0
  speed_t speed;     // expected speed code; B0 for a rate that goes as a number
};

void PrintTo(const ComposeCase& c, std::ostream* os) { *os << c.name; }

class LinkLineSettings : public ::testing::TestWithParam<ComposeCase> {};

termios Blank() {
  termios settings{};
  cfsetspeed(&settings, B0);
  return settings;
}

TEST_P(LinkLineSettings, ValidatesAndComposes) {
  const ComposeCase& c = GetParam();
  termios settings = Blank();
  // With parity and two stop bits already on, the N81 cases pass only if the old framing bits are
  // cleared.
  settings.c_cflag |= PARENB | CSTOPB;  // left over from the device
  const termios before = settings;
  EXPECT_EQ(ComposeLineSettings(settings, c.parameters), c.status);
  // A refused request has to leave the control flags and speed as they were; framing and speed in
  // such a row are not looked at.
  if (c.status != 0) {
    EXPECT_EQ(settings.c_cflag, before.c_cflag);
    EXPECT_EQ(cfgetospeed(&settings), cfgetospeed(&before));
    return;
  }
  EXPECT_EQ(settings.c_cflag & kFramingFlags, c.framing);
  EXPECT_EQ(cfgetospeed(&settings), c.speed);
  EXPECT_EQ(cfgetispeed(&settings), c.speed);
  EXPECT_EQ(IsCustomRate(c.parameters.baud), c.speed == B0);
}

// Checks run in the order rate, parity, stop bits, and the first failure gives the status: 115200
// with parity X and 3 stop bits gives -25, and 9600 with the same gives -26. The accepted rates
// are no plain range, as 57601 and 115200 are refused and 128000 passes.
INSTANTIATE_TEST_SUITE_P(
    Parameters, LinkLineSettings,
    ::testing::Values(
        ComposeCase{"Link9600N81", {9600, 'N', 8, 1}, 0, CS8, B9600},
        ComposeCase{"LowerCaseNone", {9600, 'n', 8, 1}, 0, CS8, B9600},
        ComposeCase{"Even7Data2Stop", {19200, 'E', 7, 2}, 0, CS7 | PARENB | CSTOPB, B19200},
        ComposeCase{"OddLowerCase", {4800, 'o', 8, 1}, 0, CS8 | PARENB | PARODD, B4800},
        ComposeCase{"Mark", {2400, 'M', 8, 1}, 0, CS8 | PARENB | PARODD | CMSPAR, B2400},
        ComposeCase{"Space5Data", {300, 's', 5, 1}, 0, CS5 | PARENB | CMSPAR, B300},
        ComposeCase{"HighestPlainRate", {57600, 'N', 8, 1}, 0, CS8, B57600},
        ComposeCase{"Rate14400GoesAsANumber", {14400, 'N', 8, 1}, 0, CS8, B0},
        ComposeCase{"Rate128000", {128000, 'N', 8, 1}, 0, CS8, B0},
        ComposeCase{"Rate256000", {256000, 'N', 8, 1}, 0, CS8, B0},
        ComposeCase{"Rate115200Refused", {115200, 'N', 8, 1}, -25, 0, B0},
        ComposeCase{"Rate57601Refused", {57601, 'N', 8, 1}, -25, 0, B0},
        ComposeCase{"BaudCheckedBeforeParity", {115200, 'X', 8, 3}, -25, 0, B0},
        ComposeCase{"ParityX", {9600, 'X', 8, 1}, -26, 0, B0},
        ComposeCase{"ParityCheckedBeforeStopBits", {9600, 'X', 8, 3}, -26, 0, B0},
        ComposeCase{"ThreeStopBits", {9600, 'N', 8, 3}, -28, 0, B0},
        ComposeCase{"ZeroStopBits", {9600, 'N', 8, 0}, -28, 0, B0},
        ComposeCase{"NineDataBitsRefusedByTheDevice", {9600, 'N', 9, 1}, -1, 0, B0},
        ComposeCase{"ZeroRateRefusedByTheDevice", {0, 'N', 8, 1}, -1, 0, B0}),
    ::testing::PrintToStringParamName());

TEST(LinkRawLine, TurnsOffEverythingThatWouldAlterOrHoldBackBytes) {
  termios settings{};
  settings.c_iflag = IXON | IXOFF | IXANY | ICRNL | INLCR | IGNCR | ISTRIP | INPCK | BRKINT;
  settings.c_oflag = OPOST | ONLCR;
  settings.c_lflag = ECHO | ICANON | ISIG | IEXTEN;
  // CRTSCTS has to go and HUPCL has to stay, so the control flags are edited, not replaced.
  settings.c_cflag = CRTSCTS | HUPCL;
  settings.c_cc[VMIN] = 4;
  settings.c_cc[VTIME] = 5;
  MakeRawLine(settings);
  EXPECT_EQ(settings.c_iflag, 0u);
  // ONLCR may stay set, as it has no effect once OPOST is off.
  EXPECT_EQ(settings.c_oflag & OPOST, 0u);
  EXPECT_EQ(settings.c_lflag & (ECHO | ICANON | ISIG | IEXTEN), 0u);
  EXPECT_EQ(settings.c_cflag, static_cast<tcflag_t>(HUPCL | CLOCAL | CREAD));
  // With VMIN 0 an empty queue would read as end of file, that is as a line gone.
  EXPECT_EQ(settings.c_cc[VMIN], 1);
  EXPECT_EQ(settings.c_cc[VTIME], 0);
  EXPECT_EQ(settings.c_cc[VSTART], 17);
  EXPECT_EQ(settings.c_cc[VSTOP], 19);
}

}  // namespace
}  // namespace qrv500::link
