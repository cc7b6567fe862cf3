#include "scripted_peer.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <stdexcept>

namespace qrv500::test {

namespace {

constexpr std::uint8_t kStartByte = 155;
constexpr std::size_t kHeaderSize = 6;
constexpr std::size_t kCrcSize = 2;

}  // namespace

ScriptedPeer::ScriptedPeer(int port_index) {
  char name[256] = {};
  if (openpty(&master_fd_, &slave_fd_, name, nullptr, nullptr) != 0)
    throw std::runtime_error("openpty failed");
  // Raw from the start: a cooked terminal would echo the peer's bytes back to it.
  termios tio{};
  tcgetattr(slave_fd_, &tio);
  cfmakeraw(&tio);
  tcsetattr(slave_fd_, TCSANOW, &tio);
  fcntl(master_fd_, F_SETFL, fcntl(master_fd_, F_GETFL) | O_NONBLOCK);
  device_path_ = name;
  env_name_ = "QRV500_COM" + std::to_string(port_index + 1);
  setenv(env_name_.c_str(), device_path_.c_str(), 1);
  thread_ = std::thread([this] { Serve(); });
}

ScriptedPeer::~ScriptedPeer() {
  stop_ = true;
  thread_.join();
  unsetenv(env_name_.c_str());
  close(slave_fd_);
  close(master_fd_);
}

void ScriptedPeer::Expect(Bytes request, Bytes reply) {
  std::lock_guard lock(mutex_);
  script_.push_back({std::move(request), std::move(reply)});
}

void ScriptedPeer::ExpectAnswer(const Bytes& request, const Bytes& data) {
  Expect(request, Answer(request, data));
}

void ScriptedPeer::SetResponder(Responder responder) {
  std::lock_guard lock(mutex_);
  responder_ = std::move(responder);
}

void ScriptedPeer::Write(const Bytes& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(master_fd_, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else if (n < 0 && errno != EAGAIN && errno != EINTR) {
      return;
    } else {
      pollfd p{master_fd_, POLLOUT, 0};
      poll(&p, 1, 10);
    }
  }
}

std::vector<Bytes> ScriptedPeer::Received() const {
  std::lock_guard lock(mutex_);
  return received_;
}

::testing::AssertionResult ScriptedPeer::Verify() const {
  std::lock_guard lock(mutex_);
  std::string problems;
  for (const auto& fault : faults_) problems += "\n  " + fault;
  for (const auto& left : script_) problems += "\n  never received: " + Hex(left.request);
  if (problems.empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "scripted peer:" << problems;
}

void ScriptedPeer::Serve() {
  std::uint8_t chunk[512];
  while (!stop_) {
    pollfd p{master_fd_, POLLIN, 0};
    if (poll(&p, 1, 5) <= 0) continue;
    const ssize_t n = ::read(master_fd_, chunk, sizeof chunk);
    if (n <= 0) continue;
    pending_.insert(pending_.end(), chunk, chunk + n);
    TakeFrames();
  }
}

void ScriptedPeer::TakeFrames() {
  for (;;) {
    std::size_t start = 0;
    while (start < pending_.size() && pending_[start] != kStartByte) ++start;
    if (start > 0) {
      std::lock_guard lock(mutex_);
      faults_.push_back("bytes outside a frame: " +
                        Hex(Bytes(pending_.begin(), pending_.begin() + start)));
    }
    pending_.erase(pending_.begin(), pending_.begin() + start);
    if (pending_.size() < kHeaderSize) return;
    const std::size_t size = kHeaderSize + pending_[5] + kCrcSize;
    if (pending_.size() < size) return;
    Bytes frame(pending_.begin(), pending_.begin() + size);
    pending_.erase(pending_.begin(), pending_.begin() + size);
    HandleFrame(frame);
  }
}

void ScriptedPeer::HandleFrame(const Bytes& frame) {
  Bytes reply;
  {
    std::lock_guard lock(mutex_);
    const std::size_t index = received_.size();
    received_.push_back(frame);
    if (!script_.empty()) {
      Exchange next = script_.front();
      script_.pop_front();
      if (frame != next.request) {
        faults_.push_back("request " + std::to_string(index) + ": expected " +
                          Hex(next.request) + ", got " + Hex(frame));
        return;
      }
      reply = next.reply;
    } else if (responder_) {
      reply = responder_(frame);
    } else {
      faults_.push_back("unscripted request " + std::to_string(index) + ": " + Hex(frame));
      return;
    }
  }
  Write(reply);
}

}  // namespace qrv500::test
