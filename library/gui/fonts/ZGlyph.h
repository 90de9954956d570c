// ZGlyph.h
//
// One character rendered at its face's size: FreeType's glyph index, the advance, where
// the coverage mask sits relative to the pen, and the mask itself. Faces keep one record
// per character code they were asked for (ZFontFace::GetGlyph); once Loaded, a record is
// never changed again, so drawers read it without the face's lock.
//
//   const ZGlyph* g = font.GetGlyph(u'A');
//   int32_t advance = (g->AdvanceX + font.Spacing) / 64;
//
// Owns its mask. Deleting it needs ZAlphaMask, which ZGlyph.cpp includes.
#pragma once

#include <atomic>
#include <cstdint>

class ZAlphaMask;

class ZGlyph {
public:
  ZGlyph() = default;
  ZGlyph(const ZGlyph&) = delete;
  ZGlyph& operator=(const ZGlyph&) = delete;
  virtual ~ZGlyph();

  // Replaces the mask (the previous one deleted); the record owns it.
  void SetMask(ZAlphaMask* mask);

  // The character was looked up; failures stay recorded and are not retried. Set last,
  // with release order, so a reader that sees it set sees the whole record.
  std::atomic<bool> Loaded{false};
  // FreeType's glyph index; 0 when the face has no glyph for the character.
  uint32_t GlyphIndex = 0;
  // Horizontal advance in 1/64 pixel, after the face's transform.
  int32_t AdvanceX = 0;
  // Vertical advance in whole pixels (FreeType's 26.6 value / 64, truncated).
  int32_t AdvanceY = 0;
  // Mask offset from the pen: columns to the right, rows from the baseline up to its top.
  int32_t BitmapLeft = 0;
  int32_t BitmapTop = 0;
  // The coverage; null for a glyph without pixels (a space, a missing glyph).
  ZAlphaMask* Mask = nullptr;
};
