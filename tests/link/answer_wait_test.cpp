// When the link looks at the line while a caller polls for an answer: only once the bytes
// that can complete the frame can be there, with one read for what has come, and not
// again until the calendar second changes when nothing comes.
#include <sys/ioctl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <ctime>

#include "faulty_system.h"
#include "pty_pair.h"
#include "qrv500wcom.h"
#include "test_frames.h"

namespace qrv500::test {
namespace {

using AnswerBuffer = std::array<unsigned char, 100>;

const Bytes kRequest = Frame(0, 0, 12, 0x2C, {5, 0, 4, 0});
const Bytes kAnswer = Answer(kRequest, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});

void SendRequest() {
  ASSERT_EQ(SendQRV500Command(0, 0, 12, 0x2C, 4, kRequest.data() + 6), 0);
}

// Polls as the answer wait does, at most calls times; the result that ended it.
int PollForAnswer(int calls) {
  AnswerBuffer buffer{};
  int result = 0;
  for (int call = 0; call < calls && result == 0; ++call) result = GetQRV500Communication(buffer.data());
  return result;
}

class LinkAnswerWait : public FaultySystem {
 protected:
  void Open() {
    ASSERT_EQ(InitializeQRV500Communication(0), 0);
    SendRequest();
    ASSERT_EQ(pty_.Receive(kRequest.size()), kRequest);
    faults().read_calls = faults().watch_calls = faults().sleep_calls = 0;
    faults().ioctl_requests.clear();
  }
  void TearDown() override {
    TerminateQRV500Communication();
    FaultySystem::TearDown();
  }
  // Puts the next burst into the line each time the link is about to wait for it.
  void Peer(std::vector<Bytes> bursts) {
    bursts_ = std::move(bursts);
    next_ = 0;
    faults().before_watch = [this] {
      if (next_ < bursts_.size()) pty_.Put(bursts_[next_++]);
    };
  }
  std::vector<Bytes> bursts_;
  std::size_t next_ = 0;
  PtyPair pty_{0};
};

// However the answer is cut, each burst is waited for once and taken with one read: the
// link does not wake for bytes that cannot complete the frame (a burst shorter than the
// rest is taken when the calendar second changes).
TEST_F(LinkAnswerWait, AnAnswerInBurstsIsOneReadAndOneWaitPerBurst) {
  struct Case {
    const char* name;
    std::vector<std::size_t> cuts;  // where the answer is cut into bursts
  };
  const Case cases[] = {
      {"Whole", {}},
      {"HeaderAndTwoDataBytesThenTheRest", {8}},
      {"ThreeBursts", {8, 12}},
      {"TheLastCrcByteAlone", {8, kAnswer.size() - 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Open();
    std::vector<Bytes> bursts;
    std::size_t from = 0;
    for (const std::size_t cut : c.cuts) {
      bursts.emplace_back(kAnswer.begin() + static_cast<long>(from), kAnswer.begin() + static_cast<long>(cut));
      from = cut;
    }
    bursts.emplace_back(kAnswer.begin() + static_cast<long>(from), kAnswer.end());
    Peer(bursts);
    EXPECT_EQ(PollForAnswer(200), 1);
    EXPECT_EQ(faults().watch_calls, static_cast<int>(bursts.size()));
    // At most one read each time the link wakes, however many bytes a burst holds.
    EXPECT_LE(faults().read_calls, faults().watch_calls + faults().sleep_calls);
    TerminateQRV500Communication();
  }
}

// A header that announces data which never comes: the link waits in the system until the
// calendar second changes, not in a loop, and the frame's bytes so far are still stepped.
TEST_F(LinkAnswerWait, AHeaderThenSilenceWaitsUntilTheSecondChanges) {
  Open();
  pty_.Send(Bytes(kAnswer.begin(), kAnswer.begin() + 8));
  AnswerBuffer buffer{};
  for (int byte = 0; byte < 8; ++byte) ASSERT_EQ(GetQRV500Communication(buffer.data()), 0);
  const int reads = faults().read_calls;
  const std::time_t second = std::time(nullptr);
  EXPECT_EQ(GetQRV500Communication(buffer.data()), 0);
  EXPECT_NE(std::time(nullptr), second);
  EXPECT_LE(faults().read_calls - reads, 2);
  // A sleep until the bytes can be in, the wait, and a clock tick for std::time to move on.
  EXPECT_LE(faults().watch_calls + faults().sleep_calls, 4);
}

// As the answer wait polls: more than one whole second on, the time-out; and in all that
// time the link woke a few times, not once per poll of a spinning caller.
TEST_F(LinkAnswerWait, NoAnswerWakesTheCallerOncePerSecond) {
  Open();
  AnswerBuffer buffer{};
  const std::time_t start = std::time(nullptr);
  int polls = 0;
  while (std::difftime(std::time(nullptr), start) <= 1.0) {
    ASSERT_EQ(GetQRV500Communication(buffer.data()), 0);
    ++polls;
  }
  EXPECT_LE(polls, 3);
  EXPECT_LE(faults().watch_calls, 3);
}

struct CountingCase {
  const char* name;
  int input_count_error;   // at the open: the device does not count its input
  int output_count_error;  // nor its output
  std::vector<unsigned long> asked;  // the counts asked for in one transaction
};

// The counts that the device does not answer at the open are never asked for again; a
// pty has no error counters.
TEST_F(LinkAnswerWait, OnlyCountsThatTheDeviceAnswersAreAsked) {
  const CountingCase cases[] = {
      {"Pty", 0, 0, {FIONREAD, TIOCOUTQ, FIONREAD}},
      {"NoQueueCounts", ENOTTY, ENOTTY, {}},
  };
  for (const CountingCase& c : cases) {
    SCOPED_TRACE(c.name);
    faults().input_count_error = c.input_count_error;
    faults().output_count_error = c.output_count_error;
    Open();
    faults().ioctl_requests.clear();
    SendRequest();
    ASSERT_EQ(pty_.Receive(kRequest.size()), kRequest);
    pty_.Send(kAnswer);
    EXPECT_EQ(PollForAnswer(200), 1);
    std::vector<unsigned long> counts;
    std::ranges::copy_if(faults().ioctl_requests, std::back_inserter(counts), [](unsigned long r) {
      return r == FIONREAD || r == TIOCOUTQ || r == TIOCGICOUNT;
    });
    EXPECT_EQ(counts, c.asked);
    TerminateQRV500Communication();
  }
}

// A terminal that takes no new wake-up count still gets its answer, burst by burst.
TEST_F(LinkAnswerWait, ADeviceThatRefusesTheWakeUpCountStillGetsTheAnswer) {
  Open();
  faults().tcsetattr_error = EINVAL;
  Peer({Bytes(kAnswer.begin(), kAnswer.begin() + 3), Bytes(kAnswer.begin() + 3, kAnswer.end())});
  EXPECT_EQ(PollForAnswer(200), 1);
  EXPECT_EQ(faults().watch_calls, 2);
  EXPECT_LE(faults().read_calls, faults().watch_calls + faults().sleep_calls);
}

}  // namespace
}  // namespace qrv500::test
