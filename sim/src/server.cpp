#include "qrv500sim/server.h"

#include <poll.h>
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
constexpr int kFailingLineRetryMs = 20;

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

int Server::PollTimeoutMs() const {
  const int retry = line_failing_ ? kFailingLineRetryMs : -1;
  const std::optional<Clock::time_point> next = chassis_.NextDue();
  if (!next) return retry;
  const auto wait = std::chrono::ceil<std::chrono::milliseconds>(*next - Clock::now());
  const int due = static_cast<int>(std::max<std::chrono::milliseconds::rep>(wait.count(), 0));
  return retry < 0 ? due : std::min(due, retry);
}

void Server::Run() {
  while (!stop_) {
    int timeout;
    {
      std::lock_guard lock(mutex_);
      timeout = PollTimeoutMs();
    }
    std::array<pollfd, 2> fds{{{wake_fd_, POLLIN, 0}, {line_failing_ ? -1 : line_.Descriptor(), POLLIN, 0}}};
    line_failing_ = false;
    if (poll(fds.data(), fds.size(), timeout) < 0 && errno != EINTR) break;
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
