/*
 * Looks each line parameter up in a constant table: rate to speed code, parity letter to flags,
 * data bits to character size. An unknown value gives an empty optional, which ComposeLineSettings
 * turns into a status. MakeRawLine sets what does not depend on the parameters. The two functions
 * change different bits of c_cflag, so neither undoes the other's work, whichever runs first.
 */
#include "line_settings.h"

#include <array>
#include <cctype>
#include <optional>

#include "link_status.h"

namespace qrv500::link {

namespace {

struct StandardRate {
  long baud;
  speed_t code;
};

constexpr std::array kStandardRates{
    StandardRate{50, B50},       StandardRate{75, B75},       StandardRate{110, B110},
    StandardRate{134, B134},     StandardRate{150, B150},     StandardRate{200, B200},
    StandardRate{300, B300},     StandardRate{600, B600},     StandardRate{1200, B1200},
    StandardRate{1800, B1800},   StandardRate{2400, B2400},   StandardRate{4800, B4800},
    StandardRate{9600, B9600},   StandardRate{19200, B19200}, StandardRate{38400, B38400},
    StandardRate{57600, B57600},
};

// Rates up to this one need not be in the table: 7200 passes and then counts as a custom rate.
// Above it only kHighRates pass, so 115200 is refused.
constexpr long kHighestPlainRate = 57600;
constexpr std::array<long, 2> kHighRates{128000, 256000};

struct ParityMode {
  char letter;
  tcflag_t flags;
};

// Cleared together before a mode is set; otherwise a change from M to E would leave CMSPAR and
// PARODD behind.
constexpr tcflag_t kParityFlags = PARENB | PARODD | CMSPAR;
// CMSPAR makes the parity bit constant: 1 with PARODD (M), 0 without it (S).
constexpr std::array kParityModes{
    ParityMode{'E', PARENB},
    ParityMode{'M', PARENB | CMSPAR | PARODD},
    ParityMode{'N', 0},
    ParityMode{'O', PARENB | PARODD},
    ParityMode{'S', PARENB | CMSPAR},
};

constexpr std::array<tcflag_t, 4> kCharacterSizes{CS5, CS6, CS7, CS8};
constexpr int kSmallestCharacter = 5;

constexpr std::uint8_t kXonCharacter = 17;
constexpr std::uint8_t kXoffCharacter = 19;

constexpr tcflag_t kInputFlagsOff =
    IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF | IXANY | INPCK |
    IUCLC | IMAXBEL;
constexpr tcflag_t kLocalFlagsOff = ECHO | ECHOE | ECHOK | ECHONL | ICANON | ISIG | IEXTEN;

std::optional<speed_t> StandardSpeed(long baud) {
  for (const StandardRate& rate : kStandardRates)
    if (rate.baud == baud) return rate.code;
  return std::nullopt;
}

bool IsHighRate(long baud) {
  for (long rate : kHighRates)
    if (rate == baud) return true;
  return false;
}

std::optional<tcflag_t> ParityFor(char letter) {
  // toupper is undefined for negative values, which a plain char can have, hence the cast to
  // unsigned char.
  const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
  for (const ParityMode& mode : kParityModes)
    if (mode.letter == upper) return mode.flags;
  return std::nullopt;
}

std::optional<tcflag_t> CharacterSizeFor(int data_bits) {
  // 8 data bits give index 3, CS8; 4 give -1 and 9 give 4, both outside the table.
  const int index = data_bits - kSmallestCharacter;
  if (index < 0 || index >= static_cast<int>(kCharacterSizes.size())) return std::nullopt;
  return kCharacterSizes[static_cast<std::size_t>(index)];
}

}  // namespace

void MakeRawLine(termios& settings) {
  settings.c_iflag &= ~kInputFlagsOff;
  settings.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  settings.c_lflag &= ~kLocalFlagsOff;
  settings.c_cflag &= ~static_cast<tcflag_t>(CRTSCTS);
  settings.c_cflag |= CLOCAL | CREAD;
  // With the descriptor non-blocking, a read of an empty queue fails with EAGAIN, and
  // end of file means the line has gone.
  settings.c_cc[VMIN] = 1;
  settings.c_cc[VTIME] = 0;
  settings.c_cc[VSTART] = kXonCharacter;
  settings.c_cc[VSTOP] = kXoffCharacter;
}

bool IsCustomRate(long baud) { return baud > 0 && !StandardSpeed(baud).has_value(); }

int ComposeLineSettings(termios& settings, const LineParameters& parameters) {
  if (parameters.baud > kHighestPlainRate && !IsHighRate(parameters.baud))
    return kStatusIllegalBaudRate;
  const std::optional<tcflag_t> parity = ParityFor(parameters.parity);
  if (!parity) return kStatusIllegalParity;
  if (parameters.stop_bits != 1 && parameters.stop_bits != 2) return kStatusIllegalStopBits;
  const std::optional<tcflag_t> size = CharacterSizeFor(parameters.data_bits);
  // A rate of 0 or less gets past the first check, which looks only at rates above 57600, and is
  // caught here.
  if (!size || parameters.baud <= 0) return kStatusGeneralError;

  termios composed = settings;
  composed.c_cflag &= ~(CSIZE | kParityFlags | CSTOPB);
  composed.c_cflag |= *size | *parity | (parameters.stop_bits == 2 ? CSTOPB : 0);
  // A rate without a speed code, such as 128000, leaves the old speed in settings; IsCustomRate
  // tells the caller which rates these are.
  if (const std::optional<speed_t> speed = StandardSpeed(parameters.baud))
    cfsetspeed(&composed, *speed);
  settings = composed;
  return kStatusOk;
}

}  // namespace qrv500::link
