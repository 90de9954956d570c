// Picture decoding: a 512 x 512 RGBA PNG into a bitmap against libpng called directly into
// a buffer, and a type-0 ZIMG of 512 x 512 into a bitmap against raw zlib inflation of the
// same data.
#include "library/gui/graphics/ZBitmap.h"
#include "library/io/picture/ZIMG.h"
#include "library/io/picture/testing/ZIMGWriter.h"
#include "library/io/picture/testing/ZPNGFixtures.h"
#include "library/io/stream/ZMemoryStream.h"

#include <benchmark/benchmark.h>
#include <png.h>
#include <zlib.h>

#include <cstring>
#include <vector>

namespace {

constexpr int32_t kSide = 512;

// Skin-like content: flat areas, edges, a gradient and translucency.
std::vector<uint8_t> Pixels() {
  std::vector<uint8_t> p(size_t(kSide) * kSide * 4);
  for (int32_t y = 0; y < kSide; ++y)
    for (int32_t x = 0; x < kSide; ++x) {
      // Bytes go blue, green, red, alpha, the order of a 32-bit bitmap pixel in memory.
      uint8_t* q = &p[(size_t(y) * kSide + x) * 4];
      // Despite its name this is a filled disc of radius 200 around the centre, 256 being half of
      // kSide. Inside it, blue and green are x and y cut to 8 bits, so the gradient starts again
      // at 256. Outside, alpha climbs with x / 2 and ends at 511 / 2 = 255.
      const bool ring = ((x - 256) * (x - 256) + (y - 256) * (y - 256)) < 200 * 200;
      q[0] = ring ? uint8_t(x) : 30;
      q[1] = ring ? uint8_t(y) : 40;
      q[2] = ring ? 200 : 50;
      q[3] = ring ? 255 : uint8_t(x / 2);
    }
  return p;
}

const std::vector<uint8_t>& PNGBytes() {
  // Built once and shared by both PNG benchmarks, which fetch it before their loops so that
  // encoding is not timed.
  static const std::vector<uint8_t> bytes = [] {
    const std::vector<uint8_t> bgra = Pixels();
    ZPNGFixture f;
    f.width = f.height = kSide;
    f.colorType = PNG_COLOR_TYPE_RGB_ALPHA;
    for (int32_t y = 0; y < kSide; ++y) {
      std::vector<uint8_t> row(size_t(kSide) * 4);
      for (int32_t x = 0; x < kSide; ++x) {
        const uint8_t* q = &bgra[(size_t(y) * kSide + x) * 4];
        // PNG stores red first, so blue and red change places here.
        row[size_t(x) * 4] = q[2], row[size_t(x) * 4 + 1] = q[1], row[size_t(x) * 4 + 2] = q[0];
        row[size_t(x) * 4 + 3] = q[3];
      }
      f.rows.push_back(row);
    }
    return f.Encode();
  }();
  return bytes;
}

void BM_BitmapLoadPNG(benchmark::State& state) {
  const std::vector<uint8_t>& bytes = PNGBytes();
  // Declared outside the loop so that later rounds can decode into memory the bitmap already has,
  // as the sink keeps a 32-bit bitmap of the same size.
  ZBitmap b;
  for (auto _ : state) {
    ZMemoryStream in;
    in.Attach(bytes.data(), int32_t(bytes.size()));
    b.LoadPNG(in);
    benchmark::DoNotOptimize(b.Pixels);
  }
}
BENCHMARK(BM_BitmapLoadPNG);

// The read position of the libpng callback, made anew each round so that decoding starts at byte
// 0.
struct Reading {
  const uint8_t* data;
  size_t at;
};

void BM_LibpngDirect(benchmark::State& state) {
  const std::vector<uint8_t>& bytes = PNGBytes();
  std::vector<uint8_t> out(size_t(kSide) * kSide * 4);
  for (auto _ : state) {
    // There are no error handlers and no setjmp, so the input has to be a complete, valid PNG.
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    Reading reading{bytes.data(), 0};
    png_set_read_fn(png, &reading, [](png_structp p, png_bytep data, size_t length) {
      auto* r = static_cast<Reading*>(png_get_io_ptr(p));
      std::memcpy(data, r->data + r->at, length);
      r->at += length;
    });
    png_read_info(png, info);
    // Must come before png_read_update_info, which puts the requested conversions into effect.
    // With it the rows come out blue first, the same result the bitmap gets.
    png_set_bgr(png);
    png_read_update_info(png, info);
    // One pass over the rows is enough for a picture that is not interlaced.
    for (int32_t y = 0; y < kSide; ++y) png_read_row(png, out.data() + size_t(y) * kSide * 4, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_LibpngDirect);

const std::vector<uint8_t>& ZIMGBytes() {
  static const std::vector<uint8_t> bytes = [] {
    const std::vector<uint8_t> p = Pixels();
    // Takes the blue-first bytes as they are, with no swap as for PNG.
    return ZIMGWriter::Pixels(kSide, kSide, p.data());
  }();
  return bytes;
}

void BM_BitmapLoadZIMG(benchmark::State& state) {
  const std::vector<uint8_t>& bytes = ZIMGBytes();
  ZBitmap b;
  for (auto _ : state) {
    ZMemoryStream in;
    in.Attach(bytes.data(), int32_t(bytes.size()));
    b.LoadZIMG(in);
    benchmark::DoNotOptimize(b.Pixels);
  }
}
BENCHMARK(BM_BitmapLoadZIMG);

void BM_RawInflate512(benchmark::State& state) {
  const std::vector<uint8_t>& bytes = ZIMGBytes();
  std::vector<uint8_t> out(size_t(kSide) * kSide * 4);
  for (auto _ : state) {
    // uncompress reads this as the room in the buffer and overwrites it with the bytes written, so
    // it is set again each round.
    uLongf length = uLongf(out.size());
    // The zlib data starts right after the header, which is skipped to time inflation alone.
    uncompress(out.data(), &length, bytes.data() + ZIMG::kHeaderSize, uLong(bytes.size() - ZIMG::kHeaderSize));
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_RawInflate512);

} // namespace
