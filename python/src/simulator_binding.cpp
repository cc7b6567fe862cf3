/*
 * Gives Python an object that owns one simulator process. process_ is the whole state: set by the
 * constructor, emptied by Stop, and null from then on, which is what running and device go by.
 */
#include "simulator_binding.h"

#include <memory>
#include <string>
#include <vector>

#include <pybind11/stl.h>

#include "simulator_process.h"

namespace py = pybind11;

namespace qrv500::python {
namespace {

class Simulator {
 public:
  // Blocks, without the GIL, until the simulator names its pty.
  Simulator(const std::string& program, const std::vector<std::string>& options) {
    std::string error;
    {
      py::gil_scoped_release release;
      process_ = sim::SimulatorProcess::Start(program, options, error);
    }
    // Thrown only after the block above has taken the GIL back; pybind11 turns it into a
    // RuntimeError with the text that Start left in error.
    if (!process_) throw std::runtime_error(error);
  }

  const std::string& Device() const {
    if (!process_) throw py::value_error("the simulator has stopped");
    return process_->DevicePath();
  }

  // Blocks, without the GIL, until it has ended.
  void Stop() {
    py::gil_scoped_release release;
    // Resetting an empty pointer does nothing, so a second stop has no effect.
    process_.reset();
  }

  bool Running() const { return process_ != nullptr; }

 private:
  std::unique_ptr<sim::SimulatorProcess> process_;
};

}  // namespace

void BindSimulator(py::module_& module) {
  py::class_<Simulator>(module, "_Simulator")
      .def(py::init<const std::string&, const std::vector<std::string>&>(), py::arg("program"),
           py::arg("options"))
      .def_property_readonly("device", &Simulator::Device)
      .def_property_readonly("running", &Simulator::Running)
      .def("stop", &Simulator::Stop);
}

}  // namespace qrv500::python
