// A Telnet server on the loopback played by the test: it greets the client with a script
// and, once the client has sent `trigger`, sends `later`; everything the client sends is
// kept.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

#include "test_frames.h"

namespace qrv500::test {

inline constexpr std::uint8_t kTelnetIac = 255, kTelnetSb = 250, kTelnetSe = 240;
inline constexpr std::uint8_t kTelnetDo = 253, kTelnetDont = 254;
inline constexpr std::uint8_t kTelnetComPort = 44;

// The server's answer to COM-PORT-OPTION command `command` with its value.
Bytes ComPortAnswer(std::uint8_t command, const Bytes& value);
// What the far end confirms for its line, in RFC 2217's values.
struct FarLine {
  std::uint32_t baud = 9600;
  std::uint8_t data_size = 8;
  std::uint8_t parity = 1;     // none
  std::uint8_t stop_size = 1;  // one
  std::uint8_t control = 1;    // no flow control
};
// The answers to the five commands that set a line: confirming line.
Bytes LineSettingAnswers(const FarLine& line = {});
// What the client sends last when it sets the line: the start of SET-CONTROL.
Bytes LineSettingTrigger();

class ScriptedTelnetServer {
 public:
  explicit ScriptedTelnetServer(Bytes greeting, Bytes trigger = {}, Bytes later = {});
  ~ScriptedTelnetServer();
  ScriptedTelnetServer(const ScriptedTelnetServer&) = delete;
  ScriptedTelnetServer& operator=(const ScriptedTelnetServer&) = delete;

  std::string LineName() const { return "rfc2217://127.0.0.1:" + std::to_string(port_); }
  // Sends bytes now, on a connection the client has opened; returns once they are sent.
  void Send(const Bytes& bytes);
  // Everything the client sent, once it has closed the connection.
  Bytes Received();

 private:
  void Serve(const Bytes& greeting, const Bytes& trigger, const Bytes& later);

  int listener_ = -1;
  std::atomic<int> client_{-1};
  std::uint16_t port_ = 0;
  std::mutex sending_;
  Bytes received_;
  std::thread thread_;
};

}  // namespace qrv500::test
