/*
 * Plays the far end of a line on a thread of its own: the constructor starts listening and
 * launches the thread, which accepts one client, greets it, gathers what it sends and replies once
 * the trigger has turned up. The gathered bytes belong to that thread until it ends, so they are
 * read only after a join. The script and the test both write through Send, whose mutex keeps their
 * bytes apart.
 */
#include "scripted_telnet_server.h"

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>

#include "loopback_listener.h"

namespace qrv500::test {

Bytes ComPortAnswer(std::uint8_t command, const Bytes& value) {
  // An answer carries the command's number plus 100: command 5 is answered as 105.
  Bytes sub{kTelnetIac, kTelnetSb, kTelnetComPort, static_cast<std::uint8_t>(command + 100)};
  sub.insert(sub.end(), value.begin(), value.end());
  sub.insert(sub.end(), {kTelnetIac, kTelnetSe});
  return sub;
}

Bytes LineSettingAnswers(const FarLine& line) {
  // Most significant byte first: 9600 becomes 0, 0, 37, 128.
  const Bytes baud{static_cast<std::uint8_t>(line.baud >> 24), static_cast<std::uint8_t>(line.baud >> 16),
                   static_cast<std::uint8_t>(line.baud >> 8), static_cast<std::uint8_t>(line.baud)};
  Bytes answers;
  for (const Bytes& a : {ComPortAnswer(1, baud), ComPortAnswer(2, {line.data_size}),
                         ComPortAnswer(3, {line.parity}), ComPortAnswer(4, {line.stop_size}),
                         ComPortAnswer(5, {line.control})})
    answers.insert(answers.end(), a.begin(), a.end());
  return answers;
}

// Ends before the value, so it matches whichever flow control the client asks for.
Bytes LineSettingTrigger() { return {kTelnetIac, kTelnetSb, kTelnetComPort, 5}; }

ScriptedTelnetServer::ScriptedTelnetServer(Bytes greeting, Bytes trigger, Bytes later) {
  listener_ = ListenOnLoopback(port_);
  thread_ = std::thread([this, greeting = std::move(greeting), trigger = std::move(trigger),
                         later = std::move(later)] { Serve(greeting, trigger, later); });
}

ScriptedTelnetServer::~ScriptedTelnetServer() {
  // Wakes a thread still blocked in accept; without a client the join would wait forever.
  shutdown(listener_, SHUT_RDWR);
  shutdown(client_, SHUT_RDWR);
  if (thread_.joinable()) thread_.join();
  close(listener_);
}

void ScriptedTelnetServer::Send(const Bytes& bytes) {
  const std::lock_guard lock(sending_);
  send(client_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
}

Bytes ScriptedTelnetServer::Received() {
  // The join waits for the client to close and makes received_ readable without a lock. It works
  // once per server.
  thread_.join();
  return received_;
}

void ScriptedTelnetServer::Serve(const Bytes& greeting, const Bytes& trigger, const Bytes& later) {
  const int client = accept(listener_, nullptr, nullptr);
  if (client < 0) return;
  client_ = client;
  Send(greeting);
  bool triggered = trigger.empty();
  std::uint8_t chunk[256];
  for (ssize_t n; (n = recv(client, chunk, sizeof chunk, 0)) > 0;) {
    received_.insert(received_.end(), chunk, chunk + n);
    // Searching all bytes so far also finds a trigger split between two reads.
    if (!triggered &&
        std::search(received_.begin(), received_.end(), trigger.begin(), trigger.end()) !=
            received_.end()) {
      triggered = true;
      Send(later);
    }
  }
  close(client);
}

}  // namespace qrv500::test
