/*
 * Checks the text shown when a serial port or network line cannot be opened, is lost, or will not
 * open again. The cases are handed straight to the describing functions, so no port is opened and
 * the real user's groups play no part. An open failure starts with the port, the device and the
 * reason, goes on with a line for the status, and ends with a word on permissions where that
 * applies. Network lines share the statuses but may get other words for them.
 */
#include "port/port_messages.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

namespace qrv500::documents {
namespace {

// A device whose group may read and write it, and a user outside that group.
constexpr DeviceAccess kDialoutDevice{.known = true, .group_read_write = true,
                                      .user_in_group = false, .group = "dialout"};

struct FailureCase {
  const char* name;
  // In order: the port index, the device, the status, the errno value and, in one row, a
  // ready-made reason. Index 0 reads as COM1 and -1 as no port selected. With errno 0 the status
  // alone decides the reason: -14 gives "no such device" and -5 "not enough memory".
  PortFailure failure;
  // Affects the text only when a local device was refused for lack of permission; the in-use row
  // and two network rows pass kDialoutDevice to show that it is ignored there.
  DeviceAccess access;
  const char* message;
};

// The group advice needs a local device, a permission error, a group with read and write access,
// and a user outside that group. The fourth row meets all of this with EACCES and "dialout". The
// third has the same status -3 and the same access but EWOULDBLOCK, so it gets the in-use text and
// no advice. Where permission is refused and joining the group would not help, the text ends with
// the plain "You may not open" line.
const FailureCase kFailureCases[] = {
    {"missing device", {0, "/dev/ttyUSB0", -14, ENOENT}, {},
     "Cannot open COM1 (/dev/ttyUSB0): no such device.\nSERIAL COMMUNICATION ERROR: No 8250"},
    {"missing device, no reason known", {0, "/dev/ttyS0", -14, 0}, {},
     "Cannot open COM1 (/dev/ttyS0): no such device.\nSERIAL COMMUNICATION ERROR: No 8250"},
    {"held by another program", {1, "/dev/ttyUSB0", -3, EWOULDBLOCK}, kDialoutDevice,
     "Cannot open COM2 (/dev/ttyUSB0): in use by another program.\nSERIAL COMMUNICATION ERROR: In Use"},
    {"refused, the group would let the user in", {1, "/dev/ttyUSB0", -3, EACCES}, kDialoutDevice,
     "Cannot open COM2 (/dev/ttyUSB0): permission denied.\nSERIAL COMMUNICATION ERROR: In Use\n"
     "You must be a member of the group \"dialout\" to use /dev/ttyUSB0 "
     "(sudo usermod -aG dialout $USER, then log in again)."},
    // Mode 000 owned by root: no group gives access, so joining "root" is no advice.
    {"refused, mode 000", {0, "/dev/ttyUSB0", -3, EACCES},
     {.known = true, .group_read_write = false, .user_in_group = false, .group = "root"},
     "Cannot open COM1 (/dev/ttyUSB0): permission denied.\nSERIAL COMMUNICATION ERROR: In Use\n"
     "You may not open /dev/ttyUSB0."},
    {"refused, the group may only read", {0, "/dev/ttyUSB0", -3, EPERM},
     {.known = true, .group_read_write = false, .user_in_group = false, .group = "dialout"},
     "Cannot open COM1 (/dev/ttyUSB0): permission denied.\nSERIAL COMMUNICATION ERROR: In Use\n"
     "You may not open /dev/ttyUSB0."},
    {"refused although the user is in the group", {0, "/dev/ttyUSB0", -3, EACCES},
     {.known = true, .group_read_write = true, .user_in_group = true, .group = "dialout"},
     "Cannot open COM1 (/dev/ttyUSB0): permission denied.\nSERIAL COMMUNICATION ERROR: In Use\n"
     "You may not open /dev/ttyUSB0."},
    {"refused, device gone since", {0, "/dev/ttyUSB0", -3, EACCES}, {},
     "Cannot open COM1 (/dev/ttyUSB0): permission denied.\nSERIAL COMMUNICATION ERROR: In Use\n"
     "You may not open /dev/ttyUSB0."},
    {"nothing selected", {-1, "", -14, ENOENT}, {},
     "No COM port is selected.\nSERIAL COMMUNICATION ERROR: No 8250"},
    {"device refused the line settings", {2, "/dev/ttyACM0", -1, EIO}, {},
     "Cannot open COM3 (/dev/ttyACM0): input/output error.\nSERIAL COMMUNICATION ERROR: General"},
    {"not a terminal at the path", {0, "/tmp/ttyUSB0", -1, ENOTTY}, {},
     "Cannot open COM1 (/tmp/ttyUSB0): not a serial device.\nSERIAL COMMUNICATION ERROR: General"},
    {"no memory", {0, "/dev/ttyS0", -5, 0}, {},
     "Cannot open COM1 (/dev/ttyS0): not enough memory.\nSERIAL COMMUNICATION ERROR: No Memory"},
    // A network line never names the 8250 (the text of what its status means there
    // instead) and never gets the group advice.
    {"network line refused", {3, "tcp://lab:4001", -14, ECONNREFUSED}, kDialoutDevice,
     "Cannot open COM4 (tcp://lab:4001): connection refused.\nSERIAL COMMUNICATION ERROR: Connect Failure"},
    {"network host not found", {0, "rfc2217://nowhere.invalid:2217", -14, ENXIO}, {},
     "Cannot open COM1 (rfc2217://nowhere.invalid:2217): host not found.\nSERIAL COMMUNICATION ERROR: Connect Failure"},
    {"network host not answering", {0, "tcp://10.0.0.9:4001", -10, ETIMEDOUT}, {},
     "Cannot open COM1 (tcp://10.0.0.9:4001): no answer in time.\nSERIAL COMMUNICATION ERROR: Timeout"},
    {"network line refused by a firewall", {0, "tcp://lab:4001", -1, EACCES}, kDialoutDevice,
     "Cannot open COM1 (tcp://lab:4001): permission denied.\nSERIAL COMMUNICATION ERROR: General"},
    {"far end without COM Port Control", {0, "rfc2217://lab:2217", -6, EPROTONOSUPPORT}, {},
     "Cannot open COM1 (rfc2217://lab:2217): the far end offers no COM Port Control.\n"
     "SERIAL COMMUNICATION ERROR: Not Setup"},
    {"far end that never confirmed the settings", {0, "rfc2217://lab:2217", -6, EPROTO}, {},
     "Cannot open COM1 (rfc2217://lab:2217): the far end did not set up its serial line.\n"
     "SERIAL COMMUNICATION ERROR: Not Setup"},
    {"far end that set its line otherwise",
     {0, "rfc2217://lab:2217", -6, EPROTO, "the far end set its line to 300 baud instead of 9600 baud"},
     {},
     "Cannot open COM1 (rfc2217://lab:2217): the far end set its line to 300 baud instead of "
     "9600 baud.\nSERIAL COMMUNICATION ERROR: Not Setup"},
    // A malformed network line's name: the rule it breaks.
    {"network line without a port", {0, "tcp://lab", -14, EINVAL}, {},
     "Cannot open COM1 (tcp://lab): a network line names its port after the host: "
     "tcp://HOST:PORT.\nSERIAL COMMUNICATION ERROR: Connect Failure"},
    {"network port beyond 65535", {0, "tcp://lab:99999", -14, EINVAL}, {},
     "Cannot open COM1 (tcp://lab:99999): the port of a network line is a number from 1 to "
     "65535.\nSERIAL COMMUNICATION ERROR: Connect Failure"},
};

TEST(PortMessages, AFailedOpenLeadsWithThePortTheDeviceAndTheReason) {
  for (const FailureCase& c : kFailureCases) {
    // The loop runs on after a mismatch, so the trace is what tells which row failed.
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DescribePortFailure(c.failure, c.access), c.message);
    const std::string message = c.message;
    // The reason must equal the text before the first line break, so it is cut from the row's
    // message rather than written twice. For the "no memory" row that is "Cannot open COM1
    // (/dev/ttyS0): not enough memory."
    EXPECT_EQ(PortFailureReason(c.failure), message.substr(0, message.find('\n')));
  }
}

TEST(PortMessages, ALostLineNamesItsDevice) {
  EXPECT_EQ(DescribeLostLine("/dev/ttyUSB0"), "The device /dev/ttyUSB0 has gone.");
  EXPECT_EQ(DescribeLostLine("tcp://lab:4001"), "The far end of tcp://lab:4001 closed the connection.");
  EXPECT_EQ(DescribeLostLine("rfc2217://lab:2217"), "The far end of rfc2217://lab:2217 closed the connection.");
}

// A gone line that would not open again: still missing, it reads as its loss; anything
// else says why, as an open would.
TEST(PortMessages, AFailedReopenOfAGoneLine) {
  // There is no DeviceAccess here: a failed reopen is described from the failure alone, so the row
  // without permission ends after the status line, with no group advice.
  struct Case {
    const char* name;
    PortFailure reopen;
    const char* message;
  };
  const Case cases[] = {
      {"still missing", {0, "/dev/ttyUSB0", -14, ENOENT}, "The device /dev/ttyUSB0 has gone."},
      {"still missing, no reason known", {0, "/dev/ttyUSB0", -14, 0}, "The device /dev/ttyUSB0 has gone."},
      {"back without permission", {1, "/dev/ttyUSB0", -3, EACCES},
       "Cannot open COM2 (/dev/ttyUSB0): permission denied.\nSERIAL COMMUNICATION ERROR: In Use"},
      {"held by another program", {0, "/dev/ttyUSB0", -3, EWOULDBLOCK},
       "Cannot open COM1 (/dev/ttyUSB0): in use by another program.\nSERIAL COMMUNICATION ERROR: In Use"},
      // A host that no longer resolves is not a device that has gone.
      {"network host not found", {0, "tcp://lab:4001", -14, ENXIO},
       "Cannot open COM1 (tcp://lab:4001): host not found.\nSERIAL COMMUNICATION ERROR: Connect Failure"},
      {"far end that set its line otherwise",
       {0, "rfc2217://lab:2217", -6, EPROTO, "the far end set its line to 300 baud instead of 9600 baud"},
       "Cannot open COM1 (rfc2217://lab:2217): the far end set its line to 300 baud instead of 9600 baud.\n"
       "SERIAL COMMUNICATION ERROR: Not Setup"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DescribeFailedReopen(c.reopen), c.message);
  }
}

}  // namespace
}  // namespace qrv500::documents
