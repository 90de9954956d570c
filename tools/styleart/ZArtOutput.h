// ZArtOutput.h
//
// What the generator writes: zlib-compressed "MASK" streams and TGA pictures, C++ byte
// arrays of them, and PNG sheets for looking at the art.
//
//   std::vector<uint8_t> mask = MaskStream(13, 13, bytes);
//   std::string code = ByteArray("kIcon36Small", Compress(mask));
//
// Build-time tool code; failures throw std::runtime_error.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

std::vector<uint8_t> Compress(const std::vector<uint8_t>& bytes);
// "MASK", width, height, two reserved words, then the coverage bytes row by row.
std::vector<uint8_t> MaskStream(int32_t width, int32_t height, const std::vector<uint8_t>& coverage);
// An uncompressed 32-bit true-colour TGA, rows top to bottom, from 0xAARRGGBB words.
std::vector<uint8_t> TgaPicture(int32_t width, int32_t height, const std::vector<uint32_t>& pixels);
// "static const uint8_t name[] = {...};"
std::string ByteArray(const std::string& name, const std::vector<uint8_t>& bytes);
// An 8-bit RGBA PNG from 0xAARRGGBB words.
void WritePng(const std::string& path, int32_t width, int32_t height, const std::vector<uint32_t>& pixels);
void WriteFile(const std::string& path, const std::string& text);
