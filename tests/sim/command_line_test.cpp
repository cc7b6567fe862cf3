#include "qrv500sim/command_line.h"

#include <gtest/gtest.h>

#include <vector>

namespace qrv500::test {
namespace {

using namespace std::chrono_literals;

sim::ProgramSettings Parse(std::vector<std::string_view> args) { return sim::ParseCommandLine(args); }

TEST(SimCommandLine, DefaultsToThePacedDefaultRackWithoutFaults) {
  const sim::ProgramSettings settings = Parse({});
  EXPECT_EQ(settings.options.baud, 9600u);
  EXPECT_EQ(settings.options.latency, 0ms);
  EXPECT_EQ(settings.rack.size(), 4u);
  EXPECT_FALSE(settings.log);
  EXPECT_EQ(settings.options.faults.drop_every, 0u);
  EXPECT_EQ(settings.options.faults.split_parts, 1u);
}

TEST(SimCommandLine, TakesEveryOption) {
  const sim::ProgramSettings s =
      Parse({"--rack", "1:2=533", "--baud", "0", "--latency", "15", "--log", "--link", "/tmp/x",
             "--parent-pid", "42", "--watch-stdin", "--drop-every", "5", "--bad-crc-every", "4",
             "--noise", "3", "--split", "2", "--split-gap", "7", "--late-every", "6", "--late-ms",
             "900", "--error", "36:7", "--error", "65:33"});
  ASSERT_EQ(s.rack.size(), 1u);
  EXPECT_EQ(s.rack[0].model->number, 533);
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
}

TEST(SimCommandLine, RefusesWhatItCannotUse) {
  const std::vector<std::vector<std::string_view>> bad{
      {"--bogus"},        {"--baud"},          {"--baud", "-1"},     {"--baud", "fast"},
      {"--error", "36"},  {"--error", "300:1"}, {"--rack", "0:0=999"}, {"--noise", "256"},
      {"--device", "--log", "extra"}};
  for (const auto& args : bad) {
    SCOPED_TRACE(std::string(args[0]) + (args.size() > 1 ? " " + std::string(args[1]) : ""));
    EXPECT_THROW(Parse(args), std::invalid_argument);
  }
}

TEST(SimCommandLine, HelpNamesEveryOption) {
  const std::string help = sim::HelpText();
  for (const char* option : {"--rack", "--baud", "--latency", "--log", "--link", "--device",
                             "--parent-pid", "--watch-stdin", "--drop-every", "--bad-crc-every",
                             "--noise", "--split", "--split-gap", "--late-every", "--late-ms",
                             "--error", "--help"})
    EXPECT_NE(help.find(option), std::string::npos) << option;
}

}  // namespace
}  // namespace qrv500::test
