/*
 * Answers a whole sequence of requests from memory and reduces recorded frames to their command
 * bytes, taking the command from the same offset in both.
 */
#include "module_replies.h"

#include <memory>

#include "test_frames.h"

namespace qrv500::documents::test {

namespace {

constexpr int kCommandOffset = 4;
// Register n is written with command n and read with n + 16; the status query is 65.
bool IsRead(int command) { return (command >= 48 && command < 64) || command == 65; }

}  // namespace

qrv500::test::ScriptedPeer::Responder AnswerEverything(std::optional<std::size_t> fail_at) {
  // Shared so that copies of the responder go on with one count; a counter held by value would run
  // separately in each copy.
  auto count = std::make_shared<std::size_t>(0);
  return [count, fail_at](const Bytes& request) {
    const std::size_t index = (*count)++;
    if (fail_at == index) return qrv500::test::ErrorAnswer(request, kNoBoardInSlot);
    const int command = request.at(kCommandOffset);
    return qrv500::test::Answer(request, IsRead(command) ? Bytes(8, 0) : Bytes{});
  };
}

std::vector<int> Commands(const std::vector<Bytes>& frames) {
  std::vector<int> commands;
  for (const Bytes& frame : frames) commands.push_back(frame.at(kCommandOffset));
  return commands;
}

}  // namespace qrv500::documents::test
