/*
 * Checks how a rack description becomes a list of slots: the place and model of each entry, the
 * default rack, and the texts refused with std::invalid_argument.
 */
#include "qrv500sim/rack.h"

#include <gtest/gtest.h>

namespace qrv500::test {
namespace {

TEST(SimRack, ParsesPlacesAndModels) {
  // Entries are address:board=model and keep the order in which they are written, so 3:12=529 is
  // the third slot, at place {3, 12}.
  const sim::Rack rack = sim::ParseRack("0:0=521,0:1=531,3:12=529,255:255=534");
  ASSERT_EQ(rack.size(), 4u);
  EXPECT_EQ(rack[0].place, (sim::Place{0, 0}));
  EXPECT_EQ(rack[0].model->type_code, 12);
  EXPECT_EQ(rack[1].model->type_code, 24);
  EXPECT_EQ(rack[2].place, (sim::Place{3, 12}));
  EXPECT_EQ(rack[2].model->type_code, 20);
  EXPECT_EQ(rack[3].place, (sim::Place{255, 255}));
  EXPECT_EQ(rack[3].model->type_code, 27);
}

TEST(SimRack, DefaultHoldsA521AFixedResponseFilterA531AndA533) {
  std::vector<int> models;
  for (const sim::Slot& slot : sim::ParseRack("")) models.push_back(slot.model->number);
  EXPECT_EQ(models, (std::vector<int>{521, 524, 531, 533}));
}

TEST(SimRack, RefusesMalformedEntries) {
  // Among these are a place used twice, 256 just past the highest address, and the empty entry
  // that a stray comma leaves.
  for (const char* text : {"0:0", "0=521", "0:0=522", "0:0=540", "0:0=521,0:0=531", "256:0=521",
                           "0:-1=521", "0:0=521,", ",0:0=521", "a:0=521", "0:0=521x", "0=0:521"}) {
    SCOPED_TRACE(text);
    EXPECT_THROW(sim::ParseRack(text), std::invalid_argument);
  }
}

}  // namespace
}  // namespace qrv500::test
