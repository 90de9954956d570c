/*
 * Checks what pictures become once decoded into a bitmap, with pixel values worked out by hand for
 * PNG and TGA, and a plain picture as the reference for ZIMG. Most inputs are built in memory, by
 * fixtures or by the TGA helper below, and read through a stream over those bytes; only the test
 * of file names writes to a temporary folder. Expected pixels are written as 0xAARRGGBB. Failures
 * are compared by exact message, so rewording an error in a reader breaks these tests.
 */
#include "library/gui/graphics/ZBitmap.h"

#include "library/core/string/testing/ZStringPrinter.h"
#include "library/core/string/testing/ZThrownMessage.h"
#include "library/gui/pictures/ZFrameDeltas.h"
#include "library/io/picture/ZPlainPicture.h"
#include "library/io/picture/testing/ZIMGWriter.h"
#include "library/io/picture/testing/ZPNGFixtures.h"
#include "library/io/stream/ZMemoryStream.h"
#include "library/io/stream/ZZlibStream.h"
#include "library/platform/testing/ZTestEnvironment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// A stream over bytes the test keeps.
struct Over : ZMemoryStream {
  explicit Over(const std::vector<uint8_t>& bytes) { Attach(bytes.data(), int32_t(bytes.size())); }
};

std::vector<uint8_t> SavedPNG(const ZBitmap& b) {
  ZMemoryStream out;
  b.SavePNG(out);
  return std::vector<uint8_t>(out.GetData(), out.GetData() + out.GetLength());
}

// The length of a chunk in PNG bytes, -1 when absent.
int64_t ChunkLength(const std::vector<uint8_t>& png, const char* type) {
  // Chunks follow the 8-byte signature. Each has a 4-byte big-endian length, a 4-byte type, the
  // data and a 4-byte checksum, so the next one lies 12 + length further on.
  for (size_t at = 8; at + 8 <= png.size();) {
    const uint32_t length =
        uint32_t(png[at]) << 24 | uint32_t(png[at + 1]) << 16 | uint32_t(png[at + 2]) << 8 | png[at + 3];
    if (std::memcmp(&png[at + 4], type, 4) == 0) return length;
    at += 12 + length;
  }
  return -1;
}

// Each row is filled with fill + y. bytesPerRow is not worked out from the other arguments and has
// to match them: two 4-bit samples take 1 byte, two RGB pixels take 6.
ZPNGFixture Picture(int32_t w, int32_t h, int depth, int type, int bytesPerRow, uint8_t fill) {
  ZPNGFixture f;
  f.width = w;
  f.height = h;
  f.bitDepth = depth;
  f.colorType = type;
  for (int32_t y = 0; y < h; ++y) f.rows.emplace_back(size_t(bytesPerRow), uint8_t(fill + y));
  return f;
}

void LoadPNG(ZBitmap& b, const ZPNGFixture& f) {
  // Kept in a local because the stream reads from these bytes until the load ends.
  const std::vector<uint8_t> bytes = f.Encode();
  Over in(bytes);
  b.LoadPNG(in);
}

TEST(BitmapPNG, GreyBelowEightBitsIsIndexedWithTheGreyRamp) {
  // 4-bit grey: the byte 0x1F holds the samples 1 and 15.
  ZPNGFixture f = Picture(2, 1, 4, PNG_COLOR_TYPE_GRAY, 1, 0x1F);
  ZBitmap b;
  LoadPNG(b, f);
  ASSERT_TRUE(b.Indexed);
  // A 4-bit sample is widened by 17, so 1 becomes 17 and 15 becomes 255. The index then equals the
  // grey level, which is why the palette has to be the full ramp.
  EXPECT_EQ(b.GetIndexBytes()[0], 17);
  EXPECT_EQ(b.GetIndexBytes()[1], 255);
  for (int i = 0; i < 256; ++i) ASSERT_EQ(b.GetPalette()[i].GetValue(), 0xFF000000u | uint32_t(i) * 0x010101u);
}

TEST(BitmapPNG, PaletteTakesItsTransparencyAndWhiteBeyondIt) {
  ZPNGFixture f = Picture(4, 1, 8, PNG_COLOR_TYPE_PALETTE, 4, 0);
  f.rows[0] = {0, 1, 2, 3};
  // Five colours but only three transparency values: entries 3 and 4 must come out opaque, and the
  // entries from 5 on opaque white. Entry 4 is used by no pixel and must still be read.
  f.palette = {{10, 20, 30}, {40, 50, 60}, {70, 80, 90}, {100, 110, 120}, {1, 2, 3}};
  f.trans = {0, 128, 254};
  ZBitmap b;
  LoadPNG(b, f);
  ASSERT_TRUE(b.Indexed);
  const ZColor* p = b.GetPalette();
  EXPECT_EQ(p[0].GetValue(), 0x000A141Eu);
  EXPECT_EQ(p[1].GetValue(), 0x8028323Cu);
  EXPECT_EQ(p[2].GetValue(), 0xFE46505Au);
  EXPECT_EQ(p[3].GetValue(), 0xFF646E78u);
  EXPECT_EQ(p[4].GetValue(), 0xFF010203u);
  EXPECT_EQ(p[5].GetValue(), 0xFFFFFFFFu);
  EXPECT_EQ(p[255].GetValue(), 0xFFFFFFFFu);
  // Palettes below 8 bits are unpacked to one index a pixel.
  ZPNGFixture two = Picture(4, 1, 2, PNG_COLOR_TYPE_PALETTE, 1, 0);
  two.rows[0] = {0x1B}; // 0, 1, 2, 3
  two.palette = {f.palette.begin(), f.palette.begin() + 4};
  LoadPNG(b, two);
  EXPECT_EQ(std::vector<uint8_t>(b.GetIndexBytes(), b.GetIndexBytes() + 4), (std::vector<uint8_t>{0, 1, 2, 3}));
}

TEST(BitmapPNG, ColourPicturesBecomeThirtyTwoBits) {
  struct Case {
    const char* what;
    ZPNGFixture fixture;
    // The expected value of pixel 0.
    uint32_t first;
  };
  ZPNGFixture rgb = Picture(2, 1, 8, PNG_COLOR_TYPE_RGB, 6, 0);
  rgb.rows[0] = {10, 20, 30, 40, 50, 60};
  ZPNGFixture rgba = Picture(1, 1, 8, PNG_COLOR_TYPE_RGB_ALPHA, 4, 0);
  rgba.rows[0] = {10, 20, 30, 77};
  ZPNGFixture deep = Picture(1, 1, 16, PNG_COLOR_TYPE_RGB, 6, 0);
  // 16-bit samples shrink to 8 bits: 0xFFFF gives 255, 0x8080 gives 128.
  deep.rows[0] = {0xFF, 0xFF, 0x80, 0x80, 0x00, 0x00};
  ZPNGFixture greyAlpha = Picture(1, 1, 8, PNG_COLOR_TYPE_GRAY_ALPHA, 2, 0);
  greyAlpha.rows[0] = {90, 40};
  ZPNGFixture greyTrans = Picture(2, 1, 8, PNG_COLOR_TYPE_GRAY, 2, 0);
  greyTrans.rows[0] = {7, 8};
  greyTrans.greyTrans = true;
  // Grey 7 is declared transparent, so the pixel gets alpha 0 and keeps its colour. This also
  // makes an 8-bit grey picture 32-bit instead of indexed.
  greyTrans.greyTransValue = 7;
  ZPNGFixture interlaced = Picture(9, 9, 8, PNG_COLOR_TYPE_RGB, 27, 0);
  // Nine pixels a side reach past the 8 x 8 block in which PNG interlacing repeats. Red is x * 20
  // + y, different for each of the 81 pixels and at most 168, so a misplaced pixel shows up.
  for (int y = 0; y < 9; ++y)
    for (int x = 0; x < 9; ++x) {
      interlaced.rows[size_t(y)][size_t(x * 3)] = uint8_t(x * 20 + y);
      interlaced.rows[size_t(y)][size_t(x * 3 + 1)] = 5;
      interlaced.rows[size_t(y)][size_t(x * 3 + 2)] = 6;
    }
  interlaced.interlaced = true;
  const Case cases[] = {
      {"RGB gets alpha 255", rgb, 0xFF0A141Eu},     {"RGBA keeps alpha", rgba, 0x4D0A141Eu},
      {"16 bits scaled", deep, 0xFFFF8000u},        {"grey with alpha", greyAlpha, 0x285A5A5Au},
      {"transparent grey", greyTrans, 0x00070707u}, {"interlaced", interlaced, 0xFF000506u},
  };
  for (const Case& c : cases) {
    ZBitmap b;
    LoadPNG(b, c.fixture);
    ASSERT_FALSE(b.Indexed) << c.what;
    ASSERT_EQ(b.Width, c.fixture.width);
    EXPECT_EQ(b.Pixels[0], c.first) << c.what;
  }
  ZBitmap b;
  LoadPNG(b, rgb);
  EXPECT_EQ(b.Pixels[1], 0xFF28323Cu);
  // The same bitmap goes from 2 x 1 to 9 x 9, so this also covers loading over a picture of
  // another size.
  LoadPNG(b, interlaced);
  for (int y = 0; y < 9; ++y)
    for (int x = 0; x < 9; ++x) ASSERT_EQ(*b.PixelAt(x, y), 0xFF000506u | uint32_t(x * 20 + y) << 16);
}

TEST(BitmapPNG, SavedPicturesReadBackTheSameBytes) {
  ZBitmap b(5, 3);
  // Alpha runs from 1 to 15 here. At such low values any multiplying of colour by alpha on the way
  // would lose bits and fail the comparison.
  for (int32_t i = 0; i < 15; ++i) b.Pixels[i] = 0x01020304u * uint32_t(i + 1) + uint32_t(i * 77);
  const std::vector<uint8_t> bytes = SavedPNG(b);
  ZBitmap back;
  Over in(bytes);
  back.LoadPNG(in);
  ASSERT_EQ(back.Width, 5);
  ASSERT_EQ(back.Height, 3);
  EXPECT_EQ(0, std::memcmp(back.Pixels, b.Pixels, 15 * 4));
  // A 32-bit picture carries alpha in its pixels and needs no separate transparency chunk.
  EXPECT_EQ(ChunkLength(bytes, "tRNS"), -1);
}

TEST(BitmapPNG, IndexedPicturesWriteTransparencyOnlyWhenNeeded) {
  ZBitmap b;
  ZColor palette[256];
  for (int i = 0; i < 256; ++i) palette[i] = ZColor(uint8_t(i), 0, uint8_t(255 - i));
  b.SetSizeIndexedSystem(ZPoint(4, 2), palette);
  // The indexes are multiples of 30, from 0 to 210.
  for (int i = 0; i < 8; ++i) b.GetIndexBytes()[i] = uint8_t(i * 30);
  std::vector<uint8_t> opaque = SavedPNG(b);
  EXPECT_EQ(ChunkLength(opaque, "PLTE"), 256 * 3);
  EXPECT_EQ(ChunkLength(opaque, "tRNS"), -1);
  // No pixel uses entry 200, yet one palette alpha below 255 is enough for the chunk to be
  // written, with a value for each of the 256 entries.
  b.GetPalette()[200].alpha = 254;
  std::vector<uint8_t> translucent = SavedPNG(b);
  EXPECT_EQ(ChunkLength(translucent, "tRNS"), 256);
  ZBitmap back;
  Over in(translucent);
  back.LoadPNG(in);
  ASSERT_TRUE(back.Indexed);
  EXPECT_EQ(0, std::memcmp(back.GetIndexBytes(), b.GetIndexBytes(), 8));
  // 256 entries of 4 bytes.
  EXPECT_EQ(0, std::memcmp(back.GetPalette(), b.GetPalette(), 1024));
}

TEST(BitmapPNG, Failures) {
  ZBitmap empty;
  ZMemoryStream out;
  EXPECT_EQ(ZThrownMessage([&] { empty.SavePNG(out); }), "Empty image cannot be saved to PNG.");
  ZPNGFixture f = Picture(8, 8, 8, PNG_COLOR_TYPE_RGB, 24, 3);
  std::vector<uint8_t> bytes = f.Encode();
  // Half the file keeps the header intact, so the failure comes later than for the junk bytes
  // below.
  bytes.resize(bytes.size() / 2);
  ZBitmap b;
  Over cut(bytes);
  EXPECT_EQ(ZThrownMessage([&] { b.LoadPNG(cut); }), "Error loading a PNG file.");
  const std::vector<uint8_t> text = {'n', 'o', ' ', 'p', 'n', 'g', 0, 0, 0, 0, 0, 0};
  Over junk(text);
  EXPECT_EQ(ZThrownMessage([&] { b.LoadPNG(junk); }), "Error loading a PNG file.");
  // A header asking for more pixels than a bitmap may hold.
  ZPNGFixture huge = Picture(1, 1, 8, PNG_COLOR_TYPE_RGB, 3, 0);
  std::vector<uint8_t> big = huge.Encode();
  // Width and height are big-endian at offsets 16 and 20, after the signature and the length and
  // type of the first chunk. 65536 x 65536 is 2^32 pixels, more than 32 bits can count.
  big[16] = 0x00, big[17] = 0x01, big[18] = 0x00, big[19] = 0x00; // width 65536
  big[20] = 0x00, big[21] = 0x01, big[22] = 0x00, big[23] = 0x00; // height 65536
  Over bigIn(big);
  EXPECT_EQ(ZThrownMessage([&] { b.LoadPNG(bigIn); }), "Error loading a PNG file.");
}

TEST(BitmapJPEG, EmptyAndCutStreams) {
  ZBitmap b;
  const std::vector<uint8_t> nothing;
  Over empty(nothing);
  EXPECT_EQ(ZThrownMessage([&] { b.LoadJPEG(empty); }), "Error loading JPEG file - Empty input file");
  std::vector<uint8_t> pixels(64 * 64 * 4);
  // A horizontal ramp, column times 4, in all four channels. The alpha of 0 in the first column is
  // not kept by JPEG, so the loaded pixel has to be opaque.
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = uint8_t(i / 4 % 64 * 4);
  std::vector<uint8_t> jpeg = ZIMGWriter::EncodeJPEG(64, 64, pixels.data());
  jpeg.resize(jpeg.size() * 2 / 3);
  Over cut(jpeg);
  b.LoadJPEG(cut); // libjpeg completes the file with an end marker: no exception
  ASSERT_EQ(b.Width, 64);
  EXPECT_EQ(b.Pixels[0] >> 24, 255u);
}

// A TGA header followed by the given bytes.
std::vector<uint8_t> TGA(uint8_t idLength, uint8_t mapType, uint8_t imageType, uint16_t mapLength, uint8_t entryBits,
                         uint16_t width, uint16_t height, uint8_t depth, uint8_t descriptor,
                         const std::vector<uint8_t>& rest) {
  // The 18-byte header, with 16-bit values low byte first. The fixed zeros are the start of the
  // colour map and the origin of the image.
  std::vector<uint8_t> b = {idLength,
                            mapType,
                            imageType,
                            0,
                            0,
                            uint8_t(mapLength),
                            uint8_t(mapLength >> 8),
                            entryBits,
                            0,
                            0,
                            0,
                            0,
                            uint8_t(width),
                            uint8_t(width >> 8),
                            uint8_t(height),
                            uint8_t(height >> 8),
                            depth,
                            descriptor};
  b.insert(b.end(), rest.begin(), rest.end());
  return b;
}

// With convert left false, colour-mapped pictures stay indexed.
void LoadTGA(ZBitmap& b, const std::vector<uint8_t>& bytes, bool convert = false) {
  Over in(bytes);
  b.LoadTGA(in, convert);
}

TEST(BitmapTGA, RowsPixelFormsAndIdField) {
  ZBitmap b;
  // 24 bits, 1 x 2, stored bottom row first (descriptor bit 5 clear).
  LoadTGA(b, TGA(0, 0, 2, 0, 0, 1, 2, 24, 0, {1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(b.Pixels[0], 0xFF060504u);
  EXPECT_EQ(b.Pixels[1], 0xFF030201u);
  LoadTGA(b, TGA(0, 0, 2, 0, 0, 1, 2, 24, 0x20, {1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(b.Pixels[0], 0xFF030201u);
  // 16 bits: 0xFFFF is 248, 248, 248 with alpha 128; 8 bits grey; 32 bits as stored.
  LoadTGA(b, TGA(0, 0, 2, 0, 0, 2, 1, 16, 0x20, {0xFF, 0xFF, 0x1F, 0x00}));
  EXPECT_EQ(b.Pixels[0], 0x80F8F8F8u);
  EXPECT_EQ(b.Pixels[1], 0x000000F8u);
  LoadTGA(b, TGA(0, 0, 3, 0, 0, 1, 1, 8, 0x20, {77}));
  EXPECT_EQ(b.Pixels[0], 0xFF4D4D4Du);
  LoadTGA(b, TGA(0, 0, 2, 0, 0, 1, 1, 32, 0x20, {1, 2, 3, 4}));
  EXPECT_EQ(b.Pixels[0], 0x04030201u);
  // A 200-byte ID field is skipped.
  std::vector<uint8_t> rest(200, 0xEE);
  rest.insert(rest.end(), {9, 8, 7});
  LoadTGA(b, TGA(200, 0, 2, 0, 0, 1, 1, 24, 0x20, rest));
  EXPECT_EQ(b.Pixels[0], 0xFF070809u);
  // Width 0: an empty bitmap.
  LoadTGA(b, TGA(0, 0, 2, 0, 0, 0, 5, 24, 0x20, {}));
  EXPECT_EQ(b.Pixels, nullptr);
}

TEST(BitmapTGA, RunLengthPacketsStopAtTheLastPixel) {
  ZBitmap b;
  // 3 x 2: a literal packet of two pixels, then a repeat of 10 where 4 remain.
  LoadTGA(b, TGA(0, 0, 10, 0, 0, 3, 2, 24, 0x20, {0x01, 1, 1, 1, 2, 2, 2, 0x89, 9, 9, 9, 0xEE, 0xEE}));
  EXPECT_EQ(b.Pixels[0], 0xFF010101u);
  EXPECT_EQ(b.Pixels[1], 0xFF020202u);
  for (int i = 2; i < 6; ++i) EXPECT_EQ(b.Pixels[i], 0xFF090909u);
  // A literal packet the stream does not hold.
  EXPECT_EQ(ZThrownMessage([&] {
              // 0x05 announces six literal pixels, 18 bytes, where only 3 follow.
              LoadTGA(b, TGA(0, 0, 10, 0, 0, 3, 2, 24, 0x20, {0x05, 1, 1, 1}));
            }),
            "TGA image file is corrupt.");
}

TEST(BitmapTGA, ColourMappedStaysIndexedOrConverts) {
  // Two colour map entries, blue first, then the four indexes 1, 0, 1, 1.
  const std::vector<uint8_t> rest = {10, 20, 30, 40, 50, 60, 1, 0, 1, 1};
  ZBitmap b;
  LoadTGA(b, TGA(0, 1, 1, 2, 24, 2, 2, 8, 0x20, rest));
  ASSERT_TRUE(b.Indexed);
  EXPECT_EQ(b.GetPalette()[0].GetValue(), 0xFF1E140Au);
  // The map has two entries; the rest of the 256 are opaque white.
  EXPECT_EQ(b.GetPalette()[2].GetValue(), 0xFFFFFFFFu);
  EXPECT_EQ(b.GetIndexBytes()[1], 0);
  LoadTGA(b, TGA(0, 1, 1, 2, 24, 2, 2, 8, 0x20, rest), true);
  ASSERT_FALSE(b.Indexed);
  // Converted, index 1 is replaced by its colour 40, 50, 60 and the bitmap is no longer indexed.
  EXPECT_EQ(b.Pixels[0], 0xFF3C3228u);
  EXPECT_EQ(b.Pixels[1], 0xFF1E140Au);
}

TEST(BitmapTGA, Failures) {
  ZBitmap b;
  struct Case {
    std::vector<uint8_t> bytes;
    const char* message;
  };
  // Two kinds of short data give two messages. Missing pixel bytes or a short ID field report a
  // corrupt image, while a missing packet byte or a short colour map report the failed read. In
  // the 0x80 case one pixel is complete and the header of the next packet is absent; the 200-entry
  // map needs 800 bytes and has 2. The header cases are a file of 3 bytes, a map of more than 256
  // entries and map entries of 16 bits.
  const Case cases[] = {
      {{0, 0, 2}, "Invalid file contents. No TGA header present."},
      {TGA(0, 1, 1, 257, 24, 1, 1, 8, 0, {}), "Invalid file contents. Invalid TGA header."},
      {TGA(0, 1, 1, 2, 16, 1, 1, 8, 0, {}), "Invalid file contents. Invalid TGA header."},
      {TGA(0, 0, 2, 0, 0, 2, 2, 32, 0, {1, 2, 3}), "TGA image file is corrupt."},
      {TGA(200, 0, 2, 0, 0, 1, 1, 24, 0, {1, 2, 3}), "TGA image file is corrupt."},
      {TGA(0, 0, 2, 0, 0, 2, 1, 24, 0, {1, 2, 3, 4}), "TGA image file is corrupt."},
      {TGA(0, 0, 10, 0, 0, 200, 1, 24, 0, {0x81}), "TGA image file is corrupt."},
      {TGA(0, 0, 10, 0, 0, 2, 1, 24, 0, {0x80, 1, 2, 3}), "Could not read the required data from stream."},
      {TGA(0, 1, 1, 200, 32, 1, 1, 8, 0, {1, 2}), "Could not read the required data from stream."},
  };
  // One bitmap takes all the failures in turn, so each load must also cope with what the one
  // before left behind.
  for (const Case& c : cases) EXPECT_EQ(ZThrownMessage([&] { LoadTGA(b, c.bytes); }), c.message);
}

TEST(BitmapZIMG, TheSameBytesDecodeAlikeIntoPlainPicturesAndBitmaps) {
  std::vector<uint8_t> pixels(40 * 80 * 4);
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = uint8_t(i * 13 + i / 160);
  // The two decoded results are compared with each other and not with the source pixels, since
  // JPEG does not give those back exactly.
  for (const std::vector<uint8_t>& bytes :
       {ZIMGWriter::Pixels(40, 80, pixels.data()), ZIMGWriter::JPEG(40, 80, pixels.data()),
        ZIMGWriter::JPEGWithAlpha(40, 80, 40, pixels.data())}) {
    ZPlainPicture plain;
    Over a(bytes);
    ZIMG::Load(plain, a);
    ZBitmap b;
    Over c(bytes);
    b.LoadZIMG(c);
    ASSERT_EQ(b.Width, plain.GetWidth());
    ASSERT_EQ(b.Height, plain.GetHeight());
    EXPECT_EQ(0, std::memcmp(b.Pixels, plain.GetBits(), 40 * 80 * 4));
  }
  // The header alone: the size without pixels.
  const std::vector<uint8_t> header = ZIMGWriter::Pixels(262144, 0, nullptr);
  ZBitmap sized;
  Over h(header);
  sized.ReadZIMGSize(h);
  EXPECT_EQ(sized.Width, 262144);
  EXPECT_EQ(sized.Pixels, nullptr);
}

TEST(BitmapZIMG, FrameDeltasDecodeAgainstThePreviousOrTheFirstFrame) {
  // Three frames of one 2-pixel row; each frame stores 10 more than the one above (+128).
  ZBitmap strip(2, 3);
  // Deltas are stored with 128 added, so 0x8A, which is 138, means +10. The first row is frame 1
  // and holds plain values.
  for (int i = 0; i < 6; ++i) strip.Pixels[i] = i < 2 ? 0x40302010u : 0x8A8A8A8Au;
  // A frame height of 1 splits the strip into three frames. Each byte is handled by itself, alpha
  // too: 0x40 + 10 = 0x4A, then 0x54 in frame 3.
  DecodeFrameDeltas(strip, 1);
  EXPECT_EQ(strip.Pixels[2], 0x4A3A2A1Au);
  EXPECT_EQ(strip.Pixels[4], 0x54443424u); // against the decoded frame 2
  // An alpha plane against the first frame: a frame of 128s repeats frame 1.
  ZBitmap alpha(2, 3);
  // Two alpha bytes a frame: the first pair is plain, the others are offsets around 128. In frame
  // 3, 138 turns 9 into 19 and 118 turns 200 into 190.
  const uint8_t plane[6] = {9, 200, 128, 128, 138, 118};
  ZMemoryStream in;
  in.Attach(plane, 6);
  LoadAlphaPlane(alpha, 1, in);
  EXPECT_EQ(alpha.Pixels[2] >> 24, 9u);
  EXPECT_EQ(alpha.Pixels[3] >> 24, 200u);
  EXPECT_EQ(alpha.Pixels[4] >> 24, 19u); // frame 3 against frame 1, not frame 2
  EXPECT_EQ(alpha.Pixels[5] >> 24, 190u);
  // A frame height not below the height changes nothing.
  ZBitmap single(2, 1);
  single.Pixels[0] = 0x12345678u;
  DecodeFrameDeltas(single, 1);
  EXPECT_EQ(single.Pixels[0], 0x12345678u);
}

TEST(BitmapFile, TheExtensionChoosesTheReaderAndEveryFailureTriesTGA) {
  ZTempFolder folder;
  ZBitmap picture(3, 2);
  picture.Fill(ZColor(10, 20, 30));
  // The upper-case extension must still reach the PNG reader; the TGA fallback could not read this
  // file.
  const ZString png = ZStringOfUtf8(folder.Path() + "/a.PNG");
  picture.SavePNG(png);
  ZBitmap b;
  b.LoadFromFile(png);
  // The last of the six pixels.
  EXPECT_EQ(b.Pixels[5], 0xFF0A141Eu);
  EXPECT_TRUE(b.IsChanged());
  // PNG data under another name fails as JPEG, then as TGA.
  std::filesystem::copy_file(folder.Path() + "/a.PNG", folder.Path() + "/b.jpg");
  const ZString jpg = ZStringOfUtf8(folder.Path() + "/b.jpg");
  EXPECT_EQ(ZThrownMessage([&] { b.LoadFromFile(jpg); }), "Could not load image \"" + Utf8Of(jpg) + "\".");
  // A TGA under any name is read as one, also after its own reader failed.
  const std::vector<uint8_t> tga = TGA(0, 0, 2, 0, 0, 1, 1, 24, 0, {1, 2, 3});
  std::ofstream(folder.Path() + "/c.png", std::ios::binary).write(reinterpret_cast<const char*>(tga.data()), 21);
  // The PNG reader throws first, and its failure must not keep the TGA reader from filling the
  // same bitmap.
  b.LoadFromFile(ZStringOfUtf8(folder.Path() + "/c.png"));
  EXPECT_EQ(b.Pixels[0], 0xFF030201u);
  // A file that cannot be opened ends in the same message as one that cannot be decoded.
  EXPECT_EQ(ZThrownMessage([&] { b.LoadFromFile(ZStringOfUtf8(folder.Path() + "/missing.zimg")); }),
            "Could not load image \"" + folder.Path() + "/missing.zimg\".");
}

} // namespace
