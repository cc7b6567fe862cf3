// A filter module played by a scripted peer: request frames for one module address,
// and the library's register copies brought to known values by reading them.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>

#include "link_fixture.h"
#include "qrv52xw.h"
#include "test_frames.h"

namespace qrv500::test {

inline constexpr int kChassis = 1;
inline constexpr int kBoard = 4;
inline constexpr int kType = 12;

// Reads pass no data, so the default gives the bare request frame; writes pass the register bytes.
inline Bytes Request(int command, const Bytes& data = {}) {
  return Frame(kChassis, kBoard, kType, command, data);
}

// Six bytes, prescaler first, both parts little endian: 0xBEEF and 0x12345678 give EF BE 78 56 34
// 12.
inline Bytes ClockSelectBytes(std::uint16_t prescaler, std::uint32_t select) {
  Bytes bytes = LittleEndian16(prescaler);
  const Bytes select_bytes = LittleEndian32(select);
  bytes.insert(bytes.end(), select_bytes.begin(), select_bytes.end());
  return bytes;
}

// The out arguments of Get52xChannel.
struct ChannelReading {
  int gain;
  int filter_type;
  int clock_source;
  double cutoff_hz;
  // The cutoff is compared as an exact double, so an expected reading must be computed to the same
  // value, not merely close to it.
  bool operator==(const ChannelReading&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const ChannelReading& r) {
  return os << "{gain " << r.gain << ", type " << r.filter_type << ", source "
            << r.clock_source << ", " << r.cutoff_hz << " Hz}";
}

inline int GetChannel(int channel, ChannelReading& reading) {
  return Get52xChannel(kChassis, kBoard, kType, channel, &reading.gain, &reading.filter_type,
                       &reading.clock_source, &reading.cutoff_hz);
}

class FilterPeerTest : public LinkFixture {
 protected:
  // The three reads of Get52xChannel, answered normally.
  void ExpectChannelRead(int group, std::uint32_t group_value, std::uint16_t prescaler,
                         std::uint32_t select, int generator, std::uint32_t word) {
    // These go out in this order: group word (48 for channels 0 to 3, 49 for 4 to 7), clock
    // selection (60), then the word of one clock generator (50 plus its number).
    peer().ExpectAnswer(Request(48 + group), LittleEndian32(group_value));
    peer().ExpectAnswer(Request(60), ClockSelectBytes(prescaler, select));
    peer().ExpectAnswer(Request(50 + generator), LittleEndian32(word));
  }

  // The answer is queued before the call because the call waits for it. A failed ASSERT here
  // leaves only this helper, and the calling test runs on.
  void SeedGroup(int group, std::uint32_t value) {
    peer().ExpectAnswer(Request(48 + group), LittleEndian32(value));
    // The group is chosen through its first channel: group 1 asks with channel 4 and must produce
    // command 49.
    ASSERT_EQ(Get52xGainFilterTypeReference(kChassis, kBoard, kType, 4 * group), 0);
  }
  void SeedClockSelect(std::uint16_t prescaler, std::uint32_t select) {
    peer().ExpectAnswer(Request(60), ClockSelectBytes(prescaler, select));
    // Channel 8 lies past the last channel, 7, so nothing is decoded for it and source is only
    // there to satisfy the signature.
    int source = 0;
    ASSERT_EQ(Get52xClockSource(kChassis, kBoard, kType, 8, &source), 0);  // refreshes only
  }
  void SeedOutput(std::uint16_t value) {
    peer().ExpectAnswer(Request(58), LittleEndian16(value));
    int mode = 0, channel = 0;
    ASSERT_EQ(Get52xOutputMUX(kChassis, kBoard, kType, &mode, &channel), 0);
  }
  void SeedCoupling(std::uint32_t value) {
    peer().ExpectAnswer(Request(59), LittleEndian32(value));
    int coupling = 0;
    ASSERT_EQ(Get52xCoupling(kChassis, kBoard, kType, &coupling), 0);
  }
};

}  // namespace qrv500::test
