// ZPixelSink.h
//
// What the picture decoders write into, so that one decoder of each format serves every
// picture type (the GUI's bitmaps, the plain pictures of this layer): a 32-bit picture
// (0xAARRGGBB words, bytes blue, green, red, alpha, rows from the top) or an indexed one
// (256 palette colours and one index byte per pixel). Decoders refuse pictures above
// kMaxBytes before they ask a sink for memory.
//
//   ZPlainPicture picture;                 // a ZPixelSink
//   ZPNG::Load(picture, stream);
//
// A sink is filled by one decoder at a time.
#pragma once

#include <cstdint>

class ZStream;

class ZPixelSink {
public:
  // The largest 32-bit picture a decoder hands a sink: width x height x 4 bytes.
  static constexpr int64_t kMaxBytes = int64_t(256) << 20;
  static bool Fits(int64_t width, int64_t height) {
    return width >= 0 && height >= 0 && width * height * 4 <= kMaxBytes;
  }
  // The bytes a stream still holds when it knows (memory, files, views), else -1: decoders
  // refuse a picture whose data cannot be there before they allocate its pixels.
  static int64_t BytesLeft(ZStream& stream);
  // Fewer compressed bytes than this cannot hold `raw` bytes (deflate packs at best about
  // 1032 into one; the bound leaves room to spare).
  static int64_t FewestDeflatedBytes(int64_t raw) { return raw / 4096; }

  virtual ~ZPixelSink();

  // Empties the target (no pixels, size 0 x 0).
  virtual void Clear() = 0;
  // A 32-bit picture of the size with every byte 0xFF (opaque white); returns its pixels,
  // or null when a dimension is 0 or less (the target is then empty).
  virtual uint32_t* SetSize(int32_t width, int32_t height) = 0;
  // An indexed picture of the size with the 256 palette colours copied in; returns its
  // index bytes (width per row), or null when a dimension is 0 or less.
  virtual uint8_t* SetSizeIndexed(int32_t width, int32_t height, const uint32_t* palette) = 0;
  // The size a header tells, without pixels.
  virtual void SetDimensions(int32_t width, int32_t height) = 0;
  // A decoder is done writing (also after a failure): a target without an indexed form
  // turns its index bytes into colours here.
  virtual void Finish();
};

// What a picture writer reads: a 32-bit or an indexed picture in the layouts above.
struct ZPixelSource {
  int32_t width = 0;
  int32_t height = 0;
  const uint32_t* pixels = nullptr;  // 32-bit form
  const uint32_t* palette = nullptr; // indexed form: 256 colours
  const uint8_t* indexes = nullptr;  // indexed form: width x height bytes
};
