// The 53x Fc register: written one channel at a time (reversed code, select bit), read
// as four 16-bit words that report each code to 4 steps.
#include <gtest/gtest.h>

#include "qrv500sim/module.h"
#include "test_frames.h"

namespace qrv500::test {
namespace {

struct CutOffCase {
  const char* name;
  int model;
  std::uint32_t written;  // the 32-bit word that the driver sends
  int channel;
  std::uint16_t code;       // the code the module keeps
  std::uint16_t read_word;  // the channel's word in the read answer
};

constexpr CutOffCase kCutOffCases[] = {
    {"Code3200On531Channel0", 531, 0x80013000, 0, 3200, 0x0130},
    {"Code16On531", 531, 0x80080000, 0, 16, 0x0800},
    {"Code4080On531", 531, 0x800FF000, 0, 4080, 0x0FF0},
    {"Code4095LosesItsLowBits", 531, 0x80FFF000, 0, 4095, 0x3FF0},
    {"Code86On533Channel2", 533, 0x206A0000, 2, 86, 0x2A00},
    {"Code3IsBelowTheReportedSteps", 532, 0x10C00000, 3, 3, 0x0000},
    {"OnlyTheSelectBit", 534, 0x40000000, 1, 0, 0x0000},
};

Bytes ReadAnswer(std::uint16_t word, int channel) {
  Bytes data(8, 0);
  data[2 * channel] = static_cast<std::uint8_t>(word & 0xFF);
  data[2 * channel + 1] = static_cast<std::uint8_t>(word >> 8);
  return data;
}

TEST(SimCutOffRegister, KeepsTheWrittenCodeAndReportsItsWord) {
  for (const CutOffCase& c : kCutOffCases) {
    SCOPED_TRACE(c.name);
    sim::Module module(*sim::FindModel(c.model));
    module.SetCutOffCode(c.channel, 0xABC);  // overwritten by the write
    EXPECT_EQ(module.Handle(32, LittleEndian32(c.written)).command, 160);
    EXPECT_EQ(module.CutOffCode(c.channel), c.code);
    const sim::Reply read = module.Handle(48, {});
    EXPECT_EQ(read.command, 176);
    EXPECT_EQ(read.data, ReadAnswer(c.read_word, c.channel));
  }
}

TEST(SimCutOffRegister, EachChannelKeepsItsOwnCode) {
  sim::Module module(*sim::FindModel(531));
  module.Handle(32, LittleEndian32(0x80013000));  // channel 0: 3200
  module.Handle(32, LittleEndian32(0x10080000));  // channel 3: 16
  module.Handle(32, LittleEndian32(0x00FFF000));  // no select bit: nothing changes
  EXPECT_EQ(module.Handle(48, {}).data, (Bytes{0x30, 0x01, 0, 0, 0, 0, 0x00, 0x08}));
  EXPECT_EQ(module.CutOffCode(1), 0);
}

TEST(SimCutOffRegister, EverySelectedChannelTakesTheCode) {
  sim::Module module(*sim::FindModel(531));
  module.Handle(32, LittleEndian32(0xA0013000));  // channels 0 and 2
  EXPECT_EQ(module.CutOffCode(0), 3200);
  EXPECT_EQ(module.CutOffCode(1), 0);
  EXPECT_EQ(module.CutOffCode(2), 3200);
}

TEST(SimCutOffRegister, PresetCodesAreCutToTwelveBits) {
  sim::Module module(*sim::FindModel(533));
  module.SetCutOffCode(1, 0x1C80);
  EXPECT_EQ(module.CutOffCode(1), 0x0C80);
  EXPECT_THROW(module.SetCutOffCode(4, 1), std::out_of_range);
}

}  // namespace
}  // namespace qrv500::test
