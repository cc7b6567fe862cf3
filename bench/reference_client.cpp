/*
 * Replays request frames over a terminal in lockstep: each request is written in full, then one
 * answer frame is read before the next goes out. Replay stops at the first write or wait that
 * fails. Both polling modes share one read loop and differ only in whether it sleeps in poll()
 * before a read.
 */
#include "reference_client.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <stdexcept>

#include "frame_layout.h"

namespace qrv500::bench {

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kAnswerLimit = std::chrono::seconds(2);
constexpr std::size_t kFrameOverhead = link::kFrameHeaderSize + link::kFrameCrcSize;

}  // namespace

ReferenceClient::ReferenceClient(const std::string& path, AnswerPolling polling) : polling_(polling) {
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

bool ReferenceClient::AwaitInput(int milliseconds_left) {
  if (milliseconds_left <= 0) return false;
  if (polling_ == AnswerPolling::kSpin) return true;
  pollfd watch{fd_, POLLIN, 0};
  return poll(&watch, 1, milliseconds_left) > 0 || errno == EINTR;
}

// Reads until a start byte and the length that its header announces are in.
bool ReferenceClient::AwaitFrame() {
  const auto deadline = Clock::now() + kAnswerLimit;
  Bytes frame;
  std::uint8_t chunk[256];
  // The size test comes first because the length byte can be read only once the header is in; with
  // a length of 4 the loop ends at kFrameOverhead + 4 bytes.
  while (frame.size() < kFrameOverhead ||
         frame.size() < kFrameOverhead + frame[link::kFrameLengthOffset]) {
    // Rounded up, so that a last 0.4 ms counts as 1 and not as 0, which AwaitInput takes for the
    // deadline.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    if (!AwaitInput(static_cast<int>(left.count()))) return false;
    const ssize_t n = read(fd_, chunk, sizeof chunk);
    // A read that finds nothing returns -1 and adds nothing; bytes ahead of the start byte are
    // dropped.
    for (ssize_t i = 0; i < n; ++i)
      if (!frame.empty() || chunk[i] == link::kFrameStartByte) frame.push_back(chunk[i]);
  }
  return true;
}

}  // namespace qrv500::bench
