// The chassis side of the line: a fresh pseudo-terminal, or a real serial device.
#pragma once

#include <string>

namespace qrv500::sim {

class SerialLine {
 public:
  // A raw pty pair. The terminal side (DevicePath) is for the PC; the simulator reads
  // the other side and keeps the terminal side open too, so a PC that closes and
  // reopens the terminal never hangs the line up. Throws std::system_error.
  static SerialLine OpenPty();
  // A serial device, raw 8N1 at `baud` (9600 when baud is 0). Throws std::system_error,
  // or std::invalid_argument for a baud rate that termios does not offer.
  static SerialLine OpenDevice(const std::string& path, unsigned baud);

  SerialLine(SerialLine&& other) noexcept;
  SerialLine& operator=(SerialLine&& other) noexcept;
  SerialLine(const SerialLine&) = delete;
  SerialLine& operator=(const SerialLine&) = delete;
  ~SerialLine();

  // Non-blocking descriptor that the simulator reads and writes.
  int Descriptor() const { return fd_; }
  // The path that the PC opens.
  const std::string& DevicePath() const { return device_path_; }

 private:
  SerialLine(int fd, int held_fd, std::string device_path);
  void Close();

  int fd_ = -1;
  int held_fd_ = -1;
  std::string device_path_;
};

}  // namespace qrv500::sim
