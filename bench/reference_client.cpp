#include "reference_client.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <stdexcept>

namespace qrv500::bench {

namespace {

constexpr std::uint8_t kStartByte = 155;
constexpr std::size_t kLengthOffset = 5;
constexpr std::size_t kFrameOverhead = 8;
constexpr auto kAnswerLimit = std::chrono::seconds(2);

}  // namespace

ReferenceClient::ReferenceClient(const std::string& path) {
  fd_ = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd_ < 0) throw std::runtime_error("cannot open " + path);
  termios line{};
  tcgetattr(fd_, &line);
  cfmakeraw(&line);
  line.c_cc[VMIN] = 1;
  tcsetattr(fd_, TCSANOW, &line);
}

ReferenceClient::~ReferenceClient() { close(fd_); }

bool ReferenceClient::Replay(const std::vector<Bytes>& requests) {
  for (const Bytes& request : requests)
    if (!Send(request) || !AwaitFrame()) return false;
  return true;
}

bool ReferenceClient::Send(const Bytes& request) {
  std::size_t done = 0;
  while (done < request.size()) {
    const ssize_t n = write(fd_, request.data() + done, request.size() - done);
    if (n > 0) done += static_cast<std::size_t>(n);
    else if (n == 0 || (errno != EAGAIN && errno != EINTR)) return false;
  }
  return true;
}

// Spins on read() until a start byte and the length that its header announces are in.
bool ReferenceClient::AwaitFrame() {
  const auto deadline = std::chrono::steady_clock::now() + kAnswerLimit;
  Bytes frame;
  std::uint8_t chunk[256];
  while (frame.size() < kFrameOverhead ||
         frame.size() < kFrameOverhead + frame[kLengthOffset]) {
    const ssize_t n = read(fd_, chunk, sizeof chunk);
    for (ssize_t i = 0; i < n; ++i)
      if (!frame.empty() || chunk[i] == kStartByte) frame.push_back(chunk[i]);
    if (n <= 0 && std::chrono::steady_clock::now() > deadline) return false;
  }
  return true;
}

}  // namespace qrv500::bench
