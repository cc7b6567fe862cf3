// --simulate: a chassis simulator (qrv500-sim) of the program's own on a pty, which
// every COM index opens, so that the whole program works with no hardware. The
// simulator ends with the program, however the program ends.
#pragma once

#include <QString>

#include <memory>

namespace qrv500::sim {
class SimulatorProcess;
}

namespace kelvo {

class ChassisSimulation {
 public:
  // Starts qrv500-sim from this program's folder with rack (as its --rack takes it;
  // empty: its default rack). Every COM index is to open DevicePath(), its pty
  // (PortDevices::UseForEveryIndex). Returns nullptr, with the reason in *error, when the
  // simulator does not start.
  static std::unique_ptr<ChassisSimulation> Start(const QString& rack, QString* error);
  ~ChassisSimulation();  // ends the simulator

  QString DevicePath() const;

 private:
  explicit ChassisSimulation(std::unique_ptr<qrv500::sim::SimulatorProcess> process);

  std::unique_ptr<qrv500::sim::SimulatorProcess> process_;
};

}  // namespace kelvo
