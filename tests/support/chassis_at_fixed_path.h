// A simulated chassis behind a fixed path, as a USB adapter's /dev/ttyUSB0: the path is
// a symbolic link to the pty of the running simulator, and QRV500_COM<port_index+1>
// names the path. The simulator can be stopped (its pty hangs up and vanishes, as an
// adapter that is pulled) and started again: a new pty, the same path.
#pragma once

#include <memory>
#include <string>

#include "simulated_chassis.h"

namespace qrv500::test {

class ChassisAtFixedPath {
 public:
  ChassisAtFixedPath(std::string path, std::string rack, int port_index = 0);

  void Start();
  void Stop();
  SimulatedChassis& Chassis() { return *chassis_; }
  const std::string& Path() const { return path_; }

 private:
  // The simulator points the variable at its pty, and unsets it when it ends.
  void PointAtPath() const;

  std::string path_;
  std::string rack_;
  int port_index_;
  std::unique_ptr<SimulatedChassis> chassis_;
};

}  // namespace qrv500::test
