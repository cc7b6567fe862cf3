// Allocation failures of the port records, through this binary's own nothrow new.
#include <gtest/gtest.h>

#include <new>

#include "comm_port.h"
#include "default_operations.h"
#include "pty_pair.h"
#include "qrv500wcom.h"

namespace {

int allocations_until_failure = -1;  // -1: never fail

}  // namespace

void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  if (allocations_until_failure >= 0 && allocations_until_failure-- == 0) return nullptr;
  try {
    return ::operator new(size);
  } catch (...) {
    return nullptr;
  }
}

namespace qrv500::test {
namespace {

class LinkNoMemory : public ::testing::Test {
 protected:
  void TearDown() override { allocations_until_failure = -1; }
  PtyPair pty_{0};
};

TEST_F(LinkNoMemory, EitherAllocationFailingGivesTheNoMemoryRecord) {
  struct Case {
    const char* name;
    int allocations_before_failure;
  };
  const Case cases[] = {{"PortRecord", 0}, {"DeviceRecord", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    allocations_until_failure = c.allocations_before_failure;
    link::CommPort* port = link::OpenCommPort(0, 9600, 'N', 8, 1);
    allocations_until_failure = -1;
    EXPECT_EQ(port->status, -5);
    EXPECT_EQ(port->port_index, -1);
    EXPECT_EQ(port->operations.WriteBlock, link::kDefaultOperations.WriteBlock);
    EXPECT_FALSE(pty_.Exclusive());
    EXPECT_EQ(port->operations.ClosePort(*port), 0);
    // The device was never opened, so a real open now succeeds.
    link::CommPort* good = link::OpenCommPort(0, 9600, 'N', 8, 1);
    EXPECT_EQ(good->status, 0);
    EXPECT_EQ(good->operations.ClosePort(*good), 0);
  }
}

TEST_F(LinkNoMemory, InitializeReportsNoMemoryAndLeavesNoUsablePort) {
  allocations_until_failure = 0;
  EXPECT_EQ(InitializeQRV500Communication(0), -5);
  allocations_until_failure = -1;
  unsigned char buffer[100];
  EXPECT_EQ(GetQRV500Communication(buffer), -24);
  EXPECT_EQ(TerminateQRV500Communication(), 0);
  // The no-memory record is handed out again with its own status, not a stale one.
  allocations_until_failure = 0;
  EXPECT_EQ(InitializeQRV500Communication(0), -5);
  allocations_until_failure = -1;
  EXPECT_EQ(InitializeQRV500Communication(0), 0);
  EXPECT_EQ(TerminateQRV500Communication(), 0);
}

}  // namespace
}  // namespace qrv500::test
