// The Telnet side of an RFC 2217 line: data bytes with 255 doubled, option negotiation,
// and the COM Port Control sub-negotiations that set the far end's serial line. Does no
// I/O: it decodes what was received and appends what is to be sent.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace qrv500::link {

using TelnetBytes = std::vector<std::uint8_t>;

// COM-PORT-OPTION commands from client to server; the server answers command c with
// c + 100.
enum class ComPortCommand : std::uint8_t {
  kSetBaudRate = 1,
  kSetDataSize = 2,
  kSetParity = 3,
  kSetStopSize = 4,
  kSetControl = 5,
};

// NOTIFY-LINESTATE bits that report a line error.
enum LineStateError : std::uint8_t {
  kLineStateOverrun = 2,
  kLineStateParity = 4,
  kLineStateFraming = 8,
  kLineStateBreak = 16,
};

class TelnetStream {
 public:
  enum class ComPort { kAsked, kAccepted, kRefused };

  // What the client says first: it will do COM Port Control, and binary both ways (so
  // that neither side translates line ends).
  void Start(TelnetBytes& out);

  // Decodes received bytes. The data bytes go to data, which has room for raw.size()
  // bytes, and their count is returned; answers to the server's negotiation are appended
  // to out, one for each change of an option's state and one refusal for each option
  // this side does not do (RFC 1143), never one for a request that changes nothing. A
  // sequence cut between two receives is taken up at the next one.
  std::size_t Receive(std::span<const std::uint8_t> raw, std::uint8_t* data, TelnetBytes& out);

  // Appends data bytes for the line, each 255 doubled.
  static void AppendData(std::span<const std::uint8_t> data, TelnetBytes& out);

  // Appends one COM-PORT-OPTION command with its value (most significant byte first).
  void AppendComPortCommand(ComPortCommand command, std::span<const std::uint8_t> value,
                            TelnetBytes& out);

  ComPort com_port() const;
  // True once the server has answered command since it was last appended.
  bool Answered(ComPortCommand command) const;
  // The value of the server's last answer to command (most significant byte first, at
  // most four bytes): what it has set its line to.
  std::uint32_t Answer(ComPortCommand command) const;
  // OR of the LineStateError bits that the server reported.
  std::uint8_t line_errors() const { return line_errors_; }

 private:
  enum class Decoding : std::uint8_t { kData, kCommand, kOption, kSub, kSubCommand };
  // kRefused: off, and the refusal has been said; the option is never asked for again.
  enum class Option : std::uint8_t { kNo, kWantYes, kYes, kRefused };

  void Negotiate(std::uint8_t verb, std::uint8_t option, TelnetBytes& out);
  void EndSub();

  Decoding decoding_ = Decoding::kData;
  std::uint8_t verb_ = 0;
  std::array<Option, 256> ours_{};    // options this side performs (WILL / DO from the server)
  std::array<Option, 256> theirs_{};  // options the server performs (DO / WILL from us)
  std::vector<std::uint8_t> sub_;
  std::uint32_t answered_ = 0;  // bit c: command c answered
  std::array<std::uint32_t, 32> answers_{};  // by command
  std::uint8_t line_errors_ = 0;
};

}  // namespace qrv500::link
