/*
 * Runs the blocking getaddrinfo on a detached thread while the caller waits for it until the
 * deadline. Both hold the same Resolution, and its mutex settles who owns the address list: the
 * thread frees it if the caller has given up, otherwise it passes to the caller's
 * ResolvedAddresses.
 */
#include "name_resolver.h"

#include <cerrno>
#include <condition_variable>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>

#include "link_status.h"
#include "system_calls.h"

namespace qrv500::link {

namespace {

// Shared by the caller and the resolver thread; whichever leaves last frees it.
struct Resolution {
  std::mutex mutex;
  std::condition_variable answered;
  bool done = false;
  bool abandoned = false;
  int result = 0;
  addrinfo* found = nullptr;
};

void Resolve(const std::shared_ptr<Resolution>& resolution, const SystemCalls& calls,
             const std::string& host, const std::string& port) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_NUMERICSERV;
  addrinfo* found = nullptr;
  // Called without the lock, since the caller needs the mutex to wake at its deadline.
  const int result = calls.getaddrinfo(host.c_str(), port.c_str(), &hints, &found);
  const std::lock_guard lock(resolution->mutex);
  if (resolution->abandoned) {
    if (result == 0) calls.freeaddrinfo(found);
    return;
  }
  resolution->result = result;
  resolution->found = result == 0 ? found : nullptr;
  resolution->done = true;
  resolution->answered.notify_one();
}

}  // namespace

int ResolveHost(const NetworkAddress& address, std::chrono::steady_clock::time_point deadline,
                ResolvedAddresses& found) {
  const auto resolution = std::make_shared<Resolution>();
  // The thread keeps the calls it started with, so that it frees with the resolver it used.
  const SystemCalls calls = System();
  try {
    // The thread gets copies of its arguments, so it can outlive address and this call.
    std::thread(&Resolve, resolution, calls, address.host, std::to_string(address.port)).detach();
  } catch (const std::system_error& error) {
    errno = error.code().value();
    return kStatusGeneralError;
  }
  std::unique_lock lock(resolution->mutex);
  // The predicate covers false wakeups and an answer that came before the wait began; it is also
  // tested once more at the deadline.
  if (!resolution->answered.wait_until(lock, deadline, [&] { return resolution->done; })) {
    resolution->abandoned = true;
    errno = ETIMEDOUT;
    return kStatusLineTimeout;
  }
  if (resolution->result != 0) {
    errno = ENXIO;
    return kStatusDeviceNotPresent;
  }
  found = ResolvedAddresses(resolution->found, calls.freeaddrinfo);
  return kStatusOk;
}

}  // namespace qrv500::link
