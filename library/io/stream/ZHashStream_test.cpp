/*
 * Checks MD5 against known digests, across different ways of splitting the input and after a
 * reset, and checks the block collection of the base class through small derived hashes. Most MD5
 * cases go through one helper that writes, finishes and returns the digest as hex text.
 */
#include "library/io/stream/ZHashStream.h"

#include "library/core/string/ZException.h"
#include "library/core/string/testing/ZStringPrinter.h"
#include "library/io/stream/testing/ZVectorStream.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A piece of 0 writes everything in one call. Empty data makes no Write call at all, so its digest
// comes from Finish alone.
ZString Md5Hex(const std::string& data, size_t piece = 0) {
  ZMD5Stream md5;
  if (piece == 0) piece = data.size() ? data.size() : 1;
  for (size_t at = 0; at < data.size(); at += piece) {
    md5.Write(data.data() + at, int32_t(std::min(piece, data.size() - at)));
  }
  md5.Finish();
  ZVectorStream digest;
  md5.WriteDigest(digest);
  return digest.ReadHex(false);
}

TEST(ZMD5Stream, PublishedTestSuite) {
  struct Case {
    std::string data;
    const char* hex;
  } cases[] = {
      {"", "D41D8CD98F00B204E9800998ECF8427E"},
      {"a", "0CC175B9C0F1B6A831C399E269772661"},
      {"abc", "900150983CD24FB0D6963F7D28E17F72"},
      {"message digest", "F96B697D7CB7938D525A2F31AAF161D0"},
      {"abcdefghijklmnopqrstuvwxyz", "C3FCD3D76192E4007DFB496CCA67E13B"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "D174AB98D277D9F5A5611C2C9F419D9F"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57EDF4A22BE3C955AC49DA2E2107B67A"},
  };
  for (const Case& c : cases) EXPECT_EQ(Md5Hex(c.data), c.hex) << c.data;
}

TEST(ZMD5Stream, PiecesAndBlockEdges) {
  EXPECT_EQ(Md5Hex("abc", 1), Md5Hex("abc"));
  std::string million(1000000, 'a');
  // 7 does not divide 64, so the block edges fall at changing places within the pieces.
  EXPECT_EQ(Md5Hex(million, 7), "7707D6AE4E027C70EEA2A935C2296F21");
  // These lengths surround the padding limits: 55 and 119 bytes still fit the length into the
  // current block, while 56 and 120 need one more.
  for (size_t n : {55u, 56u, 63u, 64u, 65u, 119u, 120u}) {
    std::string data(n, 'x');
    EXPECT_EQ(Md5Hex(data, 5), Md5Hex(data)) << n;
  }
  // A fixed digest catches an error that both ways of splitting would share.
  EXPECT_EQ(Md5Hex(std::string(56, 'x')), "668A72D5BA17F08E62DABCAFAD6DB14B");
}

TEST(ZMD5Stream, ResetStartsAgainAndReadingIsRefused) {
  ZMD5Stream md5;
  md5.Write("garbage", 7);
  // Seven bytes are still pending here, and they must not leak into the next message.
  md5.Reset();
  md5.Write("abc", 3);
  md5.Finish();
  uint8_t digest[16];
  md5.GetDigest(digest);
  EXPECT_EQ(digest[0], 0x90);
  EXPECT_EQ(md5.GetDigestSize(), 16);
  char c;
  // Neither hash class overrides Read, so the refusal comes from ZStream.
  EXPECT_THROW(md5.Read(&c, 1), ZException);
}

TEST(ZHashStream, UninitialisedBlockHashRefusesWrites) {
  // Bare never sets a block size.
  struct Bare : ZHashStream {
    void WriteDigest(ZStream&) override {}
    int32_t GetDigestSize() override { return 0; }
  } bare;
  try {
    bare.Write("x", 1);
    ADD_FAILURE();
  } catch (const ZException& e) {
    EXPECT_EQ(e.GetMessage(), "Cryptographic hash stream has not been initialized.");
    EXPECT_EQ(e.GetCode(), 0);
  }
}

TEST(ZHashStream, CollectsBlocksForDerivedHashes) {
  struct Summer : ZHashStream {
    Summer() { SetBlockSize(4); }
    void ProcessBlock(const uint8_t* b) override {
      ++blocks;
      for (int i = 0; i < 4; ++i) sum += b[i];
    }
    void WriteDigest(ZStream&) override {}
    int32_t GetDigestSize() override { return 0; }
    int blocks = 0;
    int sum = 0;
  } s;
  s.Write("\x01\x02\x03\x04\x05\x06", 6);
  // The first four bytes form a block at once; 5 and 6 wait for Finish, which adds two zeros. The
  // sum of 1 to 6 is 21.
  EXPECT_EQ(s.blocks, 1);
  s.Finish();
  EXPECT_EQ(s.blocks, 2);
  EXPECT_EQ(s.sum, 21);
}

} // namespace
