/*
 * Checks the register store of single modules by calling Handle directly, without frames or
 * timing. Tables of rows say what to write, with which command, and what the matching read
 * returns; the parameterised tests run each listed model through its table, from power-on through
 * writing to overwriting. A second table holds requests that must be refused, and there the module
 * is compared with a fresh one to show that nothing changed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qrv500sim/error_numbers.h"
#include "qrv500sim/module.h"
#include "test_frames.h"

namespace qrv500::test {
namespace {

using sim::Module;

// One register of the module: written with `write`, read with `read`.
struct RegisterRow {
  std::uint8_t write;
  Bytes written;
  std::uint8_t read;
  Bytes read_back;
  // Needed where the power-on answer has another length than the answer after the write, as with
  // the channel sequence.
  int power_on_length = -1;  // -1: as long as read_back
};

std::vector<RegisterRow> FilterRows() {
  std::vector<RegisterRow> rows{
      {32, LittleEndian32(0x1F6A2001), 48, LittleEndian32(0x1F6A2001)},
      {33, LittleEndian32(0x0C804A10), 49, LittleEndian32(0x0C804A10)},
      {42, LittleEndian16(0x1EC3), 58, LittleEndian16(0x1EC3)},
      {43, LittleEndian32(0x00020000), 59, LittleEndian32(0x00020000)},
      {44, {0x56, 0xA4, 0x21, 0x43, 0x15, 0x00}, 60, {0x56, 0xA4, 0x21, 0x43, 0x15, 0x00}},
      {45, {0x2C, 0x01, 0x00, 0x00}, 61, {0x2C}},  // written as 4 bytes, read as 1
  };
  // Eight registers, each read with its write command plus 16. The value grows with g so that
  // mixed-up registers show: g = 0 is 34/50 with 0x017A0634, g = 7 is 41/57 with 0x017A063B.
  for (std::uint8_t g = 0; g < 8; ++g)
    rows.push_back({static_cast<std::uint8_t>(34 + g), LittleEndian32(0x017A0634 + g),
                    static_cast<std::uint8_t>(50 + g), LittleEndian32(0x017A0634 + g)});
  return rows;
}

// Command 32 is left out on purpose: on these models its read, 48, reports the codes in another
// form than they were written, so it does not fit a row.
std::vector<RegisterRow> StrainGageRows() {
  return {
      {33, {0x00, 0x00, 0x10, 0x00}, 49, {0x00, 0x00, 0x10, 0x00}},
      {34, LittleEndian32(0x02100024), 50, LittleEndian32(0x02100024)},
      {35, LittleEndian32(0x04800000), 51, LittleEndian32(0x04800000)},
      {36, LittleEndian32(0x00020400), 52, LittleEndian32(0x00020400)},
      {37, LittleEndian32(0x04280000), 53, LittleEndian32(0x04280000)},
      {42, LittleEndian16(0x1234), 58, LittleEndian16(0x1234)},
  };
}

std::vector<RegisterRow> MultiplexerRows() {
  return {
      {28, {0x01}, 44, {0x01}},
      {29, {3, 0, 7, 1}, 45, {3, 0, 7, 1}, 0},  // no sequence at power-on
      {31, {0x05}, 47, {0x05}},
  };
}

struct ModelCase {
  int model;
  std::vector<RegisterRow> rows;
};

// GoogleTest finds this by its name and prints the model number for a failing case instead of the
// raw bytes of the struct.
void PrintTo(const ModelCase& c, std::ostream* os) { *os << c.model; }

// The result becomes part of the test name, which has to be unique within the suite, so a model
// can be listed only once.
std::string CaseName(const testing::TestParamInfo<ModelCase>& info) {
  return "QRV" + std::to_string(info.param.model);
}

class SimModuleRegisters : public testing::TestWithParam<ModelCase> {
 protected:
  // GoogleTest builds a new fixture for each test, so each one starts with a module at power-on.
  // The model has to be known, since the pointer is dereferenced unchecked.
  Module module_{*sim::FindModel(GetParam().model)};

  sim::Reply Ask(std::uint8_t command, const Bytes& data = {}) { return module_.Handle(command, data); }
};

TEST_P(SimModuleRegisters, StartFromZero) {
  for (const RegisterRow& row : GetParam().rows) {
    SCOPED_TRACE(row.read);
    const sim::Reply reply = Ask(row.read);
    EXPECT_EQ(reply.command, row.read + 128);
    const int length = row.power_on_length < 0 ? static_cast<int>(row.read_back.size()) : row.power_on_length;
    EXPECT_EQ(reply.data, Bytes(static_cast<std::size_t>(length), 0));
  }
}

// All registers written first, then all read: a register that shares storage with
// another, or keeps the wrong bytes, shows.
TEST_P(SimModuleRegisters, ReadBackWhatWasWritten) {
  for (const RegisterRow& row : GetParam().rows) {
    SCOPED_TRACE(row.write);
    const sim::Reply reply = Ask(row.write, row.written);
    EXPECT_EQ(reply.command, row.write + 128);
    EXPECT_TRUE(reply.data.empty());
  }
  for (const RegisterRow& row : GetParam().rows) {
    SCOPED_TRACE(row.read);
    EXPECT_EQ(Ask(row.read).data, row.read_back);
    // RegisterBytes goes by the write command and gives all bytes kept, also where the read
    // returns fewer: command 45 keeps four, its read 61 returns one.
    EXPECT_EQ(module_.RegisterBytes(row.write), row.written);
  }
}

TEST_P(SimModuleRegisters, ALaterWriteReplacesTheRegister) {
  const RegisterRow& row = GetParam().rows.front();
  Ask(row.write, row.written);
  Bytes second = row.written;
  // The complement differs from the first value in each bit, so a byte left over from the first
  // write shows.
  for (std::uint8_t& b : second) b = static_cast<std::uint8_t>(~b);
  Ask(row.write, second);
  EXPECT_EQ(module_.RegisterBytes(row.write), second);
}

INSTANTIATE_TEST_SUITE_P(Models, SimModuleRegisters,
                         testing::Values(ModelCase{521, FilterRows()}, ModelCase{524, FilterRows()},
                                         ModelCase{529, FilterRows()},
                                         ModelCase{531, StrainGageRows()},
                                         ModelCase{534, StrainGageRows()},
                                         ModelCase{540, MultiplexerRows()}),
                         CaseName);

TEST(SimModuleRegisters, ChannelSequenceTakesAnyLengthAndReadsBackItsOwn) {
  Module mux(*sim::FindModel(540));
  mux.Handle(29, Bytes{1, 2, 3, 4, 5});
  // The empty write has to clear the five entries; a store that only overwrote the front would
  // still return them.
  EXPECT_EQ(mux.Handle(29, Bytes{}).command, 29 + 128);
  EXPECT_EQ(mux.Handle(45, {}).data, Bytes{});
  const Bytes long_sequence(127, 6);
  mux.Handle(29, long_sequence);
  EXPECT_EQ(mux.Handle(45, {}).data, long_sequence);
}

TEST(SimModuleRegisters, SetRegisterPresetsWhatAReadReturns) {
  Module module(*sim::FindModel(531));
  module.SetRegister(42, 0x1800);
  EXPECT_EQ(module.Handle(58, {}).data, LittleEndian16(0x1800));
  EXPECT_EQ(module.Register(42), 0x1800u);
  // The 531 has no command 44, so asking for that register throws instead of giving zero.
  EXPECT_THROW(module.Register(44), std::out_of_range);
}

// A command that the module does not have, and data lengths that a command does not take.
struct RefusalCase {
  const char* name;
  int model;
  std::uint8_t command;
  // Number of data bytes sent with the command, each 0xFF.
  std::size_t length;
  sim::ErrorNumber error;
};

// The first five have a command unknown to the model, the others a known command with a wrong
// length. Some of the unknown ones are good elsewhere: command 44 with 6 bytes is a valid write on
// the filter models, so on the 531 the command alone is at fault.
constexpr RefusalCase kRefusals[] = {
    {"FilterHasNoAutoZero", 521, 64, 2, sim::ErrorNumber::kInvalidCommand},
    {"FilterHasNoCommand46", 524, 46, 4, sim::ErrorNumber::kInvalidCommand},
    {"StrainGageHasNoClockSelect", 531, 44, 6, sim::ErrorNumber::kInvalidCommand},
    {"StrainGageHasNoCommand38", 533, 38, 4, sim::ErrorNumber::kInvalidCommand},
    {"MultiplexerHasNoCommand30", 540, 30, 1, sim::ErrorNumber::kInvalidCommand},
    {"ShortGroupWrite", 521, 32, 3, sim::ErrorNumber::kInvalidDataLength},
    {"LongGroupWrite", 521, 32, 5, sim::ErrorNumber::kInvalidDataLength},
    {"ShortClockSelectWrite", 521, 44, 4, sim::ErrorNumber::kInvalidDataLength},
    {"OutputWriteAsFourBytes", 531, 42, 4, sim::ErrorNumber::kInvalidDataLength},
    {"ReadWithData", 531, 52, 1, sim::ErrorNumber::kInvalidDataLength},
    {"AutoZeroStartWithOneByte", 532, 64, 1, sim::ErrorNumber::kInvalidDataLength},
    {"AutoZeroStatusWithData", 531, 65, 2, sim::ErrorNumber::kInvalidDataLength},
    {"DiagnosticModeWithoutData", 540, 31, 0, sim::ErrorNumber::kInvalidDataLength},
    {"FrameOfAnyLength", 521, 43, 255, sim::ErrorNumber::kInvalidDataLength},
};

TEST(SimModuleRefusals, AnswerWithTheErrorNumberAndChangeNothing) {
  for (const RefusalCase& refusal : kRefusals) {
    SCOPED_TRACE(refusal.name);
    Module module(*sim::FindModel(refusal.model));
    // The registers start at zero, so data of 0xFF that was stored in spite of the refusal would
    // show in the reads below.
    const sim::Reply reply = module.Handle(refusal.command, Bytes(refusal.length, 0xFF));
    EXPECT_EQ(reply.command, 150);
    EXPECT_EQ(reply.data, Bytes{static_cast<std::uint8_t>(refusal.error)});
    Module fresh(*sim::FindModel(refusal.model));
    // The range covers the read commands of all three module families. Both modules get the same
    // calls, so a number that is no read for this model still leaves them comparable.
    for (std::uint8_t read = 44; read <= 61; ++read)
      EXPECT_EQ(module.Handle(read, {}).data, fresh.Handle(read, {}).data) << int{read};
  }
}

}  // namespace
}  // namespace qrv500::test
