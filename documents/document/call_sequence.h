// Driver call sequences: every call takes the module address first, and the first
// non-zero status ends the sequence and is its result.
#pragma once

namespace qrv500::documents {

// Lets a caller end a long sequence between two driver calls (a script's Ctrl-C): while
// the gate returns a non-zero status, every driver call returns it without sending, and
// so ends its sequence with it. No gate: every call goes out.
using CallGate = int (*)();
void SetCallGate(CallGate gate);  // nullptr removes it
// The gate's status now: 0 when there is none.
int CallGateStatus();

struct ModuleCall {
  int chassis_address;
  int board_number;
  int module_type;

  template <class Export, class... Args>
  int operator()(Export driver_export, Args... args) const {
    if (const int stopped = CallGateStatus(); stopped != 0) return stopped;
    return driver_export(chassis_address, board_number, module_type, args...);
  }
};

// Runs the steps in order until one returns non-zero.
template <class... Steps>
int FirstFailure(Steps&&... steps) {
  int status = 0;
  static_cast<void>((((status = steps()) != 0) || ...));
  return status;
}

// step(c) for channel c = 0 to Channels - 1, until one returns non-zero.
template <int Channels, class Step>
int EachChannel(Step&& step) {
  for (int channel = 0; channel < Channels; ++channel)
    if (const int status = step(channel); status != 0) return status;
  return 0;
}

}  // namespace qrv500::documents
