/*
 * Plays the far end of the link on a thread of its own. Serve reads from the pty's master side
 * into pending_, TakeFrames cuts that into frames, and HandleFrame compares each with the script
 * and writes the reply. The test's thread fills the script, and mutex_ guards what both threads
 * use; pending_ belongs to the serving thread alone. Mismatches are only collected in faults_, so
 * a test has to call Verify for them to count.
 */
#include "scripted_peer.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "frame_layout.h"

namespace qrv500::test {

namespace {

constexpr std::size_t kHeaderSize = link::kFrameHeaderSize;
constexpr std::size_t kCrcSize = link::kFrameCrcSize;

}  // namespace

ScriptedPeer::ScriptedPeer(int port_index) : pty_(port_index) {
  // Started in the constructor's body, when every member that Serve uses has been built.
  thread_ = std::thread([this] { Serve(); });
}

ScriptedPeer::~ScriptedPeer() {
  // An idle Serve looks at stop_ about every 5 ms, so the join is short. It must come before the
  // members go, since the thread uses the pty and the mutex.
  stop_ = true;
  thread_.join();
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
    const ssize_t n = ::write(pty_.MasterFd(), bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else if (n < 0 && errno != EAGAIN && errno != EINTR) {
      return;
    } else {
      pollfd p{pty_.MasterFd(), POLLOUT, 0};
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
  // Expectations still queued count as failures, and Verify does not wait for them, so call it
  // once the exchange is over.
  for (const auto& left : script_) problems += "\n  never received: " + Hex(left.request);
  if (problems.empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "scripted peer:" << problems;
}

void ScriptedPeer::Serve() {
  std::uint8_t chunk[512];
  while (!stop_) {
    pollfd p{pty_.MasterFd(), POLLIN, 0};
    if (poll(&p, 1, 5) <= 0) continue;
    const ssize_t n = ::read(pty_.MasterFd(), chunk, sizeof chunk);
    if (n <= 0) continue;
    pending_.insert(pending_.end(), chunk, chunk + n);
    TakeFrames();
  }
}

void ScriptedPeer::TakeFrames() {
  for (;;) {
    std::size_t start = 0;
    while (start < pending_.size() && pending_[start] != link::kFrameStartByte) ++start;
    // Skipped bytes are recorded as a fault, so Verify fails even if the frames after them are
    // right.
    if (start > 0) {
      std::lock_guard lock(mutex_);
      faults_.push_back("bytes outside a frame: " +
                        Hex(Bytes(pending_.begin(), pending_.begin() + start)));
    }
    pending_.erase(pending_.begin(), pending_.begin() + start);
    if (pending_.size() < kHeaderSize) return;
    const std::size_t size = kHeaderSize + pending_[5] + kCrcSize;
    // An incomplete frame stays in pending_ until Serve has read more.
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
      // The entry is used up even when the frame differs, so one wrong request does not shift the
      // comparison of those that follow.
      script_.pop_front();
      if (frame != next.request) {
        faults_.push_back("request " + std::to_string(index) + ": expected " +
                          Hex(next.request) + ", got " + Hex(frame));
        return;
      }
      reply = next.reply;
    } else if (responder_) {
      // Runs with mutex_ held, so a responder must not call Expect, SetResponder, Received or
      // Verify, which lock the same mutex.
      reply = responder_(frame);
    } else {
      faults_.push_back("unscripted request " + std::to_string(index) + ": " + Hex(frame));
      return;
    }
  }
  // Written after the lock is released, because Write may wait for room; an empty reply sends
  // nothing.
  Write(reply);
}

}  // namespace qrv500::test
