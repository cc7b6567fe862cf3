// The program and read sequences against a scripted peer: which commands go out, in
// which order, and where a failure ends them.
#include <gtest/gtest.h>

#include <functional>

#include "document_types.h"
#include "filled_documents.h"
#include "filter/filter_document.h"
#include "link_fixture.h"
#include "module_replies.h"
#include "named_case.h"
#include "straingage/strain_gage_document.h"
#include "test_frames.h"

namespace qrv500::documents {
namespace {

using qrv500::test::Bytes;
using qrv500::test::Frame;
using qrv500::test::LittleEndian32;
using test::AnswerEverything;
using test::Commands;

enum class Operation { kProgram, kRead };

int RunOperation(Document& document, Operation operation) {
  return operation == Operation::kProgram ? document.ProgramModule() : document.ReadModule();
}

// Per channel: its group register, the clock select register, its generator's frequency
// word (each channel on its own generator); then the card-level settings.
std::vector<int> FilterProgramCommands() {
  std::vector<int> commands;
  for (int c = 0; c < 8; ++c) commands.insert(commands.end(), {c < 4 ? 32 : 33, 44, 34 + c});
  commands.insert(commands.end(), {32, 33, 45, 43, 42, 42});
  return commands;
}

// Which generator's frequency word a channel's read asks for is the driver's business:
// every word read (50 to 57) counts as 50 here.
constexpr int kAnyWordRead = 50;
std::vector<int> WithAnyWordRead(std::vector<int> commands) {
  for (int& command : commands)
    if (command > kAnyWordRead && command < kAnyWordRead + 8) command = kAnyWordRead;
  return commands;
}

std::vector<int> FilterReadCommands() {
  std::vector<int> commands;
  for (int c = 0; c < 8; ++c) commands.insert(commands.end(), {c < 4 ? 48 : 49, 60, kAnyWordRead});
  commands.insert(commands.end(), {48, 49, 61, 59, 58});
  return commands;
}

std::vector<int> Repeated(std::initializer_list<std::pair<int, int>> runs) {
  std::vector<int> commands;
  for (const auto& [command, times] : runs) commands.insert(commands.end(), times, command);
  return commands;
}

const std::vector<int> kStrainGageProgramCommands =
    Repeated({{36, 4}, {32, 4}, {35, 1}, {42, 2}, {35, 4}, {34, 8}, {37, 4}});
const std::vector<int> kStrainGageReadCommands =
    Repeated({{52, 4}, {48, 4}, {51, 1}, {58, 1}, {51, 4}, {50, 8}, {53, 4}});

class DocumentSequence : public qrv500::test::LinkFixture {
 protected:
  std::unique_ptr<Document> NewAt(int model) {
    std::unique_ptr<Document> document = NewDocument(model);
    document->SetModuleAddress(2, 5);
    return document;
  }
};

struct OrderCase {
  const char* name;
  int model;
  Operation operation;
  std::function<std::vector<int>()> commands;
  bool any_word_read = false;
};

class DocumentSequenceOrder : public DocumentSequence,
                              public ::testing::WithParamInterface<OrderCase> {};

TEST_P(DocumentSequenceOrder, SendsEveryCommandOnceInOrderToTheDocumentsModule) {
  const OrderCase& test = GetParam();
  peer().SetResponder(AnswerEverything());
  const auto document = NewAt(test.model);
  EXPECT_EQ(RunOperation(*document, test.operation), 0);
  EXPECT_TRUE(document->IsModified());
  const std::vector<Bytes> frames = peer().Received();
  const std::vector<int> sent = Commands(frames);
  EXPECT_EQ(test.any_word_read ? WithAnyWordRead(sent) : sent, test.commands());
  for (const Bytes& frame : frames) {
    SCOPED_TRACE(qrv500::test::Hex(frame));
    EXPECT_EQ(Bytes(frame.begin() + 1, frame.begin() + 4),
              (Bytes{2, 5, static_cast<std::uint8_t>(document->Identity().module_type)}));
  }
}

INSTANTIATE_TEST_SUITE_P(
    DocumentSequences, DocumentSequenceOrder,
    ::testing::Values(OrderCase{"Program521", 521, Operation::kProgram, FilterProgramCommands},
                      OrderCase{"Program529", 529, Operation::kProgram, FilterProgramCommands},
                      OrderCase{"Read521", 521, Operation::kRead, FilterReadCommands, true},
                      OrderCase{"Read524", 524, Operation::kRead, FilterReadCommands, true},
                      OrderCase{"Program531", 531, Operation::kProgram,
                                [] { return kStrainGageProgramCommands; }},
                      OrderCase{"Program534", 534, Operation::kProgram,
                                [] { return kStrainGageProgramCommands; }},
                      OrderCase{"Read533", 533, Operation::kRead,
                                [] { return kStrainGageReadCommands; }}),
    qrv500::test::CaseName());

// A gate that closes part way ends the sequence with its status: what was sent stays
// sent, nothing more goes out, and the document is not marked as programmed.
TEST_F(DocumentSequence, ClosedGateEndsTheSequenceBeforeTheNextCall) {
  constexpr int kStopped = -1000;
  static int calls_left = 0;
  calls_left = 5;
  SetCallGate([] { return calls_left-- > 0 ? 0 : kStopped; });
  peer().SetResponder(AnswerEverything());
  // Five driver calls: five channels of three commands each on a filter module, five
  // gains on a strain gage module.
  for (const auto& [model, frames] : {std::pair{521, 15u}, std::pair{531, 5u}}) {
    SCOPED_TRACE(model);
    calls_left = 5;
    const std::size_t before = peer().Received().size();
    const auto document = NewAt(model);
    EXPECT_EQ(document->ProgramModule(), kStopped);
    EXPECT_FALSE(document->IsModified());
    EXPECT_EQ(peer().Received().size() - before, frames);
  }
  SetCallGate(nullptr);
  const auto document = NewAt(531);
  EXPECT_EQ(document->ProgramModule(), 0);
}

// The cut-off words carry no register image: each is exactly channel select and code.
TEST_F(DocumentSequence, NewStrainGageDocumentSendsEachChannelsCutoffWord) {
  peer().SetResponder(AnswerEverything());
  const auto document = NewAt(531);
  ASSERT_EQ(document->ProgramModule(), 0);
  const std::vector<Bytes> frames = peer().Received();
  ASSERT_EQ(frames.size(), kStrainGageProgramCommands.size());
  // 1000 Hz is code 3200, sent in reverse bit order in bits 12-23.
  for (int c = 0; c < 4; ++c) {
    SCOPED_TRACE(c);
    EXPECT_EQ(frames[4 + c], Frame(2, 5, 24, 32, LittleEndian32((0x80000000u >> c) | 0x00013000u)));
  }
}

class DocumentAtLimits : public DocumentSequence, public ::testing::WithParamInterface<int> {};

// The field tables' limits are what the drivers take: a document holding any value
// inside them is programmed in full, every frame to the document's own address.
TEST_P(DocumentAtLimits, IsProgrammedInFull) {
  peer().SetResponder(AnswerEverything());
  for (const auto end : {test::LimitEnd::kLowest, test::LimitEnd::kHighest}) {
    const auto document = test::DocumentAtLimits(GetParam(), end);
    SCOPED_TRACE(end == test::LimitEnd::kLowest ? "lowest" : "highest");
    ASSERT_TRUE(document);
    const std::size_t before = peer().Received().size();
    ASSERT_EQ(document->ProgramModule(), 0);
    const std::vector<Bytes> frames = peer().Received();
    // At the top every filter channel is on the highest external input it can use,
    // which needs no frequency word: its group register and clock select, then the six
    // card-level commands.
    const std::size_t expected = GetParam() >= 531 ? kStrainGageProgramCommands.size()
                                 : end == test::LimitEnd::kLowest ? FilterProgramCommands().size()
                                                                  : 8 * 2 + 6;
    EXPECT_EQ(frames.size() - before, expected);
    const std::uint8_t address = end == test::LimitEnd::kLowest ? 0 : 255;
    for (std::size_t i = before; i < frames.size(); ++i)
      EXPECT_EQ(Bytes(frames[i].begin() + 1, frames[i].begin() + 3), (Bytes{address, address}));
  }
}

INSTANTIATE_TEST_SUITE_P(EveryModel, DocumentAtLimits,
                         ::testing::Values(521, 523, 524, 525, 526, 527, 528, 529, 531, 532, 533, 534));

struct CutoffWordCase {
  const char* name;
  int model;
  double hz;
  std::uint32_t code;
};

// The code bits of channel 0's cut-off word: code bit k at register bit 23 - k.
std::uint32_t ChannelZeroCutoffWord(std::uint32_t code) {
  std::uint32_t word = 0x80000000u;
  for (int k = 0; k < 12; ++k)
    if ((code >> k) & 1u) word |= 1u << (23 - k);
  return word;
}

class DocumentCutoffWord : public DocumentSequence,
                           public ::testing::WithParamInterface<CutoffWordCase> {};

// A cut-off that a file may hold without correction goes out as the code it means.
TEST_P(DocumentCutoffWord, CarriesTheCodeOfTheCutoff) {
  const CutoffWordCase& test = GetParam();
  peer().SetResponder(AnswerEverything());
  const auto document = NewAt(test.model);
  static_cast<StrainGageDocument&>(*document).m_dFc[0] = test.hz;
  ASSERT_EQ(document->ProgramModule(), 0);
  const std::vector<Bytes> frames = peer().Received();
  ASSERT_EQ(frames.size(), kStrainGageProgramCommands.size());
  EXPECT_EQ(frames[4], Frame(2, 5, static_cast<std::uint8_t>(document->Identity().module_type),
                             32, LittleEndian32(ChannelZeroCutoffWord(test.code))));
}

INSTANTIATE_TEST_SUITE_P(
    DocumentCutoffs, DocumentCutoffWord,
    ::testing::Values(CutoffWordCase{"JustBelow1280On531", 531, 1279.9999999, 4095},
                      CutoffWordCase{"JustBelowCode7On532", 532, 2.187499999, 6},
                      CutoffWordCase{"TopCodeOn531", 531, 1279.6875, 4095},
                      CutoffWordCase{"ReadBackCode87On533", 533, 87 * 185.17 * 0.0625, 87},
                      CutoffWordCase{"ReadBackTopCodeOn534", 534, 4092 * 185.17 * 0.0625, 4092}),
    qrv500::test::CaseName());

struct FailureCase {
  const char* name;
  int model;
  Operation operation;
  std::size_t fail_at;  // the request that the chassis refuses
};

class DocumentSequenceFailure : public DocumentSequence,
                                public ::testing::WithParamInterface<FailureCase> {};

TEST_P(DocumentSequenceFailure, EndsAtTheRefusedRequestAndLeavesTheFlag) {
  const FailureCase& test = GetParam();
  peer().SetResponder(AnswerEverything());
  const auto reference = NewAt(test.model);
  ASSERT_EQ(RunOperation(*reference, test.operation), 0);
  const std::vector<int> all = Commands(peer().Received());

  peer().SetResponder(AnswerEverything(test.fail_at));
  const auto document = NewAt(test.model);
  Archive before = Archive::ForStoring();
  document->Serialize(before);
  EXPECT_EQ(RunOperation(*document, test.operation), -87);
  EXPECT_FALSE(document->IsModified());
  const std::vector<int> sent = Commands(peer().Received());
  ASSERT_EQ(sent.size(), all.size() + test.fail_at + 1) << "later settings must stay unsent";
  EXPECT_TRUE(std::equal(all.begin(), all.begin() + static_cast<long>(test.fail_at) + 1,
                         sent.begin() + static_cast<long>(all.size())));
  if (test.operation == Operation::kProgram) {
    Archive after = Archive::ForStoring();
    document->Serialize(after);
    EXPECT_EQ(after.Stored(), before.Stored()) << "programming never changes the document";
  }
}

INSTANTIATE_TEST_SUITE_P(
    DocumentSequences, DocumentSequenceFailure,
    ::testing::Values(FailureCase{"FilterProgramFirstWord", 521, Operation::kProgram, 2},
                      FailureCase{"FilterProgramChannel3", 521, Operation::kProgram, 11},
                      FailureCase{"FilterProgramCoupling", 526, Operation::kProgram, 27},
                      FailureCase{"FilterProgramBite", 523, Operation::kProgram, 29},
                      FailureCase{"FilterReadChannel4", 521, Operation::kRead, 14},
                      FailureCase{"FilterReadCoupling", 527, Operation::kRead, 27},
                      FailureCase{"FilterReadOutput", 521, Operation::kRead, 28},
                      FailureCase{"StrainProgramFirstGain", 531, Operation::kProgram, 0},
                      FailureCase{"StrainProgramBite", 532, Operation::kProgram, 10},
                      FailureCase{"StrainProgramLastShunt", 531, Operation::kProgram, 26},
                      FailureCase{"StrainReadFirstGain", 531, Operation::kRead, 0},
                      FailureCase{"StrainReadOutput", 534, Operation::kRead, 9},
                      FailureCase{"StrainReadLastShunt", 531, Operation::kRead, 25}),
    qrv500::test::CaseName());

}  // namespace
}  // namespace qrv500::documents
