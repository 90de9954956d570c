// ZJPEGReader.h
//
// Decodes a JPEG from a stream into a 32-bit picture (any pixel sink) through
// libjpeg-turbo, reading the stream in blocks of 4096 bytes until the end-of-image marker. A stream that ends early
// is completed with an end-of-image marker (libjpeg's "premature end" warning, not an
// error), so a cut JPEG decodes as far as it goes.
//
//   ZJPEGReader::Load(picture, stream);
//
// libjpeg errors throw "Error loading JPEG file - {0}" (code 0) with libjpeg's text, a
// picture above the sinks' bound "Error loading JPEG file - Image is too large."; a
// stream's own exception passes through unchanged. The decompressor is destroyed on every
// way out. Colour JPEGs give RGB with alpha 255; greyscale and CMYK pictures are converted.
#pragma once

#include <cstdint>

class ZPixelSink;
class ZStream;

class ZJPEGReader {
public:
  // The decoded pixels (as the sink holds them, null for an empty picture) and the size.
  struct Result {
    uint32_t* pixels = nullptr;
    int32_t width = 0;
    int32_t height = 0;
  };
  static Result Load(ZPixelSink& target, ZStream& stream);
};
