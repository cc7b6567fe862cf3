#include "qrv500sim/server.h"

#include <poll.h>
#include <sys/prctl.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <system_error>

namespace qrv500::sim {

namespace {

// After a read error (a device that went away) the line is polled again only this late,
// so a broken line cannot spin the thread.
constexpr Clock::duration kFailingLineRetry = std::chrono::milliseconds(20);

void WriteAll(int fd, const Bytes& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      return;  // nobody reads the line (full pty buffer): the rest is lost, as on a wire
    }
  }
}

}  // namespace

Server::Server(SerialLine line, Chassis chassis, LogSink log)
    : line_(std::move(line)), chassis_(std::move(chassis)) {
  wake_fd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  if (wake_fd_ < 0) throw std::system_error(errno, std::generic_category(), "eventfd");
  if (log) chassis_.SetLog(std::move(log), Clock::now());
  thread_ = std::thread([this] { Run(); });
}

Server::~Server() {
  stop_ = true;
  const std::uint64_t one = 1;
  [[maybe_unused]] const ssize_t n = ::write(wake_fd_, &one, sizeof one);
  thread_.join();
  close(wake_fd_);
}

void Server::With(const std::function<void(Chassis&)>& f) {
  std::lock_guard lock(mutex_);
  f(chassis_);
}

std::optional<Clock::duration> Server::PollTimeout() const {
  std::optional<Clock::duration> timeout;
  if (line_failing_) timeout = kFailingLineRetry;
  if (const std::optional<Clock::time_point> next = chassis_.NextDue()) {
    const Clock::duration due = std::max(*next - Clock::now(), Clock::duration::zero());
    timeout = timeout ? std::min(*timeout, due) : due;
  }
  return timeout;
}

void Server::Run() {
  // The pacing is only as exact as the thread's wake-ups; the default slack of 50 us
  // would make every byte late.
  prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
  while (!stop_) {
    std::optional<Clock::duration> timeout;
    {
      std::lock_guard lock(mutex_);
      timeout = PollTimeout();
    }
    std::array<pollfd, 2> fds{{{wake_fd_, POLLIN, 0}, {line_failing_ ? -1 : line_.Descriptor(), POLLIN, 0}}};
    line_failing_ = false;
    timespec wait{};
    if (timeout) {
      const auto seconds = std::chrono::floor<std::chrono::seconds>(*timeout);
      wait.tv_sec = static_cast<time_t>(seconds.count());
      wait.tv_nsec = static_cast<long>(std::chrono::nanoseconds(*timeout - seconds).count());
    }
    if (ppoll(fds.data(), fds.size(), timeout ? &wait : nullptr, nullptr) < 0 && errno != EINTR)
      break;
    if (fds[1].revents != 0) ReadLine();
    WriteDue();
  }
}

void Server::ReadLine() {
  std::array<std::uint8_t, 512> chunk;
  const ssize_t n = ::read(line_.Descriptor(), chunk.data(), chunk.size());
  if (n > 0) {
    std::lock_guard lock(mutex_);
    chassis_.Receive(std::span(chunk.data(), static_cast<std::size_t>(n)), Clock::now());
  } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
    line_failing_ = true;
  }
}

void Server::WriteDue() {
  std::vector<Transmission> due;
  {
    std::lock_guard lock(mutex_);
    due = chassis_.TakeDue(Clock::now());
  }
  for (const Transmission& write : due) WriteAll(line_.Descriptor(), write.bytes);
}

}  // namespace qrv500::sim
