// ZIMGWriter.h
//
// Writes ZIMG pictures of the three types from 32-bit pixels (blue, green, red, alpha):
// what the picture tests and the build's skin-picture generator make their pictures with.
// Header-only; JPEG through libjpeg-turbo, zlib at maximum compression.
//
//   std::vector<uint8_t> bytes = ZIMGWriter::Pixels(w, h, pixels.data());
//   std::vector<uint8_t> strip = ZIMGWriter::JPEGWithAlpha(98, 4998, 98, pixels.data());
#pragma once

#include "library/io/picture/ZIMG.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <vector>

#include <jpeglib.h>
#include <zlib.h>

namespace ZIMGWriter {

inline std::vector<uint8_t> Deflate(const uint8_t* data, size_t size) {
  uLongf length = compressBound(uLong(size));
  std::vector<uint8_t> out(length);
  if (compress2(out.data(), &length, data, uLong(size), 9) != Z_OK) throw std::runtime_error("deflate failed");
  out.resize(length);
  return out;
}

// A baseline colour JPEG of the pixels' colour (alpha ignored).
inline std::vector<uint8_t> EncodeJPEG(int32_t width, int32_t height, const uint8_t* pixels, int quality = 85) {
  jpeg_compress_struct info;
  jpeg_error_mgr errors;
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = JDIMENSION(width);
  info.image_height = JDIMENSION(height);
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, quality, TRUE);
  jpeg_start_compress(&info, TRUE);
  std::vector<JSAMPLE> row(size_t(width) * 3);
  while (info.next_scanline < info.image_height) {
    const uint8_t* p = pixels + size_t(info.next_scanline) * size_t(width) * 4;
    for (int32_t x = 0; x < width; ++x) {
      row[size_t(x) * 3] = p[x * 4 + 2];
      row[size_t(x) * 3 + 1] = p[x * 4 + 1];
      row[size_t(x) * 3 + 2] = p[x * 4];
    }
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&info, rows, 1);
  }
  jpeg_finish_compress(&info);
  std::vector<uint8_t> out(buffer, buffer + size);
  jpeg_destroy_compress(&info);
  std::free(buffer);
  return out;
}

inline std::vector<uint8_t> Assemble(const ZIMG::Header& header, const std::vector<uint8_t>& first,
                                     const std::vector<uint8_t>& second) {
  std::vector<uint8_t> out(ZIMG::kHeaderSize);
  ZIMG::WriteHeader(header, out.data());
  out.insert(out.end(), first.begin(), first.end());
  out.insert(out.end(), second.begin(), second.end());
  return out;
}

// Type 0: zlib-compressed pixels.
inline std::vector<uint8_t> Pixels(int32_t width, int32_t height, const uint8_t* pixels) {
  std::vector<uint8_t> data = Deflate(pixels, size_t(width) * size_t(height) * 4);
  ZIMG::Header header{width, height, 0, ZIMG::kPixels, int32_t(data.size()), 0};
  return Assemble(header, data, {});
}

// Type 1: an opaque JPEG.
inline std::vector<uint8_t> JPEG(int32_t width, int32_t height, const uint8_t* pixels, int quality = 85) {
  ZIMG::Header header{width, height, 0, ZIMG::kJPEG, 0, 0};
  return Assemble(header, EncodeJPEG(width, height, pixels, quality), {});
}

// The alpha plane of a type-2 picture, coded against the first frame when 0 < frameHeight
// < height.
inline std::vector<uint8_t> AlphaPlane(int32_t width, int32_t height, int32_t frameHeight, const uint8_t* pixels) {
  const size_t count = size_t(width) * size_t(height);
  std::vector<uint8_t> plane(count);
  for (size_t i = 0; i < count; ++i) plane[i] = pixels[i * 4 + 3];
  const size_t period = size_t(frameHeight > 0 ? frameHeight : 0) * size_t(width);
  if (period > 0 && period < count)
    for (size_t i = period; i < count; ++i) plane[i] = uint8_t(pixels[i * 4 + 3] - pixels[(i % period) * 4 + 3] + 128);
  return plane;
}

// Type 2: JPEG colour and a zlib alpha plane.
inline std::vector<uint8_t> JPEGWithAlpha(int32_t width, int32_t height, int32_t frameHeight, const uint8_t* pixels,
                                          int quality = 85) {
  std::vector<uint8_t> colour = EncodeJPEG(width, height, pixels, quality);
  std::vector<uint8_t> plane = AlphaPlane(width, height, frameHeight, pixels);
  std::vector<uint8_t> alpha = Deflate(plane.data(), plane.size());
  ZIMG::Header header{width, height, frameHeight, ZIMG::kJPEGWithAlpha, int32_t(colour.size()), int32_t(alpha.size())};
  return Assemble(header, colour, alpha);
}

} // namespace ZIMGWriter
