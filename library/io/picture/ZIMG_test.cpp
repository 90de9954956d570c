/*
 * Builds ZIMG pictures in memory, loads them into a ZPlainPicture and checks sizes, pixels and the
 * exact exception texts. Pattern, Flat and Header make raw input, ZIMGWriter packs it, and Load
 * runs the reader over the bytes. The damage tests patch packed bytes at fixed places: the colour
 * size at offset 20, the alpha size at 24, the first part at 36. A change of the header layout
 * therefore has to be made here as well.
 */
#include "library/io/picture/ZIMG.h"

#include "library/core/string/testing/ZThrownMessage.h"
#include "library/io/picture/ZPlainPicture.h"
#include "library/io/picture/testing/ZIMGWriter.h"
#include "library/io/stream/ZMemoryStream.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// BGRA pixels whose bytes differ pixel by pixel.
std::vector<uint8_t> Pattern(int32_t width, int32_t height) {
  std::vector<uint8_t> p(size_t(width) * size_t(height) * 4);
  // The i / 4 term shifts each pixel by one more, modulo 256: pixel 0 is 0, 7, 14, 21 and pixel 1
  // is 29, 36, 43, 50.
  for (size_t i = 0; i < p.size(); ++i) p[i] = uint8_t(i * 7 + i / 4);
  return p;
}

// A flat colour with the given alpha per pixel.
std::vector<uint8_t> Flat(int32_t width, int32_t height, uint8_t r, uint8_t g, uint8_t b,
                          const std::vector<uint8_t>& alpha) {
  std::vector<uint8_t> p(size_t(width) * size_t(height) * 4);
  // The alpha list sets the number of pixels written, so it may not hold more than width x height
  // entries; pixels beyond a shorter list stay all zero.
  for (size_t i = 0; i < alpha.size(); ++i) {
    p[i * 4] = b;
    p[i * 4 + 1] = g;
    p[i * 4 + 2] = r;
    p[i * 4 + 3] = alpha[i];
  }
  return p;
}

// Attaches a new stream on each call, so a test can load the same bytes again or reuse one picture
// for several loads.
void Load(ZPlainPicture& picture, const std::vector<uint8_t>& bytes) {
  ZMemoryStream in;
  in.Attach(bytes.data(), int32_t(bytes.size()));
  ZIMG::Load(picture, in);
}

// A header with no data behind it: frame height and both part sizes are 0. The magic is copied in
// after WriteHeader so that a test can replace it, and it must have at least four characters.
std::vector<uint8_t> Header(int32_t width, int32_t height, int32_t type, const char* magic = "ZIMG") {
  std::vector<uint8_t> bytes(ZIMG::kHeaderSize);
  ZIMG::WriteHeader(ZIMG::Header{width, height, 0, type, 0, 0}, bytes.data());
  std::memcpy(bytes.data(), magic, 4);
  return bytes;
}

TEST(ZIMG, CompressedPixelsDecodeExactly) {
  const std::vector<uint8_t> pixels = Pattern(5, 3);
  const std::vector<uint8_t> bytes = ZIMGWriter::Pixels(5, 3, pixels.data());
  // The two bytes checked next are the zlib stream header, which also proves that the pixel data
  // starts right behind the 36 header bytes.
  ASSERT_EQ(bytes[36], 0x78);
  ASSERT_EQ(bytes[37], 0xDA);  // maximum compression
  ZPlainPicture picture;
  Load(picture, bytes);
  ASSERT_EQ(picture.GetWidth(), 5);
  ASSERT_EQ(picture.GetHeight(), 3);
  EXPECT_EQ(std::memcmp(picture.GetBits(), pixels.data(), pixels.size()), 0);
  // Checks the word order as well as the bytes: 0, 7, 14, 21 in memory must read as 0x150E0700,
  // with alpha on top.
  EXPECT_EQ(picture.GetPixel(0, 0), uint32_t(pixels[0] | pixels[1] << 8 | pixels[2] << 16 | pixels[3] << 24));
}

TEST(ZIMG, EmptyPictureLoadsWithoutPixelData) {
  ZPlainPicture picture;
  // Gives the picture pixels first, so the test also shows that loading an empty picture drops the
  // old ones.
  picture.SetSize(4, 4);
  Load(picture, Header(0, 0, ZIMG::kPixels));
  EXPECT_EQ(picture.GetWidth(), 0);
  EXPECT_FALSE(picture.HasPixels());
}

TEST(ZIMG, HeaderFailures) {
  struct Case {
    std::vector<uint8_t> bytes;
    const char* message;
    int32_t code;
  };
  // One byte less than a whole header, which makes the read itself fail; this is the only case
  // with code 256.
  std::vector<uint8_t> short35 = Header(2, 2, 0);
  short35.resize(35);
  // The sides of 262145 are one above the largest side that the size-only test below accepts.
  const Case cases[] = {
      {Header(2, 2, 0, "ZIMH"), "ZIMG file is corrupt.", 0},
      {Header(262145, 1, 0), "ZIMG file is corrupt.", 0},
      {Header(1, 262145, 0), "ZIMG file is corrupt.", 0},
      {Header(-1, 1, 0), "ZIMG file is corrupt.", 0},
      {short35, "Could not read the required data from stream.", 256},
      {Header(2, 2, 3), "Unknown ZIMG file type. Please update the software.", 0},
      {Header(2, 2, -1), "Unknown ZIMG file type. Please update the software.", 0},
  };
  for (const Case& c : cases) {
    ZPlainPicture picture;
    ZExpectThrows([&] { Load(picture, c.bytes); }, c.message, c.code);
  }
}

TEST(ZIMG, SizeOnlyReadAcceptsTheLargestSide) {
  ZPlainPicture picture;
  // There is no pixel data behind this header, so the test passes only if ReadSize stops after the
  // header.
  const std::vector<uint8_t> bytes = Header(262144, 3, ZIMG::kPixels);
  ZMemoryStream in;
  in.Attach(bytes.data(), int32_t(bytes.size()));
  ZIMG::ReadSize(picture, in);
  EXPECT_EQ(picture.GetWidth(), 262144);
  EXPECT_EQ(picture.GetHeight(), 3);
  EXPECT_FALSE(picture.HasPixels());
}

TEST(ZIMG, DamagedPixelData) {
  const std::vector<uint8_t> pixels = Pattern(16, 16);
  std::vector<uint8_t> cut = ZIMGWriter::Pixels(16, 16, pixels.data());
  // The header stays whole, so the error has to come from inflating and not from the header
  // checks.
  cut.resize(cut.size() - 20);
  std::vector<uint8_t> garbled = ZIMGWriter::Pixels(16, 16, pixels.data());
  // Starting at 40 keeps the 36 header bytes and the two zlib header bytes intact, so the damage
  // lies in the deflated data itself.
  for (size_t i = 40; i < garbled.size(); ++i) garbled[i] ^= 0x5A;
  ZPlainPicture picture;
  // A zlib stream cut short is damaged content to the inflating stream.
  EXPECT_EQ(ZThrownMessage([&] { Load(picture, cut); }), "Source compressed stream has invalid content.");
  EXPECT_EQ(ZThrownMessage([&] { Load(picture, garbled); }), "Source compressed stream has invalid content.");
  // Asking for more pixels than a picture may hold (256 MiB), or holding more data than
  // the picture has pixels.
  EXPECT_EQ(ZThrownMessage([&] { Load(picture, Header(262144, 262144, ZIMG::kPixels)); }), "ZIMG file is corrupt.");
  // Just over the bound: 8192 x 8192 x 4 is exactly 256 MiB, and this picture has one row more.
  EXPECT_EQ(ZThrownMessage([&] { Load(picture, Header(8192, 8193, ZIMG::kPixels)); }), "ZIMG file is corrupt.");
  std::vector<uint8_t> longer = ZIMGWriter::Pixels(16, 16, pixels.data());
  // The data inflates to 16 x 16 x 4 = 1024 bytes, but the new header has room for only 512.
  ZIMG::WriteHeader(ZIMG::Header{16, 8, 0, ZIMG::kPixels, 0, 0}, longer.data());
  EXPECT_EQ(ZThrownMessage([&] { Load(picture, longer); }), "ZIMG file is corrupt.");
}

TEST(ZIMG, JPEGPictureIsOpaque) {
  // The source alpha is 0 throughout, so the 255 expected below can't have come from the input.
  const std::vector<uint8_t> pixels = Flat(24, 10, 200, 40, 90, std::vector<uint8_t>(240, 0));
  ZPlainPicture picture;
  Load(picture, ZIMGWriter::JPEG(24, 10, pixels.data(), 95));
  ASSERT_EQ(picture.GetWidth(), 24);
  ASSERT_EQ(picture.GetHeight(), 10);
  const uint32_t p = picture.GetPixel(12, 5);
  EXPECT_EQ(p >> 24, 255u);
  // JPEG is lossy, so the colours are compared with a tolerance, while alpha has to be exact.
  EXPECT_NEAR(int((p >> 16) & 255), 200, 3);
  EXPECT_NEAR(int((p >> 8) & 255), 40, 3);
  EXPECT_NEAR(int(p & 255), 90, 3);
}

TEST(ZIMG, JPEGFailuresCarryLibjpegsText) {
  ZPlainPicture picture;
  // With nothing behind the header the first read returns no bytes, which ZJPEGReader reports as
  // an empty file and not as a cut one.
  std::vector<uint8_t> empty = Header(4, 4, ZIMG::kJPEG);
  EXPECT_EQ(ZThrownMessage([&] { Load(picture, empty); }), "Error loading JPEG file - Empty input file");
  std::vector<uint8_t> junk = Header(4, 4, ZIMG::kJPEG);
  junk.insert(junk.end(), 100, 0x33);
  // The rest of the text is libjpeg's own, so only the start is compared: rfind with position 0
  // can match nowhere else.
  EXPECT_EQ(ZThrownMessage([&] { Load(picture, junk); }).rfind("Error loading JPEG file - ", 0), 0u);
  // A JPEG cut after its header decodes as far as it goes (libjpeg only warns).
  const std::vector<uint8_t> pixels = Pattern(64, 64);
  std::vector<uint8_t> cut = ZIMGWriter::JPEG(64, 64, pixels.data());
  cut.resize(cut.size() * 2 / 3);
  Load(picture, cut);
  EXPECT_EQ(picture.GetWidth(), 64);
}

// Alpha frames of a 3-wide strip with 2-row frames: frame 2 differs from frame 1 and
// frame 3 from both, so a decoder against the previous frame gets frame 3 wrong.
TEST(ZIMG, AlphaStripIsDecodedAgainstTheFirstFrame) {
  const int32_t w = 3, h = 7, f = 2;  // the last frame is cut to one row
  std::vector<uint8_t> alpha(size_t(w * h));
  // Gives the frames different values at the same place: the first pixels of the four frames are
  // 11, 233, 199 and 165.
  for (size_t i = 0; i < alpha.size(); ++i) alpha[i] = uint8_t(i * 37 + 11);
  const std::vector<uint8_t> pixels = Flat(w, h, 10, 220, 30, alpha);
  // Besides the true frame height this tries 0, exactly the picture height and more than it; the
  // alpha must come out the same each time.
  for (int32_t frameHeight : {f, 0, h, h + 5}) {
    ZPlainPicture picture;
    Load(picture, ZIMGWriter::JPEGWithAlpha(w, h, frameHeight, pixels.data()));
    ASSERT_EQ(picture.GetWidth(), w);
    ASSERT_EQ(picture.GetHeight(), h);
    for (int32_t i = 0; i < w * h; ++i)
      EXPECT_EQ(picture.GetPixel(i % w, i / w) >> 24, alpha[size_t(i)]) << "pixel " << i << ", frames " << frameHeight;
    EXPECT_NEAR(int((picture.GetPixel(1, 1) >> 8) & 255), 220, 4);
  }
  // Stored as it is, a plane of 128s after the first frame repeats it.
  std::vector<uint8_t> plane(size_t(w * h), 128);
  // The first frame holds plain alpha values, here 50 to 55 for its six pixels. The 128s left in
  // the later frames stand for no difference from it.
  for (int32_t i = 0; i < w * f; ++i) plane[size_t(i)] = uint8_t(50 + i);
  ZIMG::Header header{w, h, f, ZIMG::kJPEGWithAlpha, 0, 0};
  std::vector<uint8_t> colour = ZIMGWriter::EncodeJPEG(w, h, pixels.data());
  std::vector<uint8_t> packed = ZIMGWriter::Deflate(plane.data(), plane.size());
  // Both sizes can only be filled in once the parts are packed, because the header states their
  // packed lengths.
  header.colourSize = int32_t(colour.size());
  header.alphaSize = int32_t(packed.size());
  ZPlainPicture picture;
  Load(picture, ZIMGWriter::Assemble(header, colour, packed));
  // Pixel 6 opens the second frame and pixel 18 the cut last one, so both expect 50 again.
  for (int32_t i = 0; i < w * h; ++i) EXPECT_EQ(picture.GetPixel(i % w, i / w) >> 24, uint32_t(50 + i % (w * f))) << i;
}

TEST(ZIMG, DamagedAlphaPart) {
  const int32_t w = 8, h = 8;
  const std::vector<uint8_t> pixels = Pattern(w, h);
  std::vector<uint8_t> bytes = ZIMGWriter::JPEGWithAlpha(w, h, 0, pixels.data());
  ZPlainPicture picture;
  std::vector<uint8_t> cut = bytes;
  // The header still states the full alpha size, so the file now ends six bytes before the alpha
  // part should.
  cut.resize(cut.size() - 6);
  // The parts the header states are not all there: refused before anything is decoded.
  EXPECT_EQ(ZThrownMessage([&] { Load(picture, cut); }), "ZIMG file is corrupt.");
  // Garbled alpha data is the inflating stream's damaged content.
  std::vector<uint8_t> garbled = bytes;
  // The alpha part is the last in the file, so changing the final eight bytes leaves the header
  // and the JPEG as they were.
  for (size_t i = garbled.size() - 8; i < garbled.size(); ++i) garbled[i] ^= 0x55;
  EXPECT_EQ(ZThrownMessage([&] { Load(picture, garbled); }), "Source compressed stream has invalid content.");
  // A complete plane of too few bytes.
  std::vector<uint8_t> small = ZIMGWriter::JPEGWithAlpha(w, h, 0, pixels.data());
  // The 8 x 8 picture needs 64 alpha bytes. The zlib stream of these 10 is whole, so the failure
  // is a short read and not damaged content.
  const std::vector<uint8_t> plane(10, 255);
  const std::vector<uint8_t> packed = ZIMGWriter::Deflate(plane.data(), plane.size());
  const int32_t colourSize = int32_t(small[20] | small[21] << 8 | small[22] << 16 | small[23] << 24);
  // Cuts the file right behind the JPEG and puts the small plane there; the alpha size at offset
  // 24 must then be set to match.
  small.resize(size_t(36 + colourSize));
  small.insert(small.end(), packed.begin(), packed.end());
  const int32_t alphaSize = int32_t(packed.size());
  std::memcpy(small.data() + 24, &alphaSize, 4);
  EXPECT_EQ(ZThrownMessage([&] { Load(picture, small); }), "Could not read the required data from stream.");
  std::vector<uint8_t> negative = bytes;
  // Four 0xFF bytes are -1 as a signed 32-bit size.
  negative[24] = 0xFF, negative[25] = 0xFF, negative[26] = 0xFF, negative[27] = 0xFF;
  EXPECT_EQ(ZThrownMessage([&] { Load(picture, negative); }), "ZIMG file is corrupt.");
  std::vector<uint8_t> noColour = bytes;
  // The JPEG is still in the file, but with a stated size of 0 the decoder must get none of it.
  noColour[20] = noColour[21] = noColour[22] = noColour[23] = 0;
  EXPECT_EQ(ZThrownMessage([&] { Load(picture, noColour); }), "Error loading JPEG file - Empty input file");
}

TEST(ZIMG, HeaderClaimingMorePixelsThanTheJPEGStaysInside) {
  const std::vector<uint8_t> pixels = Pattern(4, 4);
  std::vector<uint8_t> bytes = ZIMGWriter::JPEGWithAlpha(4, 4, 1, pixels.data());
  // Only the height is false: the JPEG and its alpha plane have 4 rows, the header says 400. The
  // real part sizes are copied over so that loading gets past the size checks, and the JPEG's
  // height wins.
  ZIMG::Header header{4, 400, 1, ZIMG::kJPEGWithAlpha, 0, 0};
  std::memcpy(&header.colourSize, bytes.data() + 20, 4);
  std::memcpy(&header.alphaSize, bytes.data() + 24, 4);
  ZIMG::WriteHeader(header, bytes.data());
  ZPlainPicture picture;
  Load(picture, bytes);  // ASan watches the frame decoding
  EXPECT_EQ(picture.GetHeight(), 4);
}

} // namespace
