// A scripted peer's answers for whole document sequences: every write taken, every read
// answered with zeros, and one chosen request refused by the chassis.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "scripted_peer.h"

namespace qrv500::documents::test {

using qrv500::test::Bytes;

inline constexpr std::uint8_t kNoBoardInSlot = 33;  // error answer: status -87

// Request number fail_at (counting from 0) gets the error answer kNoBoardInSlot.
qrv500::test::ScriptedPeer::Responder AnswerEverything(std::optional<std::size_t> fail_at = {});

// The command byte of each frame.
std::vector<int> Commands(const std::vector<Bytes>& frames);

}  // namespace qrv500::documents::test
