// Message box text whose lines break only at spaces. Qt breaks a long line after a
// hyphen too, which cuts a device path such as /dev/serial/by-id/usb-FTDI_...-port0 in
// the middle; set as unwrapped rows, the path stays whole and the box takes its width.
#pragma once

#include <QFontMetrics>
#include <QString>

namespace kelvo {

// Rich text of text's lines, each broken at spaces into rows no wider than width pixels
// in metrics' font, or than its widest word where that is wider; no row is wrapped again.
QString UnbrokenWords(const QString& text, const QFontMetrics& metrics, int width);

}  // namespace kelvo
