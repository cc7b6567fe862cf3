/*
 * Checks the hash against published digests through the one-call Sha256Hex, then checks that
 * Sha256 gives the same result however its input is divided among Update calls. The first test
 * covers padding and long input, the second the bytes held over between calls.
 */
#include "sha256.h"

#include <gtest/gtest.h>

#include <string>

namespace qrv500::journal {
namespace {

struct Vector {
  std::string message;
  const char* digest;
};

// FIPS 180-4's examples and the usual edge lengths around a block's padding.
TEST(Sha256, StandardVectors) {
  // Padding adds one marker byte and an 8-byte length. So 55 bytes just fill a 64-byte block (55 +
  // 1 + 8), 56 spill into a second, and 64 leave the padding a block to itself.
  const Vector vectors[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrs"
       "mnopqrstnopqrstu",
       "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1"},
      {std::string(1'000'000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
      {std::string(55, 'a'), "9f4390f8d30c2dd92ec9f095b65e2b9ae9b0a925a5258e241c9f1e910f734318"},
      {std::string(56, 'a'), "b35439a4ac6f0948b6d6f9e3c6af0f5f590ce20f1bde7090ef7970686ec6738a"},
      {std::string(64, 'a'), "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb"},
  };
  for (const Vector& vector : vectors) {
    // Traces the length, since one message is a million bytes long.
    SCOPED_TRACE(vector.message.size());
    EXPECT_EQ(Sha256Hex(vector.message), vector.digest);
  }
}

// Bytes given in pieces hash as the same bytes given at once.
TEST(Sha256, PiecesHashAsTheWhole) {
  std::string message;
  // The values wrap at 256, and as 7 is odd the first 256 bytes take every value once, zero and
  // those above 127 included.
  for (int i = 0; i < 300; ++i) message += static_cast<char>(i * 7);
  // Sizes just below, at and above a block, so the pieces end at shifting places within it.
  for (const std::size_t piece : {1u, 3u, 63u, 64u, 65u}) {
    SCOPED_TRACE(piece);
    Sha256 hash;
    // substr shortens the last piece: with 65, the one at 260 has 40 bytes.
    for (std::size_t at = 0; at < message.size(); at += piece) hash.Update(std::string_view(message).substr(at, piece));
    Sha256 whole;
    whole.Update(message);
    EXPECT_EQ(hash.Finish(), whole.Finish());
  }
}

}  // namespace
}  // namespace qrv500::journal
