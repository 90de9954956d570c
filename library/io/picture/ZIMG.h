// ZIMG.h
//
// The framework's own picture format: a 36-byte little-endian header (magic "ZIMG",
// width, height, frame height, type, two part sizes, two reserved fields written as -1),
// then the pixels: type 0 one zlib stream of 32-bit pixels (blue, green, red, alpha), type
// 1 a JPEG, type 2 a JPEG for the colour followed by a zlib alpha plane. In a type-2
// strip (0 < frame height < height) every alpha byte after the first frame is stored as
// the difference to the same pixel of the first frame, plus 128.
//
//   ZPlainPicture picture;
//   ZIMG::Load(picture, stream);        // from the stream's position
//
// Failures are ZExceptions with an empty context: a short header the stream read error,
// "ZIMG file is corrupt." (magic, sizes, a picture above the pixel sinks' bound, pixel or
// alpha data that inflate to more than the picture holds), "Unknown ZIMG file type.
// Please update the software.", and the errors of the zlib stream and the JPEG reader. No
// locks; each call works on its own picture and on streams local to it.
#pragma once

#include <cstdint>

class ZPixelSink;
class ZStream;

class ZIMG {
public:
  static constexpr int32_t kHeaderSize = 36;
  static constexpr int32_t kMaxSide = 262144;
  enum : int32_t { kPixels = 0, kJPEG = 1, kJPEGWithAlpha = 2 };

  struct Header {
    int32_t width = 0;
    int32_t height = 0;
    int32_t frameHeight = 0;
    int32_t type = 0;
    int32_t colourSize = 0;
    int32_t alphaSize = 0;
  };

  // Replaces the picture with the one that starts at the stream's position.
  static void Load(ZPixelSink& picture, ZStream& stream);
  // Reads and checks only the header; the picture takes its size without pixels.
  static void ReadSize(ZPixelSink& picture, ZStream& stream);
  static Header ReadHeader(ZStream& stream);
  // The 36 header bytes of a picture (reserved fields -1).
  static void WriteHeader(const Header& header, uint8_t* out);
  // Undoes first-frame delta coding of the alpha bytes of `pixels` (4 bytes each), for
  // a picture of width x height with frames of frameHeight rows, within `count` pixels.
  static void DecodeAlphaFrames(uint8_t* pixels, int64_t count, int32_t width, int32_t height, int32_t frameHeight);
};
