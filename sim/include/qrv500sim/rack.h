// Which module model sits in which place (chassis address, board number).
#pragma once

#include <string_view>
#include <vector>

#include "qrv500sim/module_model.h"

namespace qrv500::sim {

struct Place {
  int chassis_address;
  int board_number;

  bool operator==(const Place&) const = default;
};

struct Slot {
  Place place;
  const ModelInfo* model;
};

using Rack = std::vector<Slot>;

// One 521, one fixed-response filter, one 531 and one 533 in chassis 0.
inline constexpr std::string_view kDefaultRack = "0:0=521,0:1=524,0:2=531,0:3=533";

// "address:board=model" entries separated by commas, such as "0:0=521,0:1=531";
// addresses and boards 0 to 255, models 521, 523 to 529 and 531 to 534, each place once.
// Empty text gives the default rack. Throws std::invalid_argument naming the bad entry.
Rack ParseRack(std::string_view text);

}  // namespace qrv500::sim
