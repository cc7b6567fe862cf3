/*
 * Separates line data from Telnet commands in a received byte stream and builds the bytes to send
 * in return. The decoder is a state machine fed one byte at a time, and its state lives in the
 * object, so a command may be split at any byte. Finished option requests go to the negotiation
 * tables, finished sub-negotiations to the store of answers. Appending a com-port command clears
 * its answered mark, and the server's reply, once decoded, sets it again.
 */
#include "telnet_stream.h"

namespace qrv500::link {

namespace {

constexpr std::uint8_t kIac = 255;
constexpr std::uint8_t kDont = 254;
constexpr std::uint8_t kDo = 253;
constexpr std::uint8_t kWont = 252;
constexpr std::uint8_t kWill = 251;
constexpr std::uint8_t kSb = 250;
constexpr std::uint8_t kSe = 240;

constexpr std::uint8_t kBinary = 0;
constexpr std::uint8_t kSuppressGoAhead = 3;
constexpr std::uint8_t kComPortOption = 44;

constexpr std::uint8_t kServerAnswerOffset = 100;
constexpr std::uint8_t kNotifyLineState = 106;
constexpr std::uint8_t kLineErrorBits =
    kLineStateOverrun | kLineStateParity | kLineStateFraming | kLineStateBreak;
// Longest sub-negotiation kept: option, command and a four-byte value.
constexpr std::size_t kLongestSub = 8;

bool WeMayPerform(std::uint8_t option) {
  return option == kBinary || option == kSuppressGoAhead || option == kComPortOption;
}

// Com-port control is performed by this side alone, so a server's WILL for it is refused.
bool TheyMayPerform(std::uint8_t option) {
  return option == kBinary || option == kSuppressGoAhead;
}

void AppendVerb(std::uint8_t verb, std::uint8_t option, TelnetBytes& out) {
  out.insert(out.end(), {kIac, verb, option});
}

}  // namespace

void TelnetStream::Start(TelnetBytes& out) {
  for (const std::uint8_t option : {kComPortOption, kBinary}) {
    // Marked before the server can reply, so that its DO counts as agreement; from kNo the same DO
    // would draw a second WILL.
    ours_[option] = Option::kWantYes;
    AppendVerb(kWill, option, out);
  }
  theirs_[kBinary] = Option::kWantYes;
  AppendVerb(kDo, kBinary, out);
}

std::size_t TelnetStream::Receive(std::span<const std::uint8_t> raw, std::uint8_t* data,
                                  TelnetBytes& out) {
  std::size_t count = 0;
  for (const std::uint8_t byte : raw) {
    switch (decoding_) {
      case Decoding::kData:
        if (byte == kIac)
          decoding_ = Decoding::kCommand;
        else
          data[count++] = byte;
        break;
      case Decoding::kCommand:
        decoding_ = Decoding::kData;
        if (byte == kIac) {
          data[count++] = byte;
        } else if (byte >= kWill && byte <= kDont) {
          // The verb is kept in the object because its option byte may come only with the next
          // receive.
          verb_ = byte;
          decoding_ = Decoding::kOption;
        } else if (byte == kSb) {
          sub_.clear();
          decoding_ = Decoding::kSub;
        }
        break;  // any other command (NOP, GA, ...) carries nothing for the line
      case Decoding::kOption:
        Negotiate(verb_, byte, out);
        decoding_ = Decoding::kData;
        break;
      case Decoding::kSub:
        // Bytes past kLongestSub are dropped but still scanned for the end, so a long
        // sub-negotiation cannot grow sub_ without limit.
        if (byte == kIac)
          decoding_ = Decoding::kSubCommand;
        else if (sub_.size() < kLongestSub)
          sub_.push_back(byte);
        break;
      case Decoding::kSubCommand:
        if (byte == kSe) {
          EndSub();
          decoding_ = Decoding::kData;
        } else {
          if (sub_.size() < kLongestSub) sub_.push_back(byte);  // a doubled 255
          decoding_ = Decoding::kSub;
        }
        break;
    }
  }
  return count;
}

void TelnetStream::Negotiate(std::uint8_t verb, std::uint8_t option, TelnetBytes& out) {
  const bool about_ours = verb == kDo || verb == kDont;
  const bool enable = verb == kDo || verb == kWill;
  Option& state = about_ours ? ours_[option] : theirs_[option];
  const bool allowed = about_ours ? WeMayPerform(option) : TheyMayPerform(option);
  const std::uint8_t agree = about_ours ? kWill : kDo;
  const std::uint8_t refuse = about_ours ? kWont : kDont;
  // Answer only a change of state, so that two sides never echo each other forever and a
  // peer that repeats its requests gets nothing more to queue.
  if (enable) {
    if (state == Option::kNo) {
      // kRefused remembers that the refusal was sent, so a repeated request matches neither branch
      // and gets no reply.
      state = allowed ? Option::kYes : Option::kRefused;
      AppendVerb(allowed ? agree : refuse, option, out);
    } else if (state == Option::kWantYes) {
      state = Option::kYes;
    }
  } else {
    // Only an option that was on is confirmed as off. A refusal of our own offer goes from
    // kWantYes to kNo in silence, and a later request from the peer can still turn that option on.
    if (state == Option::kYes) AppendVerb(refuse, option, out);
    if (state != Option::kRefused) state = Option::kNo;
  }
}

void TelnetStream::EndSub() {
  if (sub_.size() < 2 || sub_[0] != kComPortOption) return;
  const std::uint8_t command = sub_[1];
  if (command == kNotifyLineState && sub_.size() >= 3) line_errors_ |= sub_[2] & kLineErrorBits;
  // Answers 101 to 131 give indexes 1 to 31, which fit both answers_ and the 32 bits of answered_.
  if (command <= kServerAnswerOffset || command >= kServerAnswerOffset + 32) return;
  const unsigned answered = command - kServerAnswerOffset;
  answered_ |= 1u << answered;
  std::uint32_t value = 0;
  // The bytes 0, 0, 37, 128 give 37 * 256 + 128 = 9600; a single byte 8 gives 8, and no value byte
  // gives 0.
  for (std::size_t i = 2; i < sub_.size() && i < 6; ++i) value = value << 8 | sub_[i];
  answers_[answered] = value;
}

void TelnetStream::AppendData(std::span<const std::uint8_t> data, TelnetBytes& out) {
  for (const std::uint8_t byte : data) {
    out.push_back(byte);
    if (byte == kIac) out.push_back(kIac);
  }
}

void TelnetStream::AppendComPortCommand(ComPortCommand command,
                                        std::span<const std::uint8_t> value, TelnetBytes& out) {
  const auto code = static_cast<std::uint8_t>(command);
  // The mark of an earlier answer must go, or Answered would be true at once; the old value stays
  // in answers_ until a new one comes.
  answered_ &= ~(1u << code);
  out.insert(out.end(), {kIac, kSb, kComPortOption, code});
  // A value byte of 255 has to be doubled too, or the receiver would take it for the start of a
  // command.
  AppendData(value, out);
  out.insert(out.end(), {kIac, kSe});
}

TelnetStream::ComPort TelnetStream::com_port() const {
  switch (ours_[kComPortOption]) {
    case Option::kYes:
      return ComPort::kAccepted;
    case Option::kWantYes:
      return ComPort::kAsked;
    // kNo covers a server that turned the offer down and also the time before Start.
    case Option::kNo:
    case Option::kRefused:
      break;
  }
  return ComPort::kRefused;
}

bool TelnetStream::Answered(ComPortCommand command) const {
  return (answered_ & (1u << static_cast<std::uint8_t>(command))) != 0;
}

std::uint32_t TelnetStream::Answer(ComPortCommand command) const {
  return answers_[static_cast<std::uint8_t>(command)];
}

}  // namespace qrv500::link
