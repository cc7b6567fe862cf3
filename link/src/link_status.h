// Status codes of the link, in the numbering shared with the program's status texts.
#pragma once

namespace qrv500::link {

inline constexpr int kStatusOk = 0;
inline constexpr int kStatusGeneralError = -1;
inline constexpr int kStatusInUse = -3;
inline constexpr int kStatusInvalidBufferSize = -4;
inline constexpr int kStatusNoMemory = -5;
inline constexpr int kStatusBufferEmpty = -8;
inline constexpr int kStatusBufferFull = -9;
inline constexpr int kStatusDeviceNotPresent = -14;
inline constexpr int kStatusNotSupported = -24;
inline constexpr int kStatusIllegalBaudRate = -25;
inline constexpr int kStatusIllegalParity = -26;
inline constexpr int kStatusIllegalStopBits = -28;

}  // namespace qrv500::link
