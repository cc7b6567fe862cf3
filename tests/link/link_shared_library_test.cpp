// The built shared library, as the drivers see it: one exchange over a pty.
#include <gtest/gtest.h>

#include <array>
#include <chrono>

#include "link_fixture.h"
#include "qrv500wcom.h"

namespace qrv500::test {
namespace {

using LinkSharedLibrary = LinkFixture;

TEST_F(LinkSharedLibrary, SendsARequestAndCollectsItsAnswer) {
  // The data holds 0x9B, the start byte, and 0x11 and 0x13, the XON and XOFF characters, so the
  // exchange shows that they cross as plain data.
  const Bytes request = Frame(1, 2, 12, 0x05, {0x9B, 0x11, 0x13});
  peer().ExpectAnswer(request, {0x42});
  const std::array<unsigned char, 3> data{0x9B, 0x11, 0x13};
  ASSERT_EQ(SendQRV500Command(1, 2, 12, 0x05, 3, data.data()), 0);

  std::array<unsigned char, 100> answer{};
  int result = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  // 0 means no whole answer yet; a negative result ends the loop too and then fails the assertion.
  while (result == 0 && std::chrono::steady_clock::now() < deadline)
    result = GetQRV500Communication(answer.data());
  ASSERT_EQ(result, 1);
  const Bytes expected = Answer(request, {0x42});
  // Seven bytes are six of header plus the data byte 0x42; the CRC, the expected frame's last two
  // bytes, is not compared.
  EXPECT_EQ(Bytes(answer.begin(), answer.begin() + 7), Bytes(expected.begin(), expected.end() - 2));
}

}  // namespace
}  // namespace qrv500::test
