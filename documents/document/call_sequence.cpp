#include "document/call_sequence.h"

#include <atomic>

namespace qrv500::documents {
namespace {

// Set from the thread that stops, read on the one that works the line.
std::atomic<CallGate> gate{nullptr};

}  // namespace

void SetCallGate(CallGate new_gate) { gate.store(new_gate); }

int CallGateStatus() {
  const CallGate current = gate.load();
  return current ? current() : 0;
}

}  // namespace qrv500::documents
