// The rules for a number beyond its range: it takes the nearer end. The forms hold
// theirs with them, and the load corrections the module's limits.
#pragma once

#include "document/module_identity.h"
#include "document/setting_kind.h"

namespace qrv500::documents {

// A cut-off below the range, or a NaN (no number at all), rises to its minimum; one
// above it falls to its maximum.
constexpr double ClampCutoff(double hz, const CutoffRange& range) {
  if (!(hz >= range.min_hz)) return range.min_hz;
  if (hz > range.max_hz) return range.max_hz;
  return hz;
}

// A whole number outside limits takes the nearer end (the pacer clock: 300 gives 255).
constexpr int ClampWhole(int value, const Limits& limits) {
  if (value < limits.min) return static_cast<int>(limits.min);
  if (value > limits.max) return static_cast<int>(limits.max);
  return value;
}

}  // namespace qrv500::documents
