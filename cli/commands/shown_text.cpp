/*
 * Escapes text for display byte by byte; bytes from 0x80 up, and so UTF-8 letters, pass through
 * unchanged.
 */
#include "commands/shown_text.h"

namespace qrv500::cli {

std::string ShownText(std::string_view text) {
  std::string shown;
  for (const char c : text) {
    // Where char is signed, a byte such as 0xC3 would be negative and count as below 0x20.
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) {
      constexpr char kHex[] = "0123456789abcdef";
      shown += {'\\', 'x', kHex[byte >> 4], kHex[byte & 0xF]};
    } else {
      shown += c;
    }
  }
  return shown;
}

}  // namespace qrv500::cli
