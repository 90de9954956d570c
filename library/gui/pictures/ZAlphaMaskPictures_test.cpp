#include "library/gui/graphics/ZAlphaMask.h"

#include "library/core/string/testing/ZThrownMessage.h"
#include "library/gui/pictures/ZAlphaMaskWriter.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

void Make(ZAlphaMask& m, int32_t w, int32_t h, const std::vector<uint8_t>& bytes) {
  m.SetSize(ZPoint(w, h));
  for (int32_t i = 0; i < w * h; ++i) m.Mask[i] = bytes[size_t(i)];
}

std::vector<uint8_t> Bytes(const ZAlphaMask& m) { return std::vector<uint8_t>(m.Mask, m.Mask + m.Width * m.Height); }

TEST(AlphaMaskStream, PlainAndCompressedBlocksLoad) {
  ZAlphaMask source;
  std::vector<uint8_t> coverage(32 * 22);
  for (size_t i = 0; i < coverage.size(); ++i) coverage[i] = uint8_t(i * 3);
  Make(source, 32, 22, coverage);
  const std::vector<uint8_t> plain = ZAlphaMaskWriter::ToBytes(source, false);
  const std::vector<uint8_t> packed = ZAlphaMaskWriter::ToBytes(source, true);
  ASSERT_EQ(plain.size(), 724u);
  for (const auto& [bytes, compressed] : {std::pair{plain, false}, {packed, true}, {plain, true}}) {
    ZAlphaMask m;
    m.LoadFromMemory(bytes.data(), int32_t(bytes.size()), compressed);
    ASSERT_EQ(m.Width, 32);
    ASSERT_EQ(m.Height, 22);
    EXPECT_EQ(m.ClipRect, ZRect(0, 0, 31, 21));
    EXPECT_EQ(Bytes(m), coverage);
  }
  // Compressed data passed as plain is no "MASK" stream.
  ZAlphaMask m;
  EXPECT_EQ(ZThrownMessage([&] { m.LoadFromMemory(packed.data(), int32_t(packed.size()), false); }),
            "Alphamask stream content is invalid.");
}

TEST(AlphaMaskStream, DamagedStreams) {
  std::vector<uint8_t> good = {'M', 'A', 'S', 'K', 2, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4};
  struct Case {
    std::vector<uint8_t> bytes;
    const char* message;
  };
  std::vector<uint8_t> shortData = good;
  shortData.pop_back();
  std::vector<uint8_t> huge = good;
  huge[6] = 0x7F; // width 0x7F0002 with height 2: more than any data behind it
  std::vector<uint8_t> negative = good;
  negative[11] = 0x80;
  const Case cases[] = {
      {{'M', 'A'}, "Could not read the required data from stream."},
      {{'M', 'A', 'S', 'K', 1, 0}, "Could not read the required data from stream."},
      {{'M', 'A', 'S', 'C', 1, 0, 0, 0}, "Alphamask stream content is invalid."},
      {shortData, "Alphamask stream content is invalid."},
      {huge, "Alphamask stream content is invalid."},
      {negative, "Alphamask stream content is invalid."},
  };
  for (const Case& c : cases) {
    ZAlphaMask m;
    Make(m, 1, 1, {9});
    EXPECT_EQ(ZThrownMessage([&] { m.LoadFromMemory(c.bytes.data(), int32_t(c.bytes.size()), false); }), c.message);
    // A failed load keeps the mask as it was.
    EXPECT_EQ(Bytes(m), std::vector<uint8_t>{9});
  }
}

TEST(AlphaMaskScaling, NearestAndBilinear) {
  ZAlphaMask src, dst;
  Make(src, 2, 2, {0, 255, 255, 0});
  dst.ScaleFrom(src, ZPoint(3, 3), 0);
  // Enlarging across uses bilinear for mode 0 as well: the centre mixes all four.
  EXPECT_EQ(*dst.MaskAt(0, 0), 0);
  EXPECT_EQ(*dst.MaskAt(2, 0), 255);
  EXPECT_EQ(*dst.MaskAt(1, 0), 127);
  EXPECT_EQ(*dst.MaskAt(1, 1), 127);
  ZAlphaMask narrow;
  Make(narrow, 4, 1, {10, 20, 30, 40});
  dst.ScaleFrom(narrow, ZPoint(2, 1), 0);
  // Nearest, ties to even: positions 0 and 3.
  EXPECT_EQ(Bytes(dst), (std::vector<uint8_t>{10, 40}));
  // The opacity scales the stored bytes; the clip rectangle limits the writes.
  ZAlphaMask target;
  Make(target, 4, 1, {0, 0, 0, 0});
  target.ClipRect = ZRect(1, 0, 2, 0);
  target.StretchFrom(0, 0, 3, 0, narrow, 0, 0, 3, 0, 127, 0);
  EXPECT_EQ(Bytes(target), (std::vector<uint8_t>{0, 10, 15, 0}));
  // Asking for the size the target has: a plain copy of the source, at the source's size.
  dst.ScaleFrom(narrow, ZPoint(2, 1), 0);
  EXPECT_EQ(Bytes(dst), (std::vector<uint8_t>{10, 20, 30, 40}));
  // Resizing to the size a mask has changes nothing.
  narrow.ClearChanged();
  narrow.Resize(ZPoint(4, 1), 1);
  EXPECT_FALSE(narrow.IsChanged());
  narrow.Resize(ZPoint(8, 2), 1);
  EXPECT_EQ(narrow.Width, 8);
  EXPECT_EQ(*narrow.MaskAt(7, 1), 40);
}

} // namespace
