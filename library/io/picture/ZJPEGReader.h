// ZJPEGReader.h
//
// Decodes a JPEG from a stream into a 32-bit picture through libjpeg-turbo, reading the
// stream in blocks of 4096 bytes until the end-of-image marker. A stream that ends early
// is completed with an end-of-image marker (libjpeg's "premature end" warning, not an
// error), so a cut JPEG decodes as far as it goes.
//
//   ZJPEGReader::Load(picture, stream);
//
// libjpeg errors throw "Error loading JPEG file - {0}" (code 0) with libjpeg's text; a
// stream's own exception passes through unchanged. The decompressor is destroyed on every
// way out. Colour JPEGs give RGB with alpha 255; greyscale and CMYK pictures are converted.
#pragma once

class ZPlainPicture;
class ZStream;

class ZJPEGReader {
public:
  static void Load(ZPlainPicture& picture, ZStream& stream);
};
