// The options of qrv500-sim.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "qrv500sim/chassis.h"
#include "qrv500sim/module.h"
#include "qrv500sim/options.h"
#include "qrv500sim/rack.h"

namespace qrv500::sim {

// --auto-zero: how the automatic zero of one channel of one strain gage module goes.
struct AutoZeroSetting {
  Place place;
  int channel;
  AutoZeroBehaviour behaviour;
};

struct ProgramSettings {
  Rack rack = ParseRack("");
  Options options;
  std::vector<AutoZeroSetting> auto_zero;  // each names a strain gage module of the rack
  bool log = false;
  std::string link_path;    // made a symbolic link to the served terminal
  std::string device_path;  // serve this serial device instead of a fresh pty
  int parent_pid = 0;       // exit when this process is gone; 0 = not watched
  bool watch_stdin = false; // exit at end of file on standard input
  bool help = false;
  bool version = false;
};

// args without the program name. Throws std::invalid_argument with a message for the user.
ProgramSettings ParseCommandLine(std::span<const std::string_view> args);

std::string HelpText();
std::string VersionText();

// The chassis that the settings describe.
Chassis MakeChassis(const ProgramSettings& settings);

}  // namespace qrv500::sim
