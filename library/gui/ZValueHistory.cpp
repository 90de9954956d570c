#include "library/gui/ZValueHistory.h"

#include <cstring>

void ZValueHistory::SetSource(int32_t which, const float* data, int32_t count, int32_t oldest) {
  if (which < 0 || which >= kCurves) return;
  Ring& r = rings_[which];
  r.data = data;
  r.count = data && count > 0 ? count : 0;
  r.oldest = oldest >= 0 && oldest < r.count ? oldest : 0;
}

bool ZValueHistory::UnrollRing(const Ring& ring, ZAlignedArray<float>& copy) {
  const int32_t n = ring.count;
  if (n == 0) {
    copy.SetCount(1);
    copy[0] = 0.0f;
    return false;
  }
  copy.SetCount(n);
  const int32_t s = ring.oldest;
  std::memcpy(&copy[0], ring.data + s, sizeof(float) * size_t(n - s));
  std::memcpy(&copy[n - s], ring.data, sizeof(float) * size_t(s));
  return true;
}

void ZValueHistory::Unroll() {
  if (!UnrollRing(rings_[0], copies_[0])) return;
  if (twoCurves_) UnrollRing(rings_[1], copies_[1]);
}
