/*
 * Round-trips data through the zlib and bzip2 filters over in-memory streams and checks the packed
 * form with the libraries' own one-shot calls. Deflate, Inflate and BzipCompress wrap the usual
 * order of calls, so most tests only compare strings. The others drive a filter directly to pin
 * down end of data, ownership, the output cap and the message and code of errors.
 */
#include "library/io/stream/ZZlibStream.h"
#include "library/io/stream/ZBZIP2Stream.h"

#include "library/core/string/ZException.h"
#include "library/core/string/testing/ZThrownMessage.h"
#include "library/io/stream/testing/ZVectorStream.h"

#include <gtest/gtest.h>

#include <bzlib.h>
#include <zlib.h>

#include <functional>
#include <random>
#include <string>

namespace {

std::string Sample(size_t n) {
  // The fixed seed makes equal lengths give equal text, so separately packed results can be
  // compared.
  std::mt19937 random(7);
  std::string s;
  const char* words[] = {"delay ", "feedback ", "tap ", "filter ", "\x01\x02\x03 "};
  while (s.size() < n) s += words[random() % 5];
  s.resize(n);
  return s;
}

std::string Deflate(const std::string& data, size_t piece = 1 << 20, bool scramble = false) {
  ZVectorStream out;
  ZZlibStream z;
  z.Open(&out, true, 100);
  // Set before the first Write, since a block emitted earlier would go out unscrambled.
  z.SetScramble(scramble);
  for (size_t at = 0; at < data.size(); at += piece) {
    // The last piece may be shorter: 20000 bytes in pieces of 4096 make four full writes and one
    // of 3616.
    z.Write(data.data() + at, int32_t(std::min(piece, data.size() - at)));
  }
  z.FinishDeflate();
  z.Close();
  return out.Text();
}

std::string Inflate(const std::string& compressed, bool scramble = false, int32_t chunk = 0) {
  ZVectorStream in(compressed, chunk);
  ZZlibStream z;
  z.Open(&in, false, 100);
  z.SetScramble(scramble);
  std::string result;
  char buffer[1000];
  for (;;) {
    int32_t got = z.Read(buffer, sizeof(buffer));
    result.append(buffer, size_t(got));
    // Read delivers less than asked only at the end of the data. When the length is a multiple of
    // 1000, as with 300000, one more call returns 0 and stops the loop.
    if (got < int32_t(sizeof(buffer))) break;
  }
  return result;
}

TEST(ZZlibStream, LevelFromQuality) {
  struct Case {
    // 91 and 11 are the lowest qualities for levels 9 and 1; -50 and 1000 give -5 and 99 before
    // clamping.
    int quality, level;
  } cases[] = {{100, 9}, {91, 9}, {50, 4}, {11, 1}, {0, 0}, {-50, 0}, {1000, 9}};
  for (auto c : cases) EXPECT_EQ(ZZlibStream::LevelFromQuality(c.quality), c.level) << c.quality;
}

TEST(ZZlibStream, CompressesToStandardZlib) {
  std::string packed = Deflate("abc");
  ASSERT_GE(packed.size(), 2u);
  // A zlib header: 0x78 means deflate with a 32 KB window, and 0xDA carries the flag for the
  // highest compression levels.
  EXPECT_EQ(uint8_t(packed[0]), 0x78);
  EXPECT_EQ(uint8_t(packed[1]), 0xDA);
  char out[16];
  uLongf outLength = sizeof(out);
  ASSERT_EQ(uncompress(reinterpret_cast<Bytef*>(out), &outLength, reinterpret_cast<const Bytef*>(packed.data()),
                       uLong(packed.size())),
            Z_OK);
  EXPECT_EQ(std::string(out, outLength), "abc");
}

TEST(ZZlibStream, ReadsBackWithShortCountAtTheEnd) {
  ZVectorStream in(Deflate("abc"));
  ZZlibStream z;
  z.Open(&in, false, 100);
  char buffer[100];
  // This call already meets the end of the zlib data and sets the end flag, so the next Read
  // returns 0 without asking the source.
  EXPECT_EQ(z.Read(buffer, 100), 3);
  EXPECT_TRUE(z.IsEnd());
  EXPECT_EQ(z.Read(buffer, 100), 0);
  EXPECT_EQ(z.GetPosition(), 3);
}

TEST(ZZlibStream, RoundTripsLargeDataThroughSmallReads) {
  std::string data = Sample(300000);
  // The source hands out at most 7 bytes per read, so a single Read of the filter has to refill
  // its input many times.
  EXPECT_EQ(Inflate(Deflate(data), false, 7), data);
}

TEST(ZZlibStream, ScrambledRoundTripIsIndependentOfWriteSizes) {
  std::string data = Sample(20000);
  std::string byByte = Deflate(data, 1, true);
  std::string byBlock = Deflate(data, 4096, true);
  // The scramble state runs on from one emitted block to the next, so the size of the writes must
  // not show in the output.
  EXPECT_EQ(byByte, byBlock);
  EXPECT_NE(byBlock, Deflate(data, 4096, false));
  EXPECT_EQ(Inflate(byBlock, true), data);
  EXPECT_EQ(Inflate(byBlock, true, 3), data);
}

TEST(ZZlibStream, DamagedInputThrows) {
  std::string packed = Deflate(Sample(5000));
  // The last 4 bytes are the checksum. All 5000 bytes still inflate, but the source runs dry
  // before the end is confirmed, which gives code 0 rather than 256.
  ZExpectThrows([&] { Inflate(packed.substr(0, packed.size() - 4)); }, "Source compressed stream has invalid content.", 0);
  std::string flipped = packed;
  // 0x78 becomes 0x68; the two header bytes, read as one number, no longer divide by 31, so
  // inflate reports a data error.
  flipped[0] ^= 0x10;
  ZExpectThrows([&] { Inflate(flipped); }, "Source compressed stream has invalid content.", 256);
  ZExpectThrows([&] { Inflate(""); }, "Source compressed stream has invalid content.", 0);
}

TEST(ZZlibStream, UnfinishedCompressionCannotBeReopened) {
  ZVectorStream out;
  ZZlibStream z;
  z.Open(&out, true, 100);
  z.Write("x", 1);
  // Open closes first, and Close throws before it changes a field, so the filter stays usable and
  // FinishDeflate below still works.
  ZExpectThrows([&] { z.Open(&out, true, 100); }, "ZLIB stream has not been terminated.", 256);
  ZExpectThrows([&] { z.Close(); }, "ZLIB stream has not been terminated.", 256);
  z.FinishDeflate();
  z.Open(&out, true, 100); // fine once finished
  z.FinishDeflate();
}

TEST(ZZlibStream, SeeksForwardByReadingAndOffersNoSize) {
  ZVectorStream in(Deflate("0123456789abcdef"));
  ZZlibStream z;
  z.Open(&in, false, 100);
  z.Seek(0, ZStream::kBegin);
  // Skips '0' to '9', leaving 'a' next. Reading it moves the position to 11, which makes the later
  // seek to 0 a backward one.
  z.Seek(10, ZStream::kBegin);
  char c;
  ASSERT_EQ(z.Read(&c, 1), 1);
  EXPECT_EQ(c, 'a');
  ZExpectThrows([&] { z.Seek(0, ZStream::kBegin); }, "Service \"backward seek in a stream\" is not implemented.", 1);
  ZExpectThrows([&] { z.GetSize(); }, "Service \"stream size detection\" is not implemented.", 1);
}

TEST(ZZlibStream, OutputLimitStopsInflationBombs) {
  std::string packed = Deflate(std::string(1 << 20, '\0'));
  ZVectorStream in(packed);
  ZZlibStream z;
  z.Open(&in, false, 100);
  z.SetOutputLimit(100000);
  std::string buffer(65536, '\0');
  ZExpectThrows(
      [&] {
        // The first read delivers 65536 bytes; the second would bring the total to 131072, above
        // 100000. The loop has no other exit, as Read keeps returning 0 once the data ends.
        for (;;) z.Read(buffer.data(), int32_t(buffer.size()));
      },
      "Decompressed data exceeds the allowed size.", 256);
}

TEST(ZZlibStream, OwnedStreamIsDeleted) {
  struct Tracked : ZVectorStream {
    explicit Tracked(bool* deleted) : deleted_(deleted) {}
    ~Tracked() override { *deleted_ = true; }
    bool* deleted_;
  };
  bool deleted = false;
  {
    ZZlibStream z;
    z.Open(new Tracked(&deleted), true, 100);
    // The flag is used by the destructor, which frees the zlib state and then deletes the stream.
    z.SetOwnsStream(true);
    z.Write("abc", 3);
    // Destroyed unfinished: the compressed rest is dropped without throwing.
  }
  EXPECT_TRUE(deleted);
}

std::string BzipCompress(const std::string& data) {
  ZVectorStream out;
  ZBZIP2Stream b;
  b.Open(&out, true, 100);
  b.Write(data.data(), int32_t(data.size()));
  b.FinishCompress();
  b.Close();
  return out.Text();
}

TEST(ZBZIP2Stream, CompressesToStandardBzip2) {
  std::string data = Sample(50000);
  std::string packed = BzipCompress(data);
  // The digit after "BZh" is the block size in units of 100 kB, so quality 100 selects the
  // largest.
  EXPECT_EQ(packed.substr(0, 4), "BZh9");
  std::string out(data.size() + 10, '\0');
  unsigned outLength = unsigned(out.size());
  ASSERT_EQ(BZ2_bzBuffToBuffDecompress(out.data(), &outLength, packed.data(), unsigned(packed.size()), 0, 0), BZ_OK);
  EXPECT_EQ(out.substr(0, outLength), data);
}

TEST(ZBZIP2Stream, RoundTripAndDamage) {
  std::string data = Sample(70000);
  std::string packed = BzipCompress(data);
  auto read = [](const std::string& bytes) {
    ZVectorStream in(bytes, 100);
    ZBZIP2Stream b;
    b.Open(&in, false, 100);
    // Larger than the 70000 bytes expected, so one Read must reach the end and set the flag
    // checked below, even with the source limited to 100 bytes at a time.
    std::string result(100000, '\0');
    int32_t got = b.Read(result.data(), int32_t(result.size()));
    result.resize(size_t(got));
    EXPECT_TRUE(b.IsEnd());
    return result;
  };
  EXPECT_EQ(read(packed), data);
  ZExpectThrows([&] { read(packed.substr(0, packed.size() / 2)); }, "Source compressed stream has invalid content.", 0);
  std::string damaged = packed;
  // Byte 20 lies past the 4-byte stream header. Only the exception type is checked here, not its
  // message or code.
  damaged[20] ^= 0x55;
  EXPECT_THROW(read(damaged), ZException);
}

TEST(ZBZIP2Stream, UnfinishedCompressionCannotBeClosed) {
  ZVectorStream out;
  ZBZIP2Stream b;
  b.Open(&out, true, 100);
  b.Write("x", 1);
  // The refused Close leaves the filter open, so it can still be finished and then closed.
  ZExpectThrows([&] { b.Close(); }, "BZIP2 stream has not been terminated.", 256);
  b.FinishCompress();
  b.Close();
}

} // namespace
