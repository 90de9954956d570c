/*
 * Encodes the generated art as byte vectors and writes text or PNG files. Mask and TGA data are
 * laid out little-endian while PNG numbers are big-endian, so two separate helpers append 32-bit
 * values. WritePng gathers its rows, packs them through Compress, wraps the pieces in chunks and
 * hands the result to WriteFile. A zlib or stream failure is raised as an exception.
 */
#include "tools/styleart/ZArtOutput.h"

#include <zlib.h>

#include <cstdio>
#include <fstream>
#include <stdexcept>

namespace {

// Low byte first: 13 becomes 0D 00 00 00. The cast to unsigned keeps the sign out of the shift.
void PutInt32(std::vector<uint8_t>& out, int32_t v) {
  for (int32_t i = 0; i < 4; ++i) out.push_back(uint8_t(uint32_t(v) >> (8 * i)));
}

void PutBig32(std::vector<uint8_t>& out, uint32_t v) {
  for (int32_t i = 3; i >= 0; --i) out.push_back(uint8_t(v >> (8 * i)));
}

// The length counts the data alone, while the CRC also covers the four type letters, so type and
// data are joined in one buffer first.
void PngChunk(std::vector<uint8_t>& png, const char* type, const std::vector<uint8_t>& data) {
  PutBig32(png, uint32_t(data.size()));
  std::vector<uint8_t> body(type, type + 4);
  body.insert(body.end(), data.begin(), data.end());
  png.insert(png.end(), body.begin(), body.end());
  PutBig32(png, uint32_t(crc32(0, body.data(), uInt(body.size()))));
}

} // namespace

std::vector<uint8_t> Compress(const std::vector<uint8_t>& bytes) {
  // compressBound gives the worst-case size; compress2 then replaces size with the length really
  // used, which the resize keeps.
  uLongf size = compressBound(uLong(bytes.size()));
  std::vector<uint8_t> out(size);
  if (compress2(out.data(), &size, bytes.data(), uLong(bytes.size()), 9) != Z_OK)
    throw std::runtime_error("zlib compression failed");
  out.resize(size);
  return out;
}

std::vector<uint8_t> MaskStream(int32_t width, int32_t height, const std::vector<uint8_t>& coverage) {
  std::vector<uint8_t> out{'M', 'A', 'S', 'K'};
  PutInt32(out, width);
  PutInt32(out, height);
  PutInt32(out, 0);
  PutInt32(out, 0);
  out.insert(out.end(), coverage.begin(), coverage.end());
  return out;
}

std::vector<uint8_t> TgaPicture(int32_t width, int32_t height, const std::vector<uint32_t>& pixels) {
  std::vector<uint8_t> out(18, 0);
  out[2] = 2;  // true colour
  out[12] = uint8_t(width), out[13] = uint8_t(width >> 8);
  out[14] = uint8_t(height), out[15] = uint8_t(height >> 8);
  out[16] = 32;
  out[17] = 0x28;  // eight alpha bits, rows from the top
  // Low byte first turns 0xAARRGGBB into B, G, R, A, the order a TGA pixel needs.
  for (uint32_t p : pixels) PutInt32(out, int32_t(p));
  return out;
}

std::string ByteArray(const std::string& name, const std::vector<uint8_t>& bytes) {
  std::string s = "static const uint8_t " + name + "[] = {";
  // The longest item, a space, "255" and a comma, takes five characters plus the terminator.
  char buffer[8];
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (i % 24 == 0) s += "\n   ";
    std::snprintf(buffer, sizeof buffer, " %u,", unsigned(bytes[i]));
    s += buffer;
  }
  s += "\n};\n";
  return s;
}

void WritePng(const std::string& path, int32_t width, int32_t height, const std::vector<uint32_t>& pixels) {
  std::vector<uint8_t> png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> header;
  PutBig32(header, uint32_t(width));
  PutBig32(header, uint32_t(height));
  header.insert(header.end(), {8, 6, 0, 0, 0});
  PngChunk(png, "IHDR", header);
  std::vector<uint8_t> rows;
  for (int32_t y = 0; y < height; ++y) {
    // Each PNG row opens with a filter byte; 0 means unfiltered.
    rows.push_back(0);
    for (int32_t x = 0; x < width; ++x) {
      const uint32_t p = pixels[size_t(y) * width + x];
      rows.insert(rows.end(), {uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p), uint8_t(p >> 24)});
    }
  }
  PngChunk(png, "IDAT", Compress(rows));
  PngChunk(png, "IEND", {});
  WriteFile(path, std::string(png.begin(), png.end()));
}

void WriteFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(text.data(), std::streamsize(text.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
}
