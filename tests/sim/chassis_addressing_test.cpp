// Which module answers a frame, and the error answers of places that cannot.
#include <gtest/gtest.h>

#include "qrv500sim/chassis.h"
#include "sim_frames.h"

namespace qrv500::test {
namespace {

struct AddressCase {
  const char* name;
  sim::Frame request;
  sim::Frame answer;
};

// An error answer is command 150 with one byte of data: 33 where no module sits, 34 where the
// module is of another type than the frame names.
sim::Frame Error(const sim::Frame& request, std::uint8_t error) { return Reply(request, 150, {error}); }

// Frames give chassis, board, type and command, and a good answer's command is the request's plus
// 128: 52 gives 180. Type 4 reaches the multiplexer only at board 0. There it answers beside the
// 521 (31 gives 159), and even for chassis 7, which holds no module (28 gives 156); at board 1 it
// gets error 34.
std::vector<AddressCase> AddressCases() {
  const sim::Frame empty_place = SimFrame(0, 9, 12, 48);
  const sim::Frame other_chassis = SimFrame(3, 0, 12, 48);
  const sim::Frame wrong_type = SimFrame(0, 2, 26, 52);
  const sim::Frame filter_as_strain_gage = SimFrame(0, 0, 24, 48);
  const sim::Frame mux_type_elsewhere = SimFrame(0, 1, 4, 31, {1});
  const sim::Frame diagnostics = SimFrame(0, 0, 4, 31, {5});
  const sim::Frame mux_other_chassis = SimFrame(7, 0, 4, 28, {1});
  const sim::Frame good = SimFrame(0, 2, 24, 52);
  return {
      {"NoModuleAtThatBoard", empty_place, Error(empty_place, 33)},
      {"NoModuleInThatChassis", other_chassis, Error(other_chassis, 33)},
      {"ModuleOfAnotherStrainGageType", wrong_type, Error(wrong_type, 34)},
      {"ModuleOfAnotherFamily", filter_as_strain_gage, Error(filter_as_strain_gage, 34)},
      {"MultiplexerTypeOffBoardZero", mux_type_elsewhere, Error(mux_type_elsewhere, 34)},
      {"DiagnosticsAtBoardZeroBesideA521", diagnostics, Reply(diagnostics, 159)},
      {"MultiplexerOfAnyChassisAddress", mux_other_chassis, Reply(mux_other_chassis, 156)},
      {"ModuleOfTheNamedType", good, Reply(good, 180, {0, 0, 0, 0})},
  };
}

TEST(SimChassisAddressing, AnswersCarryTheRequestsPlaceAndTheRightCommand) {
  for (const AddressCase& c : AddressCases()) {
    SCOPED_TRACE(c.name);
    sim::Chassis chassis;  // the default rack: 0:0=521, 0:1=524, 0:2=531, 0:3=533
    EXPECT_EQ(chassis.Answer(c.request), c.answer);
  }
}

TEST(SimChassisAddressing, ARequestReachesOnlyTheModuleItNames) {
  // Both modules have board number 1 and differ only in their chassis, so a lookup by board alone
  // would write to the wrong one.
  sim::Chassis chassis(sim::ParseRack("0:1=531,1:1=531"));
  chassis.Answer(SimFrame(1, 1, 24, 36, LittleEndian32(0x00020400)));
  EXPECT_EQ(chassis.ModuleAt(1, 1)->Register(36), 0x00020400u);
  EXPECT_EQ(chassis.ModuleAt(0, 1)->Register(36), 0u);
  // An empty place gives a null pointer, to be checked before use when the rack is not known.
  EXPECT_EQ(chassis.ModuleAt(0, 2), nullptr);
}

TEST(SimChassisAddressing, EachChassisAddressHasItsOwnMultiplexer) {
  sim::Chassis chassis;
  // Chassis 2 has no modules in the default rack but keeps multiplexer registers of its own.
  chassis.Answer(SimFrame(0, 0, 4, 31, {8}));
  chassis.Answer(SimFrame(2, 0, 4, 31, {3}));
  chassis.Answer(SimFrame(0, 0, 4, 29, {2, 0, 1}));
  EXPECT_EQ(chassis.Multiplexer(0).Register(31), 8u);
  EXPECT_EQ(chassis.Multiplexer(2).Register(31), 3u);
  EXPECT_EQ(chassis.Multiplexer(0).RegisterBytes(29), (Bytes{2, 0, 1}));
  // Register 29 was written for chassis 0 only; one never written reads as no bytes.
  EXPECT_TRUE(chassis.Multiplexer(2).RegisterBytes(29).empty());
}

}  // namespace
}  // namespace qrv500::test
