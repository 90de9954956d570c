// Test fixtures: PNG files written by libpng itself, in any colour type and depth, so the
// reader is checked against the format's own encoder rather than against ours.
#pragma once

#include <png.h>

#include <cstdint>
#include <stdexcept>
#include <vector>

struct ZPNGFixture {
  int32_t width = 1;
  int32_t height = 1;
  int bitDepth = 8;
  int colorType = PNG_COLOR_TYPE_RGB;
  bool interlaced = false;
  // Packed rows as libpng takes them (height rows of the row size for the type and depth).
  std::vector<std::vector<uint8_t>> rows;
  std::vector<png_color> palette;
  std::vector<uint8_t> trans;  // palette alphas
  bool greyTrans = false;      // tRNS of a grey picture ...
  uint16_t greyTransValue = 0; // ... with this grey level

  std::vector<uint8_t> Encode() const {
    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
      png_destroy_write_struct(&png, &info);
      throw std::runtime_error("libpng could not write the fixture");
    }
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep data, size_t length) {
          auto* bytes = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(p));
          bytes->insert(bytes->end(), data, data + length);
        },
        nullptr);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), bitDepth, colorType,
                 interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (!palette.empty()) png_set_PLTE(png, info, palette.data(), int(palette.size()));
    if (!trans.empty()) png_set_tRNS(png, info, trans.data(), int(trans.size()), nullptr);
    if (greyTrans) {
      png_color_16 value{};
      value.gray = greyTransValue;
      png_set_tRNS(png, info, nullptr, 0, &value);
    }
    png_write_info(png, info);
    std::vector<png_bytep> pointers;
    for (const auto& row : rows) pointers.push_back(const_cast<png_bytep>(row.data()));
    png_write_image(png, pointers.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
  }
};
