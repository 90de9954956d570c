// ZNeonArt.h
//
// The pictures and masks of the "Neon" style, by the resource names its definition uses:
// knob and rotator bodies, tracks and value arcs (drawn at twice their size, the
// definition says "Oversampling" 2), check box and radio marks, and the check-mark masks
// controls draw for themselves.
//
//   for (const ZNeonEntry& e : DrawNeonArt()) library.Add(e.name, e.bytes);
//
// Build-time tool code.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ZNeonEntry {
  std::string name;
  // A TGA picture or a "MASK" stream.
  std::vector<uint8_t> bytes;
  // For previews: the picture as 0xAARRGGBB words (masks as white with their coverage).
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint32_t> pixels;
};

std::vector<ZNeonEntry> DrawNeonArt();
