// ZImage.h
//
// The base of the GUI's in-memory images (ZBitmap, ZAlphaMask): the size, the clip
// rectangle every drawing operation keeps inside, change flags and attachment slots.
// Width is also the row stride: rows are not padded.
//
//   ZRect r(-5, 0, 20, 3);
//   if (image.ClipRectangle(r)) return;      // nothing of r is inside the clip rectangle
//
// Not synchronised: an image belongs to the thread that paints it.
#pragma once

#include "library/gui/graphics/ZPoint.h"
#include "library/gui/graphics/ZRect.h"

#include <cstdint>

// An object an image may own through a cache slot or its texture slot.
class ZImageAttachment {
public:
  virtual ~ZImageAttachment() = default;
};

class ZImage {
public:
  // Flags bits.
  static constexpr uint8_t kChanged = 0x01;
  static constexpr uint8_t kReserved = 0x02;
  static constexpr uint8_t kScaleWithStyle = 0x04;

  static constexpr int kCacheSlotCount = 8;
  // A cache slot's kind when it owns its object.
  static constexpr int32_t kSlotOwned = 2;
  struct CacheSlot {
    int32_t Key = -1;
    int32_t Kind = 0;
    ZImageAttachment* Object = nullptr;
  };

  ZImage();
  ZImage(const ZImage&) = delete;
  ZImage& operator=(const ZImage&) = delete;
  // Frees the used cache slots (owned objects deleted) and the texture.
  virtual ~ZImage();

  // Size 0 x 0 and the empty clip rectangle.
  void ResetSize();
  // Intersects r in place with ClipRect; true when the result is empty.
  bool ClipRectangle(ZRect& r) const;
  // Prepares a one-to-one copy of src starting at srcPos into dst of this image: dst is
  // cut to the clip rectangle (srcPos moving with a cut left or top edge), a negative
  // srcPos moves dst's start right or down and becomes 0, and dst's right and bottom edges
  // are cut where src ends. True when nothing remains.
  bool ClipBlit(ZRect& dst, const ZImage& src, ZPoint& srcPos) const;

  bool IsEmpty() const { return Width <= 0 || Height <= 0; }
  bool IsChanged() const { return (Flags & kChanged) != 0; }
  void SetChanged() { Flags |= kChanged; }
  void ClearChanged() { Flags &= uint8_t(~kChanged); }

  // Releases every used cache slot: key -1, an owned object deleted, kind 0.
  void FreeCacheSlots();
  // Replaces the texture (the old one deleted); the image owns it.
  void SetTexture(ZImageAttachment* texture);

  int32_t Width = 0;
  int32_t Height = 0;
  ZRect ClipRect;
  uint8_t Flags = kScaleWithStyle;
  int8_t ResolutionFactor = 1;
  CacheSlot CacheSlots[kCacheSlotCount];
  ZImageAttachment* Texture = nullptr;

protected:
  void DeleteTexture();
};
