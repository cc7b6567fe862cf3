// Status codes of the link, by their names in the shared status numbering.
#pragma once

#include "qrv500_status.h"

namespace qrv500::link {

// The numbers are set by the macros of qrv500_status.h; change them there, not here.
inline constexpr int kStatusGeneralError = QRV500_STATUS_GENERAL_ERROR;
inline constexpr int kStatusInUse = QRV500_STATUS_IN_USE;
inline constexpr int kStatusInvalidBufferSize = QRV500_STATUS_INVALID_BUFFER_SIZE;
inline constexpr int kStatusNoMemory = QRV500_STATUS_NO_MEMORY;
inline constexpr int kStatusNotSetup = QRV500_STATUS_NOT_SETUP;
// Often no failure: GetQRV500Communication turns it into 0.
inline constexpr int kStatusBufferEmpty = QRV500_STATUS_BUFFER_EMPTY;
inline constexpr int kStatusBufferFull = QRV500_STATUS_BUFFER_FULL;
inline constexpr int kStatusLineTimeout = QRV500_STATUS_LINE_TIMEOUT;
inline constexpr int kStatusDeviceNotPresent = QRV500_STATUS_DEVICE_NOT_PRESENT;
inline constexpr int kStatusNotSupported = QRV500_STATUS_NOT_SUPPORTED;
// ComposeLineSettings gives this and the next two codes. Unsupported data bits have no code of
// their own and give kStatusGeneralError.
inline constexpr int kStatusIllegalBaudRate = QRV500_STATUS_ILLEGAL_BAUD_RATE;
inline constexpr int kStatusIllegalParity = QRV500_STATUS_ILLEGAL_PARITY;
inline constexpr int kStatusIllegalStopBits = QRV500_STATUS_ILLEGAL_STOP_BITS;
inline constexpr int kStatusConnectFailure = QRV500_STATUS_CONNECT_FAILURE;

}  // namespace qrv500::link
