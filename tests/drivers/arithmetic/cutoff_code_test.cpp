/*
 * Pins down the arithmetic between a cut-off in Hz and the words exchanged with the strain gage
 * module. A cut-off becomes the integer part of Hz x 16 / scale, whose low 12 bits go bit-reversed
 * into a write word. Reading back loses the two lowest bits, so reports move in steps of four
 * codes. Known words are checked in each direction first, then the round trip, and last the test
 * for whether a cut-off fits without wrapping.
 */
#include "module_arithmetic/cutoff_code.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "named_case.h"

namespace qrv500::strain {
namespace {

using test::operator<<;

// One code is a sixteenth of the scale: 0.3125 Hz here and about 11.57 Hz for 185.17.
constexpr double k531Scale = 5.0;
constexpr double k533Scale = 185.17;

TEST(StrainGageCutoff, ScalesByModuleType) {
  EXPECT_EQ(FcScaleOf(24), k531Scale);
  EXPECT_EQ(FcScaleOf(25), k531Scale);
  EXPECT_EQ(FcScaleOf(26), k533Scale);
  EXPECT_EQ(FcScaleOf(27), k533Scale);
  for (int other : {0, 4, 12, 23, 28, -24}) EXPECT_EQ(FcScaleOf(other), std::nullopt) << other;
}

struct CodeCase {
  const char* name;
  double cutoff_hz;
  double scale;
  std::uint32_t code;
};

class StrainGageCutoffCode : public ::testing::TestWithParam<CodeCase> {};

// Values past the top wrap instead of stopping at 4095: 1280.3125 Hz is step 4097 and comes out as
// 1. Negative, NaN and infinite input gives 0, the same as a true zero, so a caller that must tell
// them apart has to ask HasCutoffCode.
TEST_P(StrainGageCutoffCode, TruncatesToTwelveBits) {
  EXPECT_EQ(CutoffCode(GetParam().cutoff_hz, GetParam().scale), GetParam().code);
}

constexpr double kInf = std::numeric_limits<double>::infinity();

// The cases just under a step guard the rounding: one double below step 4096 on the 533 scale is
// still 4095, and a thousandth of a step below 87 has to give 86. In the far case 0.3125 is 5 /
// 16, so the step count is 4096 x 10^9 + 7 and its low 12 bits are 7.
INSTANTIATE_TEST_SUITE_P(
    Cases, StrainGageCutoffCode,
    ::testing::Values(CodeCase{"On531At1000Hz", 1000.0, k531Scale, 3200},
                      CodeCase{"On531At5Hz", 5.0, k531Scale, 16},
                      CodeCase{"On531At1275Hz", 1275.0, k531Scale, 4080},
                      CodeCase{"On531At1279_6875HzIsTheTopCode", 1279.6875, k531Scale, 4095},
                      CodeCase{"On531At1280HzWrapsToZero", 1280.0, k531Scale, 0},
                      CodeCase{"On531At1280_3125HzWrapsToOne", 1280.3125, k531Scale, 1},
                      CodeCase{"On531JustBelowAStepTruncates", 0.3124, k531Scale, 0},
                      CodeCase{"On531JustBelowTheTopIsTheTopCode", 1279.9999999, k531Scale, 4095},
                      CodeCase{"On531JustBelowCode7IsCode6", 2.187499999, k531Scale, 6},
                      CodeCase{"On533JustBelowTheTopIsTheTopCode",
                               std::nextafter(4096 * k533Scale * 0.0625, 0.0), k533Scale, 4095},
                      CodeCase{"On533AtTheTopPlusOneWrapsToZero", 4096 * k533Scale * 0.0625,
                               k533Scale, 0},
                      CodeCase{"On533AThousandthOfAStepBelowTruncates",
                               (87 - 1e-3) * k533Scale / 16, k533Scale, 86},
                      CodeCase{"On533At1000Hz", 1000.0, k533Scale, 86},
                      CodeCase{"On533At185Hz", 185.0, k533Scale, 15},
                      CodeCase{"FarAboveTheRangeKeepsTheLowBits", (4096.0 * 1e9 + 7) * 0.3125,
                               k531Scale, 7},
                      CodeCase{"HugeIsAMultipleOf4096", 1e300, k531Scale, 0},
                      CodeCase{"NegativeIsZero", -1000.0, k531Scale, 0},
                      CodeCase{"NegativeZeroIsZero", -0.0, k531Scale, 0},
                      CodeCase{"NotANumberIsZero", std::nan(""), k531Scale, 0},
                      CodeCase{"InfinityIsZero", kInf, k531Scale, 0},
                      CodeCase{"MinusInfinityIsZero", -kInf, k533Scale, 0}),
    test::CaseName());

// Channels 0 to 3 select bits 31 down to 28, and code bit j lands on bit 23 - j. Code 3200 has
// bits 7, 10 and 11 set, which go to bits 16, 13 and 12: 0x00013000, plus 0x80000000 for channel
// 0.
TEST(StrainGageCutoff, WriteWordCarriesTheCodeReversedAndOneSelectBit) {
  EXPECT_EQ(FcWriteWord(0, 3200), 0x80013000u);
  EXPECT_EQ(FcWriteWord(0, 16), 0x80080000u);
  EXPECT_EQ(FcWriteWord(0, 4080), 0x800FF000u);
  EXPECT_EQ(FcWriteWord(0, 0), 0x80000000u);
  EXPECT_EQ(FcWriteWord(1, 1), 0x40800000u);
  EXPECT_EQ(FcWriteWord(2, 86), 0x206A0000u);
  EXPECT_EQ(FcWriteWord(3, 4095), 0x10FFF000u);
}

// The module's read word: bit j of the code read back is bit 15 - j, for j = 2 to 13.
std::uint16_t ModuleReadWord(std::uint32_t code) {
  std::uint16_t word = 0;
  // Starting at 2 is what loses the two lowest code bits. Code 3200 has bits 7, 10 and 11, which
  // land on bits 8, 5 and 4: 0x0130.
  for (int j = 2; j <= 13; ++j)
    if ((code >> j) & 1u) word = static_cast<std::uint16_t>(word | (1u << (15 - j)));
  return word;
}

// 0x3FFC sets all twelve bits that count and decodes to 16380, more than a 12-bit code can hold,
// because the read word also covers code bits 12 and 13.
TEST(StrainGageCutoff, ReadWordMirrorsBitsTwoToThirteen) {
  EXPECT_EQ(CutoffOfReadWord(0x0130, k531Scale), 1000.0);
  for (std::uint16_t ignored : {0x0001, 0x0002, 0x4000, 0x8000, 0xC003})
    EXPECT_EQ(CutoffOfReadWord(ignored, k531Scale), 0.0) << std::hex << ignored;
  EXPECT_EQ(CutoffOfReadWord(0x3FFC, k531Scale), 16380 * k531Scale * 0.0625);
}

TEST(StrainGageCutoff, EveryCodeReadBackProgramsTheSameCode) {
  for (double scale : {k531Scale, k533Scale}) {
    for (std::uint32_t code = 0; code < kCutoffCodeSteps; code += 4) {
      SCOPED_TRACE("scale " + std::to_string(scale) + ", code " + std::to_string(code));
      const double cutoff = CutoffOfReadWord(ModuleReadWord(code), scale);
      EXPECT_DOUBLE_EQ(cutoff, code * scale / 16.0);
      // The line above allows a few units in the last place, this one nothing: a cut-off that
      // comes back a rounding error low must not truncate to the code before.
      EXPECT_EQ(CutoffCode(cutoff, scale), code);
    }
  }
}

// What the documents and tools predict must be what the driver decodes from the module.
TEST(StrainGageCutoff, ReportedCutoffIsWhatTheReadWordGives) {
  for (double scale : {k531Scale, k533Scale}) {
    // On scale 5, 0.9 Hz is code 2, whose only set bit is missing from the read word, so the
    // report is 0.
    for (double hz : {0.0, 0.9, 1.25, 1000.0, 1000.3125, 1001.0, 1279.6875, 185.17, 47220.0}) {
      SCOPED_TRACE("scale " + std::to_string(scale) + ", " + std::to_string(hz) + " Hz");
      EXPECT_EQ(ReportedCutoff(hz, scale),
                CutoffOfReadWord(ModuleReadWord(CutoffCode(hz, scale)), scale));
    }
  }
  EXPECT_EQ(ReportedCutoff(1000.9375, k531Scale), 1000.0);  // code 3203 reports 3200
}

struct CodeFitCase {
  const char* name;
  double cutoff_hz;
  double scale;
  bool fits;
};

class StrainGageCutoffFits : public ::testing::TestWithParam<CodeFitCase> {};

// What fits is sent as the code it means; the documents keep only such values.
TEST_P(StrainGageCutoffFits, OnlyBelowCode4096) {
  const CodeFitCase& test = GetParam();
  EXPECT_EQ(HasCutoffCode(test.cutoff_hz, test.scale), test.fits);
  if (test.fits) {
    // CutoffSteps is dereferenced only for values that fit; being equal to the code shows that no
    // high bits were cut off.
    EXPECT_EQ(CutoffCode(test.cutoff_hz, test.scale), *CutoffSteps(test.cutoff_hz, test.scale));
  }
}

INSTANTIATE_TEST_SUITE_P(
    , StrainGageCutoffFits,
    ::testing::Values(CodeFitCase{"Zero", 0.0, k531Scale, true},
                      CodeFitCase{"TopCode", 1279.6875, k531Scale, true},
                      CodeFitCase{"Code4096", 1280.0, k531Scale, false},
                      CodeFitCase{"Top533", 47390.0, k533Scale, true},
                      CodeFitCase{"Above533", 47410.0, k533Scale, false},
                      CodeFitCase{"Negative", -0.1, k531Scale, false},
                      CodeFitCase{"NotANumber", std::nan(""), k531Scale, false},
                      CodeFitCase{"Infinite", kInf, k533Scale, false},
                      CodeFitCase{"NegativeZero", -0.0, k531Scale, true},
                      CodeFitCase{"JustBelow1280", 1279.9999999, k531Scale, true},
                      CodeFitCase{"JustBelowTheReadBackOf4096On533",
                                  std::nextafter(4096 * k533Scale * 0.0625, 0.0), k533Scale, true},
                      CodeFitCase{"AtTheReadBackOf4096On533", 4096 * k533Scale * 0.0625, k533Scale,
                                  false},
                      CodeFitCase{"Huge", 1e300, k533Scale, false}),
    test::CaseName());

}  // namespace
}  // namespace qrv500::strain
