// ZTGA.h
//
// TGA pictures: true colour of 8 (grey), 16, 24 or 32 bits and colour-mapped pictures
// (palettes of up to 256 entries of 24 or 32 bits), plain or run-length encoded, rows from
// the bottom unless descriptor bit 5 says from the top. 16-bit pixels give alpha 128 when
// their attribute bit is set, else 0. A colour-mapped picture stays indexed unless it is
// to be converted to 32 bits.
//
//   ZTGA::Load(bitmapSink, stream, /*convertColorMapped*/ false);
//
// Failures are ZExceptions with an empty context: "Invalid file contents. No TGA header
// present." and "Invalid file contents. Invalid TGA header." (code 256), "TGA image file
// is corrupt." (code 0: an ID field, a literal packet or pixel data that the stream does
// not hold, a true-colour depth other than 8, 16, 24 or 32 bits, a picture above the
// pixel sinks' bound), and the stream read
// error for other short reads. A run-length packet past the last pixel is cut there. After
// a failure the target may be sized and partly written. No locks.
#pragma once

class ZPixelSink;
class ZStream;

class ZTGA {
public:
  static void Load(ZPixelSink& target, ZStream& stream, bool convertColorMapped);
};
