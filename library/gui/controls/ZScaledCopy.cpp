/*
 * Keeps one scaled bitmap between paints and hands it out again while its key still matches.
 * Serves unwraps proxy drawers down to the real one; Prepare compares the key, redraws the pieces
 * on a mismatch, then records the new key. A picture is known by its address and size, so pixels
 * changed in place need a Clear first.
 */
#include "library/gui/controls/ZScaledCopy.h"

#include "library/gui/controls/ZDrawerProxy.h"
#include "library/gui/drawer/ZDrawerToZBitmap.h"

#include <algorithm>

namespace {
constexpr int32_t kCopy = 12;
} // namespace

std::atomic<bool> ZScaledCopy::enabled{true};

bool ZScaledCopy::Serves(ZDrawer& drawer) {
  if (!enabled.load(std::memory_order_relaxed)) return false;
  ZDrawer* d = &drawer;
  while (auto* proxy = dynamic_cast<ZDrawerProxy*>(d)) {
    d = proxy->GetInner();
    if (!d) return false;
  }
  return dynamic_cast<ZDrawerToZBitmap*>(d) != nullptr;
}

ZBitmap* ZScaledCopy::Prepare(ZDrawer& drawer, ZPoint size, ZBitmap* picture, const Piece* pieces, int32_t count) {
  if (!picture || picture->Width <= 0 || picture->Height <= 0 || size.x <= 0 || size.y <= 0 || count < 1 ||
      count > kMaxPieces || !Serves(drawer))
    return nullptr;
  const ZPoint pictureSize(picture->Width, picture->Height);
  bool same = picture == picture_ && pictureSize == pictureSize_ && size == size_ && count == count_ &&
              copy_.Width == size.x && copy_.Height == size.y;
  for (int32_t i = 0; same && i < count; ++i) same = pieces[i].to == pieces_[i].to && pieces[i].from == pieces_[i].from;
  if (same) return &copy_;
  // SetSize comes before the scaler, which draws into the bitmap as it then stands.
  copy_.SetSize(size);
  ZDrawerToZBitmap scaler(&copy_);
  for (int32_t i = 0; i < count; ++i) {
    const Piece& p = pieces[i];
    scaler.StretchBlt(p.to.left, p.to.top, p.to.right, p.to.bottom, picture, p.from.left, p.from.top, p.from.right,
                      p.from.bottom, 255, kCopy);
    pieces_[i] = p;
  }
  picture_ = picture;
  pictureSize_ = pictureSize;
  size_ = size;
  count_ = count;
  ++made_;
  return &copy_;
}

void ZScaledCopy::Clear() {
  copy_ = ZBitmap();
  // A null picture_ is enough to force a rebuild, since Prepare turns null pictures away before
  // comparing.
  picture_ = nullptr;
  count_ = 0;
  size_ = ZPoint();
}
