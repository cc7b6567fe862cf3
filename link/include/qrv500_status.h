/*
 * Status codes of the Kelvo500 libraries, in one numbering shared by the link, the
 * module drivers, the documents and the programs' status texts.
 *
 * 0 is success, a negative code a failure. Positive codes are never failures (only
 * Program52xClockSource returns one, QRV52X_SOURCE_NOT_USABLE). Ranges:
 * -1 to -42 the serial port, -43 and -44 the module command transaction, -50 to -53
 * the automatic zero calibration, -54 - e the chassis's error answer with error
 * number e (0 to 255). Only the codes that the system returns are named here; the
 * program's status texts give every code of the ranges.
 */
#ifndef QRV500_STATUS_H
#define QRV500_STATUS_H

enum {
  QRV500_STATUS_OK = 0,

  /* The serial port. */
  QRV500_STATUS_GENERAL_ERROR = -1, /* also a device that failed or went away */
  QRV500_STATUS_IN_USE = -3,
  QRV500_STATUS_INVALID_BUFFER_SIZE = -4, /* a NULL buffer, a length outside 0 to 255 */
  QRV500_STATUS_NO_MEMORY = -5,
  QRV500_STATUS_NOT_SETUP = -6, /* the far end refused to set up its serial line (RFC 2217) */
  QRV500_STATUS_BUFFER_EMPTY = -8,
  QRV500_STATUS_BUFFER_FULL = -9,
  QRV500_STATUS_LINE_TIMEOUT = -10, /* a network line's host did not answer in time */
  QRV500_STATUS_DEVICE_NOT_PRESENT = -14, /* also a network host unknown or refusing */
  QRV500_STATUS_NOT_SUPPORTED = -24, /* no port is open, or its open failed */
  QRV500_STATUS_ILLEGAL_BAUD_RATE = -25,
  QRV500_STATUS_ILLEGAL_PARITY = -26,
  QRV500_STATUS_ILLEGAL_STOP_BITS = -28,
  QRV500_STATUS_CONNECT_FAILURE = -32, /* a network line's far end closed the connection */

  /* The module command transaction. */
  QRV500_STATUS_NO_ANSWER = -43,       /* no answer frame in time */
  QRV500_STATUS_IMPROPER_ANSWER = -44, /* an answer to another command */

  /* The automatic zero calibration. */
  QRV500_STATUS_COULD_NOT_ZERO = -50,
  QRV500_STATUS_TIME_EXCEEDED_ABORT = -51,
  QRV500_STATUS_MACRO_ZERO_ABORT = -52,
  QRV500_STATUS_MICRO_ZERO_ABORT = -53,

  /* The chassis's error answer e is QRV500_STATUS_CHASSIS_ERROR(e). */
  QRV500_STATUS_CHASSIS_ERROR_BASE = -54,
  /* Error number 32, which the drivers also return for an argument they refuse. */
  QRV500_STATUS_INVALID_COMMAND = -86
};

#define QRV500_STATUS_CHASSIS_ERROR(e) (QRV500_STATUS_CHASSIS_ERROR_BASE - (e))

#ifdef __cplusplus
namespace qrv500 {
/* Success, by one name for the C++ code of every library and program. */
inline constexpr int kStatusOk = QRV500_STATUS_OK;
}  // namespace qrv500
#endif

#endif
