// The Telnet side of an RFC 2217 line, byte for byte.
#include "telnet_stream.h"

#include <gtest/gtest.h>

#include <vector>

namespace qrv500::link {
namespace {

using Bytes = std::vector<std::uint8_t>;

// These are values from the Telnet standard; 255 opens each command, so a 255 that belongs to the
// data has to travel doubled.
constexpr std::uint8_t kIac = 255, kDont = 254, kDo = 253, kWont = 252, kWill = 251;
constexpr std::uint8_t kSb = 250, kSe = 240, kNop = 241;
constexpr std::uint8_t kBinary = 0, kEcho = 1, kSga = 3, kComPort = 44;

// What one run of receives yields: the line's own bytes, and the bytes that have to go back to the
// server.
struct Received {
  Bytes data;
  Bytes replies;
};

// Feeds the pieces one receive each.
Received Feed(TelnetStream& stream, const std::vector<Bytes>& pieces) {
  Received received;
  for (const Bytes& piece : pieces) {
    // The buffer is as long as the piece, because taking the protocol out can only shorten it: 1
    // 255 255 2 leaves three bytes. The resize then cuts it to the count that Receive returned.
    Bytes data(piece.size());
    data.resize(stream.Receive(piece, data.data(), received.replies));
    received.data.insert(received.data.end(), data.begin(), data.end());
  }
  return received;
}

// Gives a stream that has just offered options 44 and 0 and asked for 0. A server's DO 44 is then
// the answer to an offer and gets no reply. The check is an EXPECT because gtest allows ASSERT
// only in functions returning void.
TelnetStream Started() {
  TelnetStream stream;
  Bytes opening;
  stream.Start(opening);
  EXPECT_EQ(opening, (Bytes{kIac, kWill, kComPort, kIac, kWill, kBinary, kIac, kDo, kBinary}));
  return stream;
}

TEST(LinkTelnetStream, TakesTheProtocolOutOfTheData) {
  struct Case {
    const char* name;
    std::vector<Bytes> pieces;
    Bytes data;
  };
  // The cuts fall where the parser must remember its place across receives. In the last case 9 is
  // data, the doubled 255 inside the sub-negotiation is a value and not its end, and the closing
  // 255 240 arrives in two pieces; only 8 after it is data again. In the first case 13, 10 and 0
  // pass unchanged.
  const Case cases[] = {
      {"PlainBytes", {{155, 0, 13, 10, 0}}, {155, 0, 13, 10, 0}},
      {"Doubled255", {{1, kIac, kIac, 2}}, {1, 255, 2}},
      {"Doubled255CutBetweenReceives", {{1, kIac}, {kIac, 2}}, {1, 255, 2}},
      {"CommandsWithoutOption", {{kIac, kNop, 7}}, {7}},
      {"NotificationInTheMiddle", {{5, kIac, kSb, kComPort, 107, 0x30, kIac, kSe, 6}}, {5, 6}},
      {"SubNegotiationCutAnywhere",
       {{9, kIac, kSb}, {kComPort, 106, kIac, kIac}, {kIac}, {kSe, 8}},
       {9, 8}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case needs its own stream, since a half-read command would carry over into the next
    // one.
    TelnetStream stream = Started();
    EXPECT_EQ(Feed(stream, c.pieces).data, c.data);
  }
}

TEST(LinkTelnetStream, AnswersOnlyChangesOfOptionState) {
  struct Case {
    const char* name;
    Bytes from_server;
    Bytes replies;
    TelnetStream::ComPort com_port;
  };
  // Replying only to changes keeps two ends from acknowledging each other forever. In
  // DropsAnAgreedOptionOnce the DO 44 settles the offer silently, the first DONT turns the option
  // off and gets WONT, and the second changes nothing. In EachRefusalIsSaidOnce eight requests get
  // two replies: a DONT 99 in between does not make the stream forget that it refused 99.
  const Case cases[] = {
      {"AgreesToWhatItAsked", {kIac, kDo, kComPort, kIac, kDo, kBinary, kIac, kWill, kBinary}, {},
       TelnetStream::ComPort::kAccepted},
      {"RefusedComPort", {kIac, kDont, kComPort}, {}, TelnetStream::ComPort::kRefused},
      {"AcceptsSuppressGoAheadBothWays", {kIac, kWill, kSga, kIac, kDo, kSga},
       {kIac, kDo, kSga, kIac, kWill, kSga}, TelnetStream::ComPort::kAsked},
      {"RefusesEcho", {kIac, kWill, kEcho, kIac, kDo, kEcho}, {kIac, kDont, kEcho, kIac, kWont, kEcho},
       TelnetStream::ComPort::kAsked},
      {"DropsAnAgreedOptionOnce",
       {kIac, kDo, kComPort, kIac, kDont, kComPort, kIac, kDont, kComPort},
       {kIac, kWont, kComPort}, TelnetStream::ComPort::kRefused},
      {"RepeatedRequestsGetOneAnswer", {kIac, kWill, kSga, kIac, kWill, kSga}, {kIac, kDo, kSga},
       TelnetStream::ComPort::kAsked},
      {"EachRefusalIsSaidOnce",
       {kIac, kDo, 99, kIac, kDo, 99, kIac, kWill, 98, kIac, kWill, 98, kIac, kDont, 99, kIac, kDo,
        99, kIac, kWont, 98, kIac, kWill, 98},
       {kIac, kWont, 99, kIac, kDont, 98}, TelnetStream::ComPort::kAsked},
      {"AgreedOptionTogglesAreEachAnswered",
       {kIac, kDo, kSga, kIac, kDont, kSga, kIac, kDo, kSga},
       {kIac, kWill, kSga, kIac, kWont, kSga, kIac, kWill, kSga}, TelnetStream::ComPort::kAsked},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TelnetStream stream = Started();
    const Received received = Feed(stream, {c.from_server});
    EXPECT_TRUE(received.data.empty());
    EXPECT_EQ(received.replies, c.replies);
    EXPECT_EQ(stream.com_port(), c.com_port);
  }
}

TEST(LinkTelnetStream, ComPortCommandsAreAnsweredByTheirCodePlus100) {
  TelnetStream stream = Started();
  Bytes out;
  // 0x2580 is 9600, sent with the high byte first.
  const Bytes baud{0, 0, 0x25, 0x80};
  stream.AppendComPortCommand(ComPortCommand::kSetBaudRate, baud, out);
  stream.AppendComPortCommand(ComPortCommand::kSetParity, Bytes{1}, out);
  EXPECT_EQ(out, (Bytes{kIac, kSb, kComPort, 1, 0, 0, 0x25, 0x80, kIac, kSe,  //
                        kIac, kSb, kComPort, 3, 1, kIac, kSe}));
  // 101 is 1 + 100, so it answers the baud rate only; parity, command 3, would need 103.
  Feed(stream, {{kIac, kSb, kComPort, 101, 0, 0, 0x25, 0x80, kIac, kSe}});
  EXPECT_TRUE(stream.Answered(ComPortCommand::kSetBaudRate));
  EXPECT_FALSE(stream.Answered(ComPortCommand::kSetParity));
  // Sending a command again waits for a fresh answer.
  stream.AppendComPortCommand(ComPortCommand::kSetBaudRate, baud, out);
  EXPECT_FALSE(stream.Answered(ComPortCommand::kSetBaudRate));
}

TEST(LinkTelnetStream, ValuesAndDataDouble255) {
  Bytes out;
  // Three of the five bytes are 255, so eight go out.
  TelnetStream::AppendData(Bytes{155, 255, 0, 255, 255}, out);
  EXPECT_EQ(out, (Bytes{155, 255, 255, 0, 255, 255, 255, 255}));
  TelnetStream stream = Started();
  Bytes command;
  // Only the 255 in the value is doubled; those that frame the command stay single, or the server
  // would not see its end.
  stream.AppendComPortCommand(ComPortCommand::kSetBaudRate, Bytes{0, 0x01, 0xFF, 0x00}, command);
  EXPECT_EQ(command, (Bytes{kIac, kSb, kComPort, 1, 0, 0x01, 0xFF, 0xFF, 0x00, kIac, kSe}));
}

TEST(LinkTelnetStream, LineStateNotificationsGatherErrors) {
  TelnetStream stream = Started();
  // Errors add up over both notifications, while the bits 0x01 and 0x40 that came with them are
  // left out of the result.
  Feed(stream, {{kIac, kSb, kComPort, 106, 0x01 | kLineStateParity, kIac, kSe},
                {kIac, kSb, kComPort, 106, kLineStateBreak | 0x40, kIac, kSe}});
  EXPECT_EQ(stream.line_errors(), kLineStateParity | kLineStateBreak);
}

}  // namespace
}  // namespace qrv500::link
