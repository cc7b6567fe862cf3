// The far end of a pseudo-terminal, played by the test: it checks each request frame
// byte for byte against a script and writes the scripted reply.
#pragma once

#include <atomic>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "named_pty.h"
#include "test_frames.h"

namespace qrv500::test {

class ScriptedPeer {
 public:
  // Replies to a request frame that no expectation is left for; empty means silence.
  using Responder = std::function<Bytes(const Bytes& request)>;

  // Opens a pty pair and points QRV500_COM<port_index + 1> at its terminal side.
  explicit ScriptedPeer(int port_index = 0);
  ~ScriptedPeer();
  ScriptedPeer(const ScriptedPeer&) = delete;
  ScriptedPeer& operator=(const ScriptedPeer&) = delete;

  const std::string& DevicePath() const { return pty_.DevicePath(); }

  // The next request must be exactly `request`; the peer then writes `reply` (raw
  // bytes: one frame, several, garbage, or nothing for no answer).
  void Expect(Bytes request, Bytes reply);
  // Shorthand: expect `request` and answer it normally with `data`.
  void ExpectAnswer(const Bytes& request, const Bytes& data = {});
  void SetResponder(Responder responder);

  // Bytes written by the peer at once, outside any exchange.
  void Write(const Bytes& bytes);

  // Every request frame received so far, in order.
  std::vector<Bytes> Received() const;

  // Success when every expectation was met, in order, and no request came unscripted.
  ::testing::AssertionResult Verify() const;

 private:
  struct Exchange {
    Bytes request;
    Bytes reply;
  };

  void Serve();
  void HandleFrame(const Bytes& frame);
  void TakeFrames();

  // Its terminal side stays open here, so the master never sees a hang-up between opens.
  NamedPty pty_;
  Bytes pending_;

  mutable std::mutex mutex_;
  std::deque<Exchange> script_;
  Responder responder_;
  std::vector<Bytes> received_;
  std::vector<std::string> faults_;

  std::atomic<bool> stop_{false};
  std::thread thread_;
};

}  // namespace qrv500::test
