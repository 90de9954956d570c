/*
 * Reads the picture format's header and decodes the pixels behind it into a sink. Load picks the
 * path by type: zlib data straight into the pixels, a JPEG, or a JPEG whose alpha bytes are then
 * filled from a zlib plane and, in strips, restored from differences. Sizes are compared with the
 * bytes left in the stream before pixel data is decoded, except for a plain JPEG. Errors are
 * thrown, and by then the picture may already have its new size.
 */
#include "library/io/picture/ZIMG.h"

#include "library/core/string/ZException.h"
#include "library/io/picture/ZJPEGReader.h"
#include "library/io/picture/ZPixelSink.h"
#include "library/io/stream/ZSizeStream.h"
#include "library/io/stream/ZStream.h"
#include "library/io/stream/ZZlibStream.h"

#include <algorithm>
#include <cstring>

namespace {

int32_t Int32At(const uint8_t* p) {
  // Widening each byte to unsigned first keeps the shift by 24 from overflowing a signed int. Four
  // bytes of 255 give -1, and the result does not depend on the machine's byte order.
  return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
}

void PutInt32(uint8_t* p, int32_t value) {
  const uint32_t v = uint32_t(value);
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
  p[2] = uint8_t(v >> 16);
  p[3] = uint8_t(v >> 24);
}

[[noreturn]] void ThrowCorrupt() { throw ZException(ZString("ZIMG file is corrupt.")); }

// Reads the rest of a view, so the stream under it stands at the view's end.
void Drain(ZStream& view) {
  uint8_t scratch[4096];
  while (view.Read(scratch, sizeof scratch) > 0) {
  }
}

// Fails when the inflating stream would deliver more than the picture holds.
void ExpectEnd(ZStream& inflater) {
  uint8_t extra;
  if (inflater.Read(&extra, 1) > 0) ThrowCorrupt();
}

void LoadAlphaPlane(uint32_t* pixels, int64_t count, ZStream& stream, int32_t alphaSize) {
  ZSizeStream view;
  // The view ends after alphaSize bytes, so the inflater cannot read on into whatever follows the
  // plane.
  view.Open(&stream, alphaSize, false, false);
  ZZlibStream inflater;
  inflater.Open(&view, false, 0);
  uint8_t* bytes = reinterpret_cast<uint8_t*>(pixels);
  uint8_t block[4096];
  for (int64_t done = 0; done < count;) {
    // With 5000 pixels the passes take 4096 and then 904 bytes. With none the loop is skipped, yet
    // the end of the data is still checked.
    const int32_t want = int32_t(std::min<int64_t>(count - done, sizeof block));
    if (ReadFully(inflater, block, want) != want) ThrowStreamReadError();
    // Alpha is the last of a pixel's four bytes, so pixel 2 gets its value at byte 11 and the
    // colour bytes stay as they are.
    for (int32_t k = 0; k < want; ++k) bytes[(done + k) * 4 + 3] = block[k];
    done += want;
  }
  ExpectEnd(inflater);
  inflater.Close();
}

} // namespace

ZIMG::Header ZIMG::ReadHeader(ZStream& stream) {
  uint8_t bytes[kHeaderSize];
  if (ReadFully(stream, bytes, kHeaderSize) != kHeaderSize) ThrowStreamReadError();
  Header header;
  header.width = Int32At(bytes + 4);
  header.height = Int32At(bytes + 8);
  header.frameHeight = Int32At(bytes + 12);
  header.type = Int32At(bytes + 16);
  header.colourSize = Int32At(bytes + 20);
  header.alphaSize = Int32At(bytes + 24);
  // Checks only the magic and the sides; zero sides pass. Load judges the type and the part sizes,
  // so ReadSize accepts a header of unknown type.
  if (std::memcmp(bytes, "ZIMG", 4) != 0 || header.width < 0 || header.height < 0 || header.width > kMaxSide ||
      header.height > kMaxSide)
    ThrowCorrupt();
  return header;
}

// The caller provides kHeaderSize bytes at `out`. The values are written as given, without the
// checks made on reading.
void ZIMG::WriteHeader(const Header& header, uint8_t* out) {
  std::memcpy(out, "ZIMG", 4);
  PutInt32(out + 4, header.width);
  PutInt32(out + 8, header.height);
  PutInt32(out + 12, header.frameHeight);
  PutInt32(out + 16, header.type);
  PutInt32(out + 20, header.colourSize);
  PutInt32(out + 24, header.alphaSize);
  PutInt32(out + 28, -1);
  PutInt32(out + 32, -1);
}

void ZIMG::ReadSize(ZPixelSink& picture, ZStream& stream) {
  const Header header = ReadHeader(stream);
  picture.SetDimensions(header.width, header.height);
}

void ZIMG::DecodeAlphaFrames(uint8_t* pixels, int64_t count, int32_t width, int32_t height, int32_t frameHeight) {
  // The number of pixels in one frame, in 64 bits because the frame height comes unchecked from
  // the header.
  const int64_t period = int64_t(frameHeight) * width;
  // The header's size may claim more pixels than the colour part decoded: stay inside.
  const int64_t end = std::min<int64_t>(int64_t(width) * height, count);
  // One frame or none means there are no differences to undo. This also keeps a zero width away
  // from the modulo below.
  if (frameHeight <= 0 || period >= int64_t(width) * height || period <= 0) return;
  for (int64_t i = period; i < end; ++i) {
    uint8_t& alpha = pixels[i * 4 + 3];
    // With a width of 2 and frames of 1 row, pixel 5 refers to pixel 1. A first-frame alpha of 200
    // and a stored 100 give 172; 10 and 100 give -18, which wraps to 238. The loop starts after
    // the first frame, so the reference values are never altered.
    alpha = uint8_t(alpha + pixels[(i % period) * 4 + 3] - 128);
  }
}

void ZIMG::Load(ZPixelSink& picture, ZStream& stream) {
  const Header header = ReadHeader(stream);
  // The format allows 262144 x 262144; no picture of this program comes near the bound.
  if (!ZPixelSink::Fits(header.width, header.height)) ThrowCorrupt();
  switch (header.type) {
    case kPixels: {
      const int64_t left = ZPixelSink::BytesLeft(stream);
      // Done before SetSize, so a short stream that claims a large picture fails before pixels are
      // requested. A negative `left` skips the check.
      if (left >= 0 && left < ZPixelSink::FewestDeflatedBytes(int64_t(header.width) * header.height * 4)) ThrowCorrupt();
      uint32_t* pixels = picture.SetSize(header.width, header.height);
      if (!pixels) return;
      const int64_t bytes = int64_t(header.width) * header.height * 4;
      ZZlibStream inflater;
      inflater.Open(&stream, false, 0);
      // The byte count must fit in an int32_t. The Fits check is what bounds it, since two sides
      // of 262144 would come to 2^38 bytes.
      if (ReadFully(inflater, pixels, int32_t(bytes)) != int32_t(bytes)) ThrowStreamReadError();
      ExpectEnd(inflater);
      inflater.Close();
      return;
    }
    case kJPEG:
      // The reader gets no header values, so the header's dimensions matter here only for the Fits
      // check.
      ZJPEGReader::Load(picture, stream);
      return;
    case kJPEGWithAlpha: {
      if (header.colourSize < 0 || header.alphaSize < 0) ThrowCorrupt();
      const int64_t left = ZPixelSink::BytesLeft(stream);
      // Added in 64 bits, because two large part sizes could overflow an int32_t.
      if (left >= 0 && left < int64_t(header.colourSize) + header.alphaSize) ThrowCorrupt();
      ZJPEGReader::Result colour;
      {
        ZSizeStream view;
        view.Open(&stream, header.colourSize, false, false);
        colour = ZJPEGReader::Load(picture, view);
        // The alpha plane is read from wherever the stream stands, so JPEG bytes left unread would
        // be taken for zlib data.
        Drain(view);
      }
      // Taken from the JPEG's own dimensions, not the header's. The alpha plane must inflate to
      // exactly this many bytes.
      const int64_t count = int64_t(colour.width) * colour.height;
      if (!colour.pixels) return;
      LoadAlphaPlane(colour.pixels, count, stream, header.alphaSize);
      // Runs only after the whole plane is loaded, since later frames need the first frame's alpha
      // values in place.
      DecodeAlphaFrames(reinterpret_cast<uint8_t*>(colour.pixels), count, header.width, header.height,
                        header.frameHeight);
      return;
    }
    default:
      throw ZException(ZString("Unknown ZIMG file type. Please update the software."));
  }
}
