#include "library/gui/graphics/ZImage.h"

ZImage::ZImage() { ResetSize(); }

ZImage::~ZImage() {
  FreeCacheSlots();
  DeleteTexture();
}

void ZImage::ResetSize() {
  Width = 0;
  Height = 0;
  ClipRect = ZRect(0, 0, -1, -1);
}

bool ZImage::ClipRectangle(ZRect& r) const {
  if (r.left < ClipRect.left) r.left = ClipRect.left;
  if (r.top < ClipRect.top) r.top = ClipRect.top;
  if (r.right > ClipRect.right) r.right = ClipRect.right;
  if (r.bottom > ClipRect.bottom) r.bottom = ClipRect.bottom;
  return r.right < r.left || r.bottom < r.top;
}

bool ZImage::ClipBlit(ZRect& dst, const ZImage& src, ZPoint& srcPos) const {
  if (dst.right < dst.left || dst.bottom < dst.top) return true;
  // Positions are carried in 64 bits: corners and origins come from skins and may sit
  // anywhere in the int32 range.
  int64_t left = dst.left, top = dst.top, right = dst.right, bottom = dst.bottom;
  int64_t sx = srcPos.x, sy = srcPos.y;
  if (left < ClipRect.left) {
    sx += ClipRect.left - left;
    left = ClipRect.left;
  }
  if (top < ClipRect.top) {
    sy += ClipRect.top - top;
    top = ClipRect.top;
  }
  if (sx < 0) {
    left -= sx;
    sx = 0;
  }
  if (sy < 0) {
    top -= sy;
    sy = 0;
  }
  if (right > ClipRect.right) right = ClipRect.right;
  if (bottom > ClipRect.bottom) bottom = ClipRect.bottom;
  if (right + sx - left >= src.Width) right = left + src.Width - sx - 1;
  if (bottom + sy - top >= src.Height) bottom = top + src.Height - sy - 1;
  const bool empty = bottom < top || right < left;
  if (empty) {
    // Reported empty; the corners need not mean anything then, but stay representable.
    dst = ZRect(0, 0, -1, -1);
    return true;
  }
  // Not empty: every value now lies inside the clip rectangle or the source.
  dst = ZRect(int32_t(left), int32_t(top), int32_t(right), int32_t(bottom));
  srcPos = ZPoint(int32_t(sx), int32_t(sy));
  return false;
}

void ZImage::FreeCacheSlots() {
  for (CacheSlot& slot : CacheSlots) {
    if (slot.Key == -1) continue;
    slot.Key = -1;
    if (slot.Kind == kSlotOwned) delete slot.Object;
    slot.Object = nullptr;
    slot.Kind = 0;
  }
}

void ZImage::SetTexture(ZImageAttachment* texture) {
  if (texture == Texture) return;
  DeleteTexture();
  Texture = texture;
}

void ZImage::DeleteTexture() {
  delete Texture;
  Texture = nullptr;
}
