// A simulated chassis on a fresh pty, for end-to-end tests of the link, the drivers,
// the documents and the tools. The simulator shares no code with the drivers, so a
// fault on either side shows.
//
//   qrv500::test::SimulatedChassis chassis("0:1=531");   // QRV500_COM1 now names its pty
//   InitializeQRV500Communication(0);
//   ... driver calls ...
//   chassis.With([](qrv500::sim::Chassis& c) { ... inspect or configure ... });
//
// Inside With (the server is held off the chassis meanwhile):
// - Module registers, as the PC last wrote them: c.ModuleAt(address, board) gives the
//   module (nullptr for an empty place); module->Register(write_command) is the
//   little-endian value of the register that write_command writes (52x: 32/33 group
//   registers, 34+g frequency words, 42 output, 43 coupling, 44 clock select as
//   prescaler word | select word << 16, 45 pacer clock with all 4 written bytes; 53x: 33
//   auto-zero DAC, 34 excitation, 35 coupling/bypass, 36 gain, 37 calibration, 42
//   output). module->RegisterBytes(cmd) gives the bytes. module->SetRegister(cmd, value)
//   presets one, as if the PC had written it.
// - 53x cut-off: module->CutOffCode(channel) is the 12-bit code n last written for the
//   channel (full precision; the read answer reports it to 4 steps: bit j of n at bit
//   15 - j of the channel's word for j = 2..11). SetCutOffCode(channel, n) presets it.
// - The 540 (board 0, type 4, part of every chassis address): c.Multiplexer(address)
//   with Register(31) the last diagnostic mode, Register(28) the sync enable and
//   RegisterBytes(29) the channel sequence.
// - Automatic zero: module->SetAutoZero(channel, {.busy_polls = 3, .result = 2}) makes
//   the next calibration of that channel report "in progress" to 3 status polls and then
//   result 2 (default: finished at the first poll with result 0). AutoZeroStarts() lists
//   the channels started, AutoZeroResets() counts resets, AutoZeroRunning() the channel
//   still calibrating.
// - Faults: c.SetFaults(faults) with qrv500::sim::Faults fields drop_every,
//   bad_crc_every, noise_bytes, split_parts / split_gap, late_every / late_delay,
//   errors ({command, error number}) and silent_places ({address, board}); counting starts afresh from the next request. Or
//   pass them in the options: Options o = SimulatedChassis::Unpaced(); o.faults... .
// - c.RequestCount() counts the good request frames received.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "qrv500sim/chassis.h"
#include "qrv500sim/server.h"

namespace qrv500::test {

class SimulatedChassis {
 public:
  // Options for a line as fast as possible (baud 0); the simulator's own default is 9600.
  static sim::Options Unpaced();

  // Serves a simulated chassis on a fresh pty and points QRV500_COM<port_index+1> at it.
  // rack: same syntax as qrv500-sim --rack ("0:0=521,0:1=531"); empty = the default rack
  // 0:0=521, 0:1=524, 0:2=531, 0:3=533. Throws std::invalid_argument for a bad rack.
  explicit SimulatedChassis(const std::string& rack = "", sim::Options options = Unpaced(),
                            int port_index = 0);
  ~SimulatedChassis();
  SimulatedChassis(const SimulatedChassis&) = delete;
  SimulatedChassis& operator=(const SimulatedChassis&) = delete;

  const std::string& DevicePath() const;

  // Runs f on the simulated chassis under its lock (inspect registers, configure
  // faults and automatic zero results).
  void With(const std::function<void(sim::Chassis&)>& f);

 private:
  std::unique_ptr<sim::Server> server_;
  std::string env_name_;
};

}  // namespace qrv500::test
