/*
 * Ties a simulator server on a pty to an environment variable for the lifetime of the object.
 * Tests reach the simulated chassis through the server's With.
 */
#include "simulated_chassis.h"

#include <cstdlib>

namespace qrv500::test {

sim::Options SimulatedChassis::Unpaced() {
  sim::Options options;
  options.baud = 0;
  return options;
}

SimulatedChassis::SimulatedChassis(const std::string& rack, sim::Options options, int port_index)
    : server_(std::make_unique<sim::Server>(sim::SerialLine::OpenPty(),
                                            sim::Chassis(sim::ParseRack(rack), std::move(options)))),
      env_name_("QRV500_COM" + std::to_string(port_index + 1)) {
  // Port index 0 sets QRV500_COM1; an existing value is overwritten, and the destructor unsets the
  // variable without restoring it.
  setenv(env_name_.c_str(), server_->DevicePath().c_str(), 1);
}

SimulatedChassis::~SimulatedChassis() {
  unsetenv(env_name_.c_str());
  server_.reset();
}

const std::string& SimulatedChassis::DevicePath() const { return server_->DevicePath(); }

void SimulatedChassis::With(const std::function<void(sim::Chassis&)>& f) { server_->With(f); }

}  // namespace qrv500::test
