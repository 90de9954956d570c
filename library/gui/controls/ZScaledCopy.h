// ZScaledCopy.h
//
// A picture scaled once into the rectangles a control paints it into, for the drawer that
// paints into a bitmap in memory: a repaint copies what its clip needs from the scaled
// copy instead of scaling the picture again inside every dirty rectangle. The copy is made
// anew when the size, the picture or a rectangle changes (a new editor size or DPI).
//
//   const ZScaledCopy::Piece piece{dest, ZRect(0, 0, b->Width - 1, b->Height - 1)};
//   if (ZBitmap* copy = cache.Prepare(drawer, size, b, &piece, 1))
//     drawer.BitBlt(dest, copy, ZPoint(dest.left, dest.top), 255, kCopy);
//   else
//     drawer.StretchBlt(...);                      // the OpenGL drawer, or copies off
//
// GUI thread only.
#pragma once

#include "library/gui/graphics/ZBitmap.h"
#include "library/gui/graphics/ZRect.h"

#include <atomic>
#include <cstdint>

class ZDrawer;

class ZScaledCopy {
public:
  // A rectangle `from` of the picture scaled into `to` (both inclusive), in the control's
  // coordinates.
  struct Piece {
    ZRect to;
    ZRect from;
  };
  static constexpr int32_t kMaxPieces = 4;

  // Switched off (a test seam), every paint scales the picture as the drawer does.
  static std::atomic<bool> enabled;
  // True when the copies serve `drawer`: it paints into a bitmap in memory (the OpenGL
  // drawer keeps its textures), and the copies are switched on.
  static bool Serves(ZDrawer& drawer);

  // The scaled copy for a control `size` big with `pieces` of `picture` copied into it
  // (opaque copy blend: the pieces' pixels depend on the picture alone); null when the
  // copies do not serve `drawer` or the arguments are unusable. Made anew only when an
  // argument differs from the last call's.
  ZBitmap* Prepare(ZDrawer& drawer, ZPoint size, ZBitmap* picture, const Piece* pieces, int32_t count);
  // Forgets the copy (its memory too).
  void Clear();
  // How many times the copy was made (tests).
  int32_t GetMadeCount() const { return made_; }

private:
  ZBitmap copy_;
  const ZBitmap* picture_ = nullptr;
  ZPoint pictureSize_;
  ZPoint size_;
  Piece pieces_[kMaxPieces];
  int32_t count_ = 0;
  int32_t made_ = 0;
};
