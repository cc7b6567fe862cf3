// The one line of text that every operation ends with, by status code.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "qrv500_status.h"

namespace qrv500::documents {

inline constexpr int kStatusCouldNotZero = QRV500_STATUS_COULD_NOT_ZERO;
inline constexpr int kStatusTimeExceededAbort = QRV500_STATUS_TIME_EXCEEDED_ABORT;
inline constexpr int kStatusMacroZeroAbort = QRV500_STATUS_MACRO_ZERO_ABORT;
inline constexpr int kStatusMicroZeroAbort = QRV500_STATUS_MICRO_ZERO_ABORT;

// Positions the automatic zero procedure shows directly, not as returned codes.
inline constexpr int kAutoZeroInProgressChannel0 = 45;  // channel c at 45 + c
inline constexpr int kAutoZeroComplete = 49;
inline constexpr int kAutoZeroResetComplete = 94;

// The text of code c is at position -c, for c from 0 down to -94.
extern const std::array<std::string_view, 95> StatusMessages;

// Shown instead of position 0 after a successful read.
inline constexpr std::string_view kModuleReadSuccessfully = "MODULE READ SUCCESSFULLY";

// The text of any code, StatusMessages[-code] for 0 down to -93. A code without an
// entry never reads outside the table: -94 to -309 (a chassis error answer with error
// number 40 to 255) give "QRV-500 CHASSIS ERROR: Error Number <e>", any other code
// (positive, or below -309) gives "UNKNOWN STATUS CODE: <code>". Position 94, the
// reset's completion text, is shown by position only: as the code of error number 40
// it would report a failure as success.
std::string StatusText(int code);

}  // namespace qrv500::documents
