#include "chassis_at_fixed_path.h"

#include <unistd.h>

#include <cstdlib>
#include <stdexcept>

namespace qrv500::test {

ChassisAtFixedPath::ChassisAtFixedPath(std::string path, std::string rack, int port_index)
    : path_(std::move(path)), rack_(std::move(rack)), port_index_(port_index) {
  Start();
}

void ChassisAtFixedPath::Start() {
  chassis_ = std::make_unique<SimulatedChassis>(rack_, SimulatedChassis::Unpaced(), port_index_);
  ::unlink(path_.c_str());
  if (::symlink(chassis_->DevicePath().c_str(), path_.c_str()) != 0)
    throw std::runtime_error("cannot link " + path_ + " to the simulator's pty");
  PointAtPath();
}

void ChassisAtFixedPath::Stop() {
  chassis_.reset();
  // Gone as a pulled adapter is: the pty's number is free for another program to take.
  ::unlink(path_.c_str());
  PointAtPath();
}

void ChassisAtFixedPath::PointAtPath() const {
  ::setenv(("QRV500_COM" + std::to_string(port_index_ + 1)).c_str(), path_.c_str(), 1);
}

}  // namespace qrv500::test
