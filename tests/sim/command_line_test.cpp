/*
 * Checks the way from command-line words to settings, and from settings to a chassis that behaves
 * as asked. The parsing tests compare the fields of the returned settings or expect
 * std::invalid_argument; paths and process ids are only read back, so nothing is opened or
 * started. The last test goes one step further: it builds a chassis from parsed settings and sends
 * it frames directly, without a line or pacing between them.
 */
#include "qrv500sim/command_line.h"

#include <gtest/gtest.h>

#include <vector>

#include "sim_frames.h"

namespace qrv500::test {
namespace {

using namespace std::chrono_literals;

// Takes the arguments without the program name, as a vector so that a test can write them as a
// braced list.
sim::ProgramSettings Parse(std::vector<std::string_view> args) { return sim::ParseCommandLine(args); }

TEST(SimCommandLine, DefaultsToThePacedDefaultRackWithoutFaults) {
  const sim::ProgramSettings settings = Parse({});
  EXPECT_EQ(settings.options.baud, 9600u);
  EXPECT_EQ(settings.options.latency, 0ms);
  EXPECT_EQ(settings.rack.size(), 4u);
  EXPECT_FALSE(settings.log);
  // Zero means off for a fault that strikes at every Nth answer; the split counts parts, so its
  // neutral value is one.
  EXPECT_EQ(settings.options.faults.drop_every, 0u);
  EXPECT_EQ(settings.options.faults.split_parts, 1u);
}

TEST(SimCommandLine, TakesEveryOption) {
  // The first --auto-zero names 1:2 before --rack puts a 533 there, so the check against the rack
  // has to wait until all options are read. "1:2:3=4/5" means place 1:2, channel 3, result 4 after
  // 5 busy polls.
  const sim::ProgramSettings s =
      Parse({"--auto-zero", "1:2:3=4/5", "--rack", "1:2=533", "--baud", "0", "--latency", "15",
             "--log", "--link", "/tmp/x", "--device", "/dev/ttyS1", "--parent-pid", "42",
             "--watch-stdin", "--drop-every", "5", "--bad-crc-every", "4", "--noise", "3",
             "--split", "2", "--split-gap", "7", "--late-every", "6", "--late-ms", "900",
             "--error", "36:7", "--error", "65:33", "--auto-zero", "1:2:0=1", "--late-at", "3:4:5",
             "--late-at", "0:255:1"});
  ASSERT_EQ(s.rack.size(), 1u);
  EXPECT_EQ(s.rack[0].model->number, 533);
  // A repeated option adds an entry, kept in the order given; the same holds for --error and
  // --late-at.
  ASSERT_EQ(s.auto_zero.size(), 2u);
  EXPECT_EQ(s.auto_zero[0].place, (sim::Place{1, 2}));
  EXPECT_EQ(s.auto_zero[0].channel, 3);
  EXPECT_EQ(s.auto_zero[0].behaviour.result, 4);
  EXPECT_EQ(s.auto_zero[0].behaviour.busy_polls, 5u);
  EXPECT_EQ(s.auto_zero[1].channel, 0);
  EXPECT_EQ(s.auto_zero[1].behaviour.result, 1);
  // Without a "/N" part the channel has no busy polls.
  EXPECT_EQ(s.auto_zero[1].behaviour.busy_polls, 0u);
  EXPECT_EQ(s.device_path, "/dev/ttyS1");
  EXPECT_EQ(s.options.baud, 0u);
  EXPECT_EQ(s.options.latency, 15ms);
  EXPECT_TRUE(s.log);
  EXPECT_EQ(s.link_path, "/tmp/x");
  EXPECT_EQ(s.parent_pid, 42);
  EXPECT_TRUE(s.watch_stdin);
  const sim::Faults& f = s.options.faults;
  EXPECT_EQ(f.drop_every, 5u);
  EXPECT_EQ(f.bad_crc_every, 4u);
  EXPECT_EQ(f.noise_bytes, 3u);
  EXPECT_EQ(f.split_parts, 2u);
  EXPECT_EQ(f.split_gap, 7ms);
  EXPECT_EQ(f.late_every, 6u);
  EXPECT_EQ(f.late_delay, 900ms);
  ASSERT_EQ(f.errors.size(), 2u);
  EXPECT_EQ(f.errors[1].command, 65);
  EXPECT_EQ(f.errors[1].error, 33);
  ASSERT_EQ(f.late_requests.size(), 2u);
  EXPECT_EQ(f.late_requests[0].place, (sim::Place{3, 4}));
  EXPECT_EQ(f.late_requests[0].request_number, 5u);
  // 255 is the highest address accepted; the refusals below include 256.
  EXPECT_EQ(f.late_requests[1].place, (sim::Place{0, 255}));
  EXPECT_EQ(f.late_requests[1].request_number, 1u);
}

TEST(SimCommandLine, RefusesWhatItCannotUse) {
  // Several entries sit just past a limit: channel 4 where channels run from 0 to 3, result 256
  // where one byte holds it, and request 0 where counting starts at 1. With --rack "0:5=531" the
  // given rack replaces the default one, so 0:2 is empty.
  const std::vector<std::vector<std::string_view>> bad{
      {"--bogus"},        {"--baud"},          {"--baud", "-1"},     {"--baud", "fast"},
      {"--error", "36"},  {"--error", "300:1"}, {"--rack", "0:0=999"}, {"--noise", "256"},
      {"--device", "--log", "extra"},
      // The default rack has a 521 at 0:0 and a 531 at 0:2, nothing at 0:9.
      {"--auto-zero", "0:2:1"},  {"--auto-zero", "0:2=3"},   {"--auto-zero", "0:2:4=1"},
      {"--auto-zero", "0:2:1=256"}, {"--auto-zero", "0:2:1=3/x"}, {"--auto-zero", "0:2:1=/2"},
      {"--auto-zero", "0:0:1=3"}, {"--auto-zero", "0:9:1=3"},
      {"--rack", "0:5=531", "--auto-zero", "0:2:1=3"},
      {"--late-at", "0:1"}, {"--late-at", "0:1:0"}, {"--late-at", "256:1:1"}, {"--late-at", "0:1:x"}};
  for (const auto& args : bad) {
    std::string trace;
    for (std::string_view arg : args) trace += std::string(arg) + " ";
    SCOPED_TRACE(trace);
    EXPECT_THROW(Parse(args), std::invalid_argument);
  }
}

TEST(SimCommandLine, HelpNamesEveryOption) {
  const std::string help = sim::HelpText();
  // This list is kept by hand, so a new option is checked only once it is added here.
  for (const char* option : {"--rack", "--baud", "--latency", "--log", "--link", "--device",
                             "--parent-pid", "--watch-stdin", "--drop-every", "--bad-crc-every",
                             "--noise", "--split", "--split-gap", "--late-every", "--late-at", "--late-ms",
                             "--error", "--auto-zero", "--help", "--version"})
    EXPECT_NE(help.find(option), std::string::npos) << option;
}

// The chassis that the settings make answers the status polls of each named channel as
// set, and every other channel with the default: finished at the first poll, result 0.
TEST(SimCommandLine, AutoZeroSettingsReachTheirChannels) {
  sim::Chassis chassis = sim::MakeChassis(Parse(
      {"--rack", "0:1=531,0:2=533", "--auto-zero", "0:2:1=3/2", "--auto-zero", "0:2:3=4"}));
  // Starts an auto-zero with command 64, then polls it with command 65. Each poll answers two
  // bytes, busy and result. The type has to fit the module on the board: 24 for the 531, 26 for
  // the 533.
  const auto status_after_start = [&](int board, int type, std::uint8_t channel, int polls) {
    chassis.Answer(SimFrame(0, board, type, 64, {channel, 1}));
    std::vector<Bytes> answers;
    for (int i = 0; i < polls; ++i) answers.push_back(chassis.Answer(SimFrame(0, board, type, 65)).data);
    return answers;
  };
  // "3/2" gives two busy polls, {1, 0} twice, and the third poll reports the end with result 3.
  EXPECT_EQ(status_after_start(2, 26, 1, 3), (std::vector<Bytes>{{1, 0}, {1, 0}, {0, 3}}));
  EXPECT_EQ(status_after_start(2, 26, 3, 1), (std::vector<Bytes>{{0, 4}}));
  EXPECT_EQ(status_after_start(2, 26, 0, 1), (std::vector<Bytes>{{0, 0}}));
  // Channel 1 again but on the other board, so a setting that was kept by channel number alone
  // would show here.
  EXPECT_EQ(status_after_start(1, 24, 1, 1), (std::vector<Bytes>{{0, 0}}));
}

}  // namespace
}  // namespace qrv500::test
