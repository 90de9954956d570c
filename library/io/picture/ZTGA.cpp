/*
 * Decodes a TGA stream straight into the memory of a pixel sink. The header picks one of two
 * paths, colour-mapped or true colour; each checks the size and the bytes left before it asks the
 * sink for room. Run-length data reaches the sink through DecodePackets and a callback, plain data
 * through block reads or one direct read. Pixels land in stored order first, and the rows are
 * exchanged at the end if the file runs from the bottom up.
 */
#include "library/io/picture/ZTGA.h"

#include "library/core/string/ZException.h"
#include "library/io/picture/ZPixelSink.h"
#include "library/io/stream/ZStream.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int32_t kHeaderSize = 18;
constexpr int32_t kBlock = 4096;

[[noreturn]] void ThrowCorrupt() { throw ZException(ZString("TGA image file is corrupt.")); }

uint32_t U16At(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8; }

// One stored true-colour value of `bytes` bytes as a pixel.
uint32_t Convert(const uint8_t* p, int32_t bytes) {
  switch (bytes) {
    case 1:
      // The product copies the grey byte into blue, green and red: 0x80 gives 0xFF808080.
      return 0xFF000000u | uint32_t(p[0]) * 0x010101u;
    case 2: {
      const uint32_t v = U16At(p);
      // Each five-bit channel moves to the top of its byte and the low three bits stay 0, so full
      // intensity is 0xF8, not 0xFF. For example 0xFC00 (attribute bit and full red) gives
      // 0x80F80000.
      return ((v & 0x8000u) ? 0x80000000u : 0u) | ((v >> 10) & 0x1F) << 19 | ((v >> 5) & 0x1F) << 11 | (v & 0x1F) << 3;
    }
    case 3:
      return 0xFF000000u | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
    default:
      return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
  }
}

void ReadOrCorrupt(ZStream& stream, void* out, int32_t size) {
  if (ReadFully(stream, out, size) != size) ThrowCorrupt();
}

// Run-length packets of `bytes`-byte values, each handed to put(first pixel, count,
// values, repeat): a repeat packet's one value for count pixels, or count values. Packets
// run on across rows and are cut at the last pixel.
template <class Put>
void DecodePackets(ZStream& stream, int64_t total, int32_t bytes, Put put) {
  // Room for the longest packet: 128 values of four bytes.
  uint8_t values[128 * 4];
  for (int64_t done = 0; done < total;) {
    uint8_t header = 0;
    if (ReadFully(stream, &header, 1) != 1) ThrowStreamReadError();
    // The low seven bits hold the count less one: 0x83 repeats one value for 4 pixels, 0x02 is
    // followed by 3 literal values.
    const int32_t count = (header & 0x7F) + 1;
    // Keeps done + used within total, so the callbacks can write without a bounds check of their
    // own. With 2 pixels left, a literal packet of 5 reads and stores only 2 values.
    const int32_t used = int32_t(std::min<int64_t>(count, total - done));
    if (header & 0x80) {
      ReadOrCorrupt(stream, values, bytes);
      put(done, used, values, true);
    } else {
      ReadOrCorrupt(stream, values, used * bytes);
      put(done, used, values, false);
    }
    done += used;
  }
}

// Exchanges row y with row height - 1 - y, rows of `rowBytes` bytes.
void Flip(uint8_t* rows, int32_t height, size_t rowBytes) {
  // Rows are exchanged in pieces of at most 4096 bytes, so the stack use does not grow with the
  // width. With an odd height the middle row stays: height 5 exchanges 0 with 4 and 1 with 3.
  uint8_t scratch[kBlock];
  for (int32_t y = 0; y < height / 2; ++y) {
    uint8_t* a = rows + size_t(y) * rowBytes;
    uint8_t* b = rows + size_t(height - 1 - y) * rowBytes;
    for (size_t done = 0; done < rowBytes;) {
      const size_t n = std::min(rowBytes - done, sizeof scratch);
      std::memcpy(scratch, a + done, n);
      std::memcpy(a + done, b + done, n);
      std::memcpy(b + done, scratch, n);
      done += n;
    }
  }
}

// The stored pixel data cannot be shorter than this: every pixel (uncompressed) or one
// packet header and value per 128 pixels (run-length).
void ExpectData(ZStream& stream, int64_t pixels, int32_t bytes, bool runLength) {
  // For 129 pixels of 3 bytes, plain data needs 387 bytes; run-length data needs at least 2
  // packets of 4 bytes, 8 in all.
  const int64_t least = runLength ? (pixels + 127) / 128 * (1 + int64_t(bytes)) : pixels * bytes;
  const int64_t left = ZPixelSink::BytesLeft(stream);
  // A negative count skips the check; short data then shows up only in the reads themselves.
  if (left >= 0 && left < least) ThrowCorrupt();
}

// Calls Finish on every way out of Load, early returns and exceptions included. It runs after the
// last statement of Load, so the rows are already in their final order when a sink turns indexes
// into colours.
struct FinishSink {
  ZPixelSink& sink;
  ~FinishSink() { sink.Finish(); }
};

} // namespace

void ZTGA::Load(ZPixelSink& target, ZStream& stream, bool convertColorMapped) {
  target.Clear();
  FinishSink finish{target};
  uint8_t header[kHeaderSize];
  if (ReadFully(stream, header, kHeaderSize) != kHeaderSize) {
    throw ZException(ZString("Invalid file contents. No TGA header present."), ZException::kInvalidData);
  }
  const int32_t idLength = header[0];
  const bool colorMapped = header[1] != 0;
  // Bit 3 of the image type marks run-length data: types 9, 10 and 11 are the encoded forms of 1,
  // 2 and 3.
  const bool runLength = (header[2] & 8) != 0;
  const int32_t mapLength = int32_t(U16At(header + 5));
  const int32_t entryBits = header[7];
  const int32_t width = int32_t(U16At(header + 12));
  const int32_t height = int32_t(U16At(header + 14));
  const int32_t depth = header[16];
  const bool fromTop = (header[17] & 0x20) != 0;
  if (idLength > 0) {
    // The length is a single byte, so 255 bytes hold the longest ID. It is read only to bring the
    // stream to the colour map or the pixels.
    uint8_t id[255];
    ReadOrCorrupt(stream, id, idLength);
  }
  const int64_t total = int64_t(width) * height;
  uint8_t* rows = nullptr;
  size_t rowBytes = 0;
  if (colorMapped) {
    // Bounds the map before it is read: table and palette have room for 256 entries.
    if (mapLength > 256 || entryBits < 24) {
      throw ZException(ZString("Invalid file contents. Invalid TGA header."), ZException::kInvalidData);
    }
    if (width == 0 || height == 0) return;
    if (!ZPixelSink::Fits(width, height)) ThrowCorrupt();
    ExpectData(stream, total, 1, runLength);
    uint32_t palette[256];
    // Entries beyond the stored map stay opaque white, so any index byte has a defined colour:
    // index 200 in a map of 16 entries gives 0xFFFFFFFF.
    for (uint32_t& entry : palette) entry = 0xFFFFFFFFu;
    if (entryBits == 32 || entryBits == 24) {
      const int32_t entryBytes = entryBits / 8;
      uint8_t table[256 * 4];
      if (ReadFully(stream, table, mapLength * entryBytes) != mapLength * entryBytes) ThrowStreamReadError();
      for (int32_t i = 0; i < mapLength; ++i) palette[i] = Convert(table + i * entryBytes, entryBytes);
    }
    if (convertColorMapped) {
      uint32_t* pixels = target.SetSize(width, height);
      rows = reinterpret_cast<uint8_t*>(pixels);
      rowBytes = size_t(width) * 4;
      if (runLength) {
        DecodePackets(stream, total, 1, [&](int64_t at, int32_t n, const uint8_t* v, bool repeat) {
          for (int32_t k = 0; k < n; ++k) pixels[at + k] = palette[v[repeat ? 0 : k]];
        });
      } else {
        uint8_t block[kBlock];
        for (int64_t done = 0; done < total;) {
          const int32_t n = int32_t(std::min<int64_t>(total - done, kBlock));
          ReadOrCorrupt(stream, block, n);
          for (int32_t k = 0; k < n; ++k) pixels[done + k] = palette[block[k]];
          done += n;
        }
      }
    } else {
      // The sink takes the palette here, and only index bytes are written from now on; a row is
      // therefore width bytes long, not width * 4.
      uint8_t* indexes = target.SetSizeIndexed(width, height, palette);
      rows = indexes;
      rowBytes = size_t(width);
      if (runLength) {
        DecodePackets(stream, total, 1, [&](int64_t at, int32_t n, const uint8_t* v, bool repeat) {
          if (repeat) std::memset(indexes + at, v[0], size_t(n));
          else std::memcpy(indexes + at, v, size_t(n));
        });
      } else {
        ReadOrCorrupt(stream, indexes, int32_t(total));
      }
    }
  } else {
    if (width == 0 || height == 0) return;
    if (!ZPixelSink::Fits(width, height)) ThrowCorrupt();
    const int32_t bytes = depth / 8;
    // A depth no reader knows would only give a white picture of any size the header
    // claims, without data: refused.
    if (depth != 8 && depth != 16 && depth != 24 && depth != 32) ThrowCorrupt();
    // Needs the depth check above: bytes is also the divisor in the block loop below, and a depth
    // under 8 would make it 0.
    ExpectData(stream, total, bytes, runLength);
    uint32_t* pixels = target.SetSize(width, height);
    rows = reinterpret_cast<uint8_t*>(pixels);
    rowBytes = size_t(width) * 4;
    if (runLength) {
      DecodePackets(stream, total, bytes, [&](int64_t at, int32_t n, const uint8_t* v, bool repeat) {
        if (repeat) std::fill_n(pixels + at, n, Convert(v, bytes));
        else
          for (int32_t k = 0; k < n; ++k) pixels[at + k] = Convert(v + k * bytes, bytes);
      });
    } else if (depth == 32) {
      // Stored 32-bit pixels already have the sink's byte order of blue, green, red, alpha, so
      // they need no conversion.
      ReadOrCorrupt(stream, pixels, int32_t(total * 4));
    } else {
      // 12288 bytes divide evenly by 1, 2 and 3, so a block holds whole pixels: 12288, 6144 or
      // 4096 of them.
      uint8_t block[kBlock * 3];
      const int32_t perBlock = int32_t(sizeof block) / bytes;
      for (int64_t done = 0; done < total;) {
        const int32_t n = int32_t(std::min<int64_t>(total - done, perBlock));
        // Whole pixels that did arrive are stored before the error is thrown: 10 bytes of 24-bit
        // data still give 3 pixels.
        const int32_t got = ReadFully(stream, block, n * bytes) / bytes;
        for (int32_t k = 0; k < got; ++k) pixels[done + k] = Convert(block + k * bytes, bytes);
        if (got < n) ThrowStreamReadError();
        done += n;
      }
    }
  }
  if (!fromTop && rows) Flip(rows, height, rowBytes);
}
