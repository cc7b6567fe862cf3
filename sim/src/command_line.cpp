/*
 * Turns the program's arguments into a ProgramSettings, and builds the help text, the version line
 * and the simulated Chassis. One table of options drives both directions: ParseCommandLine finds
 * each argument in it and calls that entry's apply function, and HelpText prints the same entries.
 * The value parsers report bad input by throwing std::invalid_argument with a message that names
 * the option. Checks that involve two options wait until the last argument has been applied.
 * MakeChassis depends on those checks, so it should be given settings that came through
 * ParseCommandLine.
 */
#include "qrv500sim/command_line.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>

#include "kelvo_version.h"

namespace qrv500::sim {

namespace {

// Takes plain decimal digits and nothing else: std::from_chars skips no blanks and accepts no plus
// sign, nor a minus for an unsigned type, so " 1", "+1" and "-1" all throw. `option` only serves
// the message.
unsigned ParseUnsigned(std::string_view text, std::string_view option,
                       unsigned max = std::numeric_limits<unsigned>::max()) {
  unsigned value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Each test catches a different mistake. With max 255, "12x" parses as 12 but stops before the
  // x, so `end` falls short; "256" parses completely and fails on `value > max`; a number too
  // large for unsigned sets `error`.
  if (text.empty() || error != std::errc{} || end != text.data() + text.size() || value > max)
    throw std::invalid_argument(std::string(option) + ": \"" + std::string(text) +
                                "\" is not a number from 0 to " + std::to_string(max));
  return value;
}

// Has no limit of its own beyond that of unsigned, and 0 is accepted.
std::chrono::milliseconds ParseMs(std::string_view text, std::string_view option) {
  return std::chrono::milliseconds(ParseUnsigned(text, option));
}

// Both views point into the text that was split, so they are valid only as long as that text is.
// Either may be empty: ":5" splits into "" and "5".
struct Split {
  std::string_view before;
  std::string_view after;
};

// The text on either side of the first `separator`, or nothing when there is none.
std::optional<Split> SplitAt(std::string_view text, char separator) {
  // Later separators stay in `after`, which lets callers peel off one field per call: "0:1:3"
  // gives "0" and "1:3", and a second split gives "1" and "3".
  const auto at = text.find(separator);
  if (at == std::string_view::npos) return std::nullopt;
  return Split{text.substr(0, at), text.substr(at + 1)};
}

// "20:33" becomes command 20 and error 33. A third field is refused as well, because "33:1" then
// reaches ParseUnsigned as one text. The limit of 255 keeps the casts to one byte from losing
// anything.
InjectedError ParseInjectedError(std::string_view text) {
  const auto parts = SplitAt(text, ':');
  if (!parts)
    throw std::invalid_argument("--error: \"" + std::string(text) + "\" is not COMMAND:ERROR");
  return InjectedError{static_cast<std::uint8_t>(ParseUnsigned(parts->before, "--error", 255)),
                       static_cast<std::uint8_t>(ParseUnsigned(parts->after, "--error", 255))};
}

// "ADDRESS:BOARD:N", N from 1
LateRequest ParseLateRequest(std::string_view text) {
  constexpr std::string_view kOption = "--late-at";
  const auto address = SplitAt(text, ':');
  // A missing first colon leaves `address` empty and that carries over to `board`, so the one test
  // of `board` covers both colons.
  const auto board = address ? SplitAt(address->after, ':') : std::nullopt;
  if (!board) throw std::invalid_argument("--late-at: \"" + std::string(text) + "\" is not ADDRESS:BOARD:N");
  const unsigned number = ParseUnsigned(board->after, kOption);
  // ParseUnsigned lets 0 through, so the lower bound needs its own test.
  if (number == 0) throw std::invalid_argument("--late-at: \"" + std::string(text) + "\": requests count from 1");
  return LateRequest{{static_cast<int>(ParseUnsigned(address->before, kOption, 255)),
                      static_cast<int>(ParseUnsigned(board->before, kOption, 255))},
                     number};
}

// "ADDRESS:BOARD:CHANNEL=RESULT[/POLLS]"
AutoZeroSetting ParseAutoZeroSetting(std::string_view text) {
  constexpr std::string_view kOption = "--auto-zero";
  // The equals sign is split off first, then the place from the left. For "0:2:1=3/2", `target`
  // holds "0:2:1" and "3/2", `address` holds "0" and "2:1", and `board` holds "2" and "1": chassis
  // 0, board 2, channel 1.
  const auto target = SplitAt(text, '=');
  const auto address = target ? SplitAt(target->before, ':') : std::nullopt;
  const auto board = address ? SplitAt(address->after, ':') : std::nullopt;
  // An empty optional passes down the chain, so a set `board` also proves that `target` and
  // `address` are set, and they are dereferenced below without another test.
  if (!board)
    throw std::invalid_argument("--auto-zero: \"" + std::string(text) +
                                "\" is not ADDRESS:BOARD:CHANNEL=RESULT[/POLLS]");
  // The slash is optional. Without it the whole text after the equals sign is the result and
  // busy_polls keeps its default; with it "3/2" means result 3 after 2 polls. "3/" is refused,
  // since the empty count fails in ParseUnsigned.
  const auto polls = SplitAt(target->after, '/');
  // The channel is limited to the last one that exists, so Module::SetAutoZero will not throw for
  // it later.
  AutoZeroSetting setting{
      {static_cast<int>(ParseUnsigned(address->before, kOption, 255)),
       static_cast<int>(ParseUnsigned(board->before, kOption, 255))},
      static_cast<int>(ParseUnsigned(board->after, kOption, kStrainGageChannels - 1)),
      {}};
  setting.behaviour.result =
      static_cast<std::uint8_t>(ParseUnsigned(polls ? polls->before : target->after, kOption, 255));
  if (polls) setting.behaviour.busy_polls = ParseUnsigned(polls->after, kOption);
  return setting;
}

// After all options, so that --rack may come after --auto-zero.
void CheckAutoZeroPlaces(const ProgramSettings& settings) {
  // MakeChassis dereferences what ModuleAt returns without testing it, so a setting for an empty
  // place has to be stopped here. Without --rack the places are checked against the default rack
  // in ProgramSettings.
  for (const AutoZeroSetting& setting : settings.auto_zero) {
    const auto slot = std::find_if(settings.rack.begin(), settings.rack.end(),
                                   [&](const Slot& s) { return s.place == setting.place; });
    if (slot == settings.rack.end() || slot->model->family != Family::kStrainGage)
      throw std::invalid_argument("--auto-zero: the rack has no strain gage module at " +
                                  std::to_string(setting.place.chassis_address) + ":" +
                                  std::to_string(setting.place.board_number));
  }
}

// Where the help texts of the options start; their continuation lines are indented so.
constexpr std::size_t kHelpColumn = 22;

// One option as both the parser and the help see it. `apply` is a plain function pointer, so the
// lambdas in the table cannot capture anything and get all they need through their parameters.
struct OptionEntry {
  // With its leading dashes, as it is typed.
  std::string_view name;
  std::string_view argument;  // empty for a flag
  // May span several lines. Each continuation line brings its own leading blanks, which have to be
  // changed together with kHelpColumn.
  std::string_view help;
  // Called once for each time the option is given; a flag gets an empty value.
  void (*apply)(ProgramSettings&, std::string_view value);
};

// The order here is the order in the help. Given twice, an option that assigns keeps its last
// value, while --auto-zero, --late-at and --error append to a list. An entry should not look at
// what other options have set, since they may still follow; such checks belong at the end of
// ParseCommandLine.
constexpr OptionEntry kOptionEntries[] = {
    {"--rack", "RACK", "the modules by place, such as 0:0=521,0:1=531 (see The rack below)",
     [](ProgramSettings& s, std::string_view v) { s.rack = ParseRack(v); }},
    {"--auto-zero", "A:B:C=R[/P]", "the automatic zero of channel C of the strain gage module\n"
     "                      at A:B reports in progress to P status polls (default 0), then\n"
     "                      result R (repeatable; unset channels: no polls, result 0)",
     [](ProgramSettings& s, std::string_view v) { s.auto_zero.push_back(ParseAutoZeroSetting(v)); }},
    {"--baud", "N", "model an N-baud 8N1 line both ways (default 9600; 0 = as fast as\n"
     "                      possible); with --device, also the device's line speed",
     [](ProgramSettings& s, std::string_view v) { s.options.baud = ParseUnsigned(v, "--baud"); }},
    {"--latency", "MS", "the chassis's turnaround before it starts answering (default 0)",
     [](ProgramSettings& s, std::string_view v) { s.options.latency = ParseMs(v, "--latency"); }},
    {"--log", "", "one line per request and answer on standard error",
     [](ProgramSettings& s, std::string_view) { s.log = true; }},
    {"--link", "PATH", "also make PATH a symbolic link to the terminal (QRV500_COM1=PATH)",
     [](ProgramSettings& s, std::string_view v) { s.link_path = v; }},
    {"--device", "PATH", "serve this serial device instead of a pty (null-modem cable test)",
     [](ProgramSettings& s, std::string_view v) { s.device_path = v; }},
    {"--parent-pid", "PID", "exit when process PID is gone (and on its death, where Linux says so)",
     [](ProgramSettings& s, std::string_view v) {
       // The limit makes the cast to int lossless. A PID of 0 is accepted and means that no parent
       // is watched.
       s.parent_pid = static_cast<int>(ParseUnsigned(v, "--parent-pid", std::numeric_limits<int>::max()));
     }},
    {"--watch-stdin", "", "exit at end of file on standard input (a starter's pipe closing)",
     [](ProgramSettings& s, std::string_view) { s.watch_stdin = true; }},
    {"--drop-every", "N", "fault: the Nth, 2Nth ... request is lost (not acted on, not answered)",
     [](ProgramSettings& s, std::string_view v) { s.options.faults.drop_every = ParseUnsigned(v, "--drop-every"); }},
    {"--bad-crc-every", "N", "fault: the Nth, 2Nth ... answer has its CRC high byte inverted",
     [](ProgramSettings& s, std::string_view v) { s.options.faults.bad_crc_every = ParseUnsigned(v, "--bad-crc-every"); }},
    {"--noise", "N", "fault: N noise bytes (never 155) before every answer",
     [](ProgramSettings& s, std::string_view v) { s.options.faults.noise_bytes = ParseUnsigned(v, "--noise", 255); }},
    {"--split", "N", "fault: every answer goes out in N writes, --split-gap apart",
     [](ProgramSettings& s, std::string_view v) { s.options.faults.split_parts = ParseUnsigned(v, "--split", 255); }},
    {"--split-gap", "MS", "the pause between the writes of a split answer (default 2)",
     [](ProgramSettings& s, std::string_view v) { s.options.faults.split_gap = ParseMs(v, "--split-gap"); }},
    {"--late-every", "N", "fault: the Nth, 2Nth ... answer goes out --late-ms later",
     [](ProgramSettings& s, std::string_view v) { s.options.faults.late_every = ParseUnsigned(v, "--late-every"); }},
    {"--late-at", "A:B:N", "fault: the answer to the Nth request to board B of chassis A goes\n"
     "                      out --late-ms later (repeatable)",
     [](ProgramSettings& s, std::string_view v) { s.options.faults.late_requests.push_back(ParseLateRequest(v)); }},
    {"--late-ms", "MS", "how late a late answer is (default 2500, past the PC's time-out)",
     [](ProgramSettings& s, std::string_view v) { s.options.faults.late_delay = ParseMs(v, "--late-ms"); }},
    {"--error", "CMD:E", "fault: error answer E to command CMD at any module (repeatable)",
     [](ProgramSettings& s, std::string_view v) { s.options.faults.errors.push_back(ParseInjectedError(v)); }},
    {"--help", "", "show this text",
     [](ProgramSettings& s, std::string_view) { s.help = true; }},
    {"--version", "", "show the program's name and version",
     [](ProgramSettings& s, std::string_view) { s.version = true; }},
};

constexpr std::string_view kIntroduction =
    "Usage: qrv500-sim [OPTION]...\n"
    "Answers in place of a QRV-500 chassis. Creates a pseudo-terminal, prints the path of its\n"
    "terminal side on the first line of standard output and serves it until SIGINT or SIGTERM.\n\n"
    "Options:\n";

// The raw string begins with a line break, which puts a blank line between the options and this
// part. It describes what Module and the frame code do, so a change of behaviour there has to be
// repeated here.
constexpr std::string_view kBehaviour = R"(
The rack:
  address:board=model entries separated by commas; addresses and boards 0 to 255;
  models 521, 523 to 529 (filters), 531 to 534 (strain gage); each place once.
  Default: 0:0=521,0:1=524,0:2=531,0:3=533.

The simulated chassis:
  Frames: start byte 155, address, board, type, command, length N, N data, CRC-16/X-25.
  A frame with a wrong CRC, or stalled by more than 50 ms between two bytes, is dropped
  without an answer. Every good request gets one answer frame with its address, board
  and type: command + 128 with the read data, or error answer 150 with the error number:
  33 no module at that place, 34 a module of another type there, 32 a command the module
  does not have, 35 a data length that the command does not take.
  Modules start with every register zero and keep what is written; a read (command + 16)
  returns it: 52x group registers, frequency words, output, coupling and clock select
  registers as written; the pacer clock is written as 4 bytes and read as its low byte.
  53x: excitation, coupling/bypass, gain, calibration, output and auto-zero DAC (33)
  registers as written. The Fc write sets the code of every channel whose select bit
  (31 - channel) is set; the Fc read returns each channel's 16-bit word with bits 2-11
  of its code mirrored to bits 13-4, so the module reports its cut-off code to 4 steps.
  Automatic zero: 64 starts a channel (0-3, with bit 0 of the second byte set; anything
  else starts nothing), 65 reports (1, 0) while it runs and then (0, result): by default
  at the first poll with result 0, or as --auto-zero sets it for that channel; for example
  --auto-zero 0:2:1=3/2 makes channel 1 of the module at 0:2 report in progress to two
  polls and then result 3 (macro zero aborted). 66 resets all channels.
  The 540 (scope multiplexer and production diagnostics) is part of every chassis
  address: board 0, type 4, whatever sits in slot 0. It keeps sync enable (28), the
  channel sequence (29, any length) and the diagnostic mode (31), read with + 16.
  A request that --drop-every loses is not acted on. Answers go out one after another;
  a late answer holds back the ones behind it. --late-at counts the requests to each
  place from the first one served: --late-at 0:1:3 makes the answer to the third
  request to board 1 of chassis 0 late, and only that one.
  --parent-pid and --watch-stdin let a starter make sure the simulator cannot outlive it.
)";

// The one-letter names that the GNU tools give some options, each with its long name.
struct ShortName {
  // With its single dash, such as "-h".
  std::string_view letter;
  std::string_view name;
};
constexpr ShortName kShortNames[] = {{"-h", "--help"}};

// A name that is no alias comes back unchanged, so callers need not know which kind they hold.
std::string_view LongName(std::string_view name) {
  for (const ShortName& alias : kShortNames)
    if (alias.letter == name) return alias.name;
  return name;
}

// The reverse of LongName, for the help; empty when the option has no letter.
std::string_view ShortNameOf(std::string_view name) {
  for (const ShortName& alias : kShortNames)
    if (alias.name == name) return alias.letter;
  return {};
}

// The reference points into the constant table, so it stays valid for the whole run. Names must
// match completely: "--baud=9600" is unknown, because a value is a separate argument.
const OptionEntry& FindOption(std::string_view name) {
  for (const OptionEntry& entry : kOptionEntries)
    if (entry.name == LongName(name)) return entry;
  throw std::invalid_argument("unknown option " + std::string(name) + " (see --help)");
}

}  // namespace

// Expects the arguments without the program's name. The first mistake throws, and settings
// gathered until then are lost.
ProgramSettings ParseCommandLine(std::span<const std::string_view> args) {
  ProgramSettings settings;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const OptionEntry& entry = FindOption(args[i]);
    std::string_view value;
    if (!entry.argument.empty()) {
      if (i + 1 >= args.size())
        throw std::invalid_argument(std::string(entry.name) + " needs " + std::string(entry.argument));
      // Moves past the value so that the loop does not take it for an option. Whatever comes next
      // is the value, even if it starts with a dash.
      value = args[++i];
    }
    entry.apply(settings, value);
  }
  // Also runs when --help or --version was given, so a wrong place is still reported then.
  CheckAutoZeroPlaces(settings);
  return settings;
}

std::string VersionText() { return std::string("qrv500-sim ") + kelvo::kProjectVersion + "\n"; }

std::string HelpText() {
  std::string text(kIntroduction);
  for (const OptionEntry& entry : kOptionEntries) {
    const std::string_view letter = ShortNameOf(entry.name);
    // Short names come first, as in "  -h, --help", which is 12 characters and gets padded to the
    // help column.
    std::string head = "  " + (letter.empty() ? "" : std::string(letter) + ", ") + std::string(entry.name);
    if (!entry.argument.empty()) head += " " + std::string(entry.argument);
    // A head too long for the column puts its text on the next line.
    if (head.size() >= kHelpColumn) head += "\n";
    // Pads to the column on whichever line the help text starts. The head of --auto-zero has 25
    // characters, 26 with the line break, and grows to 48: the break is followed by exactly 22
    // blanks. A head of 21 characters still fits and keeps one blank before its text.
    head.resize(head.size() < kHelpColumn ? kHelpColumn : head.size() + kHelpColumn, ' ');
    text += head + std::string(entry.help) + "\n";
  }
  return text + std::string(kBehaviour);
}

// Expects every auto-zero place to hold a module, which CheckAutoZeroPlaces has established. If
// two settings name the same channel, the later one replaces the earlier.
Chassis MakeChassis(const ProgramSettings& settings) {
  Chassis chassis(settings.rack, settings.options);
  for (const AutoZeroSetting& setting : settings.auto_zero)
    chassis.ModuleAt(setting.place.chassis_address, setting.place.board_number)
        ->SetAutoZero(setting.channel, setting.behaviour);
  return chassis;
}

}  // namespace qrv500::sim
