// The answers a module may give in place of the right one, and the status that every
// driver export must return for each: the chassis's error answers and the answers that
// do not belong to the request. The improper answers carry eight data bytes, which a
// decoder that skipped the check would write into the out arguments.
#pragma once

#include "test_frames.h"

namespace qrv500::test {

struct AnswerFault {
  const char* name;
  Bytes (*reply)(const Bytes& request);
  int status;
};

inline const AnswerFault kAnswerFaults[] = {
    {"error answer 0", [](const Bytes& r) { return ErrorAnswer(r, 0); }, -54},
    {"error answer 33", [](const Bytes& r) { return ErrorAnswer(r, 33); }, -87},
    {"error answer 39", [](const Bytes& r) { return ErrorAnswer(r, 39); }, -93},
    {"error answer 200", [](const Bytes& r) { return ErrorAnswer(r, 200); }, -254},
    {"error answer 255", [](const Bytes& r) { return ErrorAnswer(r, 255); }, -309},
    {"answer to the next command",
     [](const Bytes& r) { return AnswerWithCommand(r, (r.at(4) + 1) | 0x80, Bytes(8, 0xFF)); },
     -44},
    {"answer without bit 7",
     [](const Bytes& r) { return AnswerWithCommand(r, r.at(4), Bytes(8, 0xFF)); }, -44},
};

}  // namespace qrv500::test
