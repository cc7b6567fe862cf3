// Turns the driver's line parameters into terminal settings.
#pragma once

#include <termios.h>

#include <cstdint>

namespace qrv500::link {

struct LineParameters {
  long baud;        // bits per second
  char parity;      // E, M, N, O or S, either case
  int data_bits;    // 5 to 8
  int stop_bits;    // 1 or 2
};

// Raw binary line: no echo, no line editing, no translation, parity checking off,
// receiver on, modem control lines ignored, no flow control in either direction, reads
// that return at once with what has arrived (the descriptor is non-blocking), or with
// end of file only when the line has gone.
void MakeRawLine(termios& settings);

// Writes character size, parity, stop bits and (for a standard rate) the speed into
// settings. Checks in this order: -25 for a rate above 57600 other than 128000 and
// 256000, -26 for another parity letter, -28 for other stop bits; then -1 for what no
// device takes (a rate of 0 or less, data bits outside 5 to 8). settings is changed
// only when the result is 0.
int ComposeLineSettings(termios& settings, const LineParameters& parameters);

// True when the rate has no termios speed code and goes to the device as a number.
bool IsCustomRate(long baud);

}  // namespace qrv500::link
