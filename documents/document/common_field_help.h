// The help sentences of the fields that both families' modules share.
#pragma once

#include <string_view>

namespace qrv500::documents::help {

// Help texts held as compile-time views of string literals, which last as long as the program, so
// a view may be kept without copying its text.
inline constexpr std::string_view kChassisAddress =
    "The address of the chassis that holds the module, as its address switch is set. Every "
    "command of this window goes to it.";
inline constexpr std::string_view kBoardNumber =
    "The slot of the module in its chassis. Every command of this window goes to it.";
// Adjacent literals join with nothing between them, so each continued piece ends in its own space;
// without it "the" and "channels" would run together.
inline constexpr std::string_view kOutputMode =
    "What the module's output connector carries: every channel on its own pin (Parallel), the "
    "channels in turn (Multiplex), or the output channel for the 540 scope multiplexer (Scope).";
inline constexpr std::string_view kOutputChannel =
    "The channel that the output connector routes, sent with its mode.";
inline constexpr std::string_view kBiteEnable =
    "Switches the built-in test signal into the BITE channel.";
inline constexpr std::string_view kBiteSelector = "Which built-in test signal the module injects.";
inline constexpr std::string_view kBiteChannel = "The channel that receives the built-in test signal.";

}  // namespace qrv500::documents::help
