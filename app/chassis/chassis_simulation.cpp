/*
 * Wraps a running simulator process in one object, which owns it from a successful Start on and
 * names the device to open.
 */
#include "chassis/chassis_simulation.h"

#include <string>
#include <vector>

#include "simulator_process.h"

namespace kelvo {

ChassisSimulation::ChassisSimulation(std::unique_ptr<qrv500::sim::SimulatorProcess> process)
    : process_(std::move(process)) {}

// Defined here, where SimulatorProcess is a complete type: the unique_ptr member needs that to
// delete it.
ChassisSimulation::~ChassisSimulation() = default;

std::unique_ptr<ChassisSimulation> ChassisSimulation::Start(const QString& rack, QString* error) {
  std::vector<std::string> options;
  if (!rack.isEmpty()) options = {"--rack", rack.toStdString()};
  std::string failure;
  auto process = qrv500::sim::SimulatorProcess::Start(qrv500::sim::SiblingProgram("qrv500-sim"),
                                                      options, failure);
  if (!process) {
    *error = QString::fromLocal8Bit(failure.c_str());
    return nullptr;
  }
  // make_unique cannot reach the private constructor, hence the plain new.
  return std::unique_ptr<ChassisSimulation>(new ChassisSimulation(std::move(process)));
}

QString ChassisSimulation::DevicePath() const { return QString::fromStdString(process_->DevicePath()); }

}  // namespace kelvo
