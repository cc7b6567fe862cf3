/*
 * Plays one end of a serial line on a non-blocking terminal descriptor, with poll doing the
 * waiting. Bytes that arrive collect in pending_: ReadSome adds to it and ReadFrame cuts whole
 * frames from its front, so bytes behind one frame are kept for the next call. Transact and
 * AnsweredEventually are both built on Send and ReadFrame.
 */
#include "pty_client.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <stdexcept>

namespace qrv500::test {

PtyClient::PtyClient(const std::string& path) {
  fd_ = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd_ < 0) throw std::runtime_error("cannot open " + path);
  termios tio{};
  tcgetattr(fd_, &tio);
  cfmakeraw(&tio);
  tcsetattr(fd_, TCSANOW, &tio);
}

PtyClient::~PtyClient() { close(fd_); }

void PtyClient::Send(const Bytes& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(fd_, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else if (n < 0 && errno != EAGAIN && errno != EINTR) {
      throw std::runtime_error("write to the terminal failed");
    } else {
      // A full output queue gives EAGAIN; waiting up to 100 ms for room keeps the loop from
      // spinning.
      pollfd p{fd_, POLLOUT, 0};
      poll(&p, 1, 100);
    }
  }
}

bool PtyClient::ReadSome(std::chrono::steady_clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
      deadline - std::chrono::steady_clock::now());
  if (left.count() <= 0) return false;
  pollfd p{fd_, POLLIN, 0};
  if (poll(&p, 1, static_cast<int>(left.count())) <= 0) return false;
  std::uint8_t chunk[256];
  const ssize_t n = read(fd_, chunk, sizeof chunk);
  if (n > 0) pending_.insert(pending_.end(), chunk, chunk + n);
  return true;
}

std::optional<Bytes> PtyClient::ReadFrame(std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    pending_.erase(pending_.begin(), std::find(pending_.begin(), pending_.end(), 155));
    // Byte 5 is the data length, and a frame is 8 bytes longer than its data: a length of 4 needs
    // 12 bytes. The first test makes sure that byte 5 is there to read.
    if (pending_.size() >= 6 && pending_.size() >= 8u + pending_[5]) {
      Bytes frame(pending_.begin(), pending_.begin() + 8 + pending_[5]);
      pending_.erase(pending_.begin(), pending_.begin() + 8 + pending_[5]);
      return frame;
    }
    if (!ReadSome(deadline)) return std::nullopt;
  }
}

std::optional<Bytes> PtyClient::Transact(const Bytes& request) {
  Send(request);
  return ReadFrame();
}

bool PtyClient::AnsweredEventually(const Bytes& request, const Bytes& answer) {
  constexpr int kTries = 5;
  constexpr auto kTryWait = std::chrono::milliseconds(200);
  for (int i = 0; i < kTries; ++i) {
    Send(request);
    // Reads on past frames that differ, such as a late answer to an earlier try.
    while (const std::optional<Bytes> frame = ReadFrame(kTryWait))
      if (*frame == answer) return true;
  }
  return false;
}

}  // namespace qrv500::test
