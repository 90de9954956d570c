#include "library/gui/controls/ZControl.h"

#include "library/gui/layout/ZLayout.h"
#include "library/gui/styles/ZStyle.h"
#include "library/gui/window/ZWindowSystem.h"
#include "library/gui/window/ZWindows.h"

#include <algorithm>
#include <cmath>

namespace {

ZWindowSystem* Service() {
  ZWindows* gui = ZWindows::Get();
  return gui ? gui->GetWindowSystem() : nullptr;
}

} // namespace

void ZControl::SetSize(int32_t width, int32_t height) {
  if (size.x == width && size.y == height) return;
  size = ZPoint(width, height);
  bool ready = window && window->HasFlag(kFlagLayoutReady);
  if (IsWindow()) {
    if (ready) UpdateWindowLayout();
    ZWindowSystem* service = Service();
    if (HasNativeWindow() && service) {
      ZRect area = service->GetWorkArea(this);
      if (!area.IsEmpty()) {
        size.x = int32_t(std::min<int64_t>(size.x, area.Width()));
        size.y = int32_t(std::min<int64_t>(size.y, area.Height()));
      }
      if (HasFlag(kFlagLayoutReady)) SyncNativeWindowRect();
    }
    return;
  }
  if (!ready) return;
  if (parent && parent->clientControl == this) {
    parent->UpdateGeometry();
    parent->Invalidate();
  } else {
    Invalidate();
  }
}

void ZControl::SetSizeAtLeastMinimum(int32_t width, int32_t height) {
  if (width <= 0 || height <= 0) {
    size = minSize;
  } else {
    if (size.x == width && size.y == height) return;
    if (IsCollapsed()) return;
    bool ready = window && window->HasFlag(kFlagLayoutReady);
    if (window) window->SetFlag(kFlagLayoutReady, false);
    size = ZPoint(std::max(width, minSize.x), std::max(height, minSize.y));
    if (window) window->SetFlag(kFlagLayoutReady, ready);
  }
  RefreshAfterChange();
}

void ZControl::Rescale(double oldScale, double newScale) {
  // 1.
  ZControl* child = hoverChild;
  LeaveHover();
  if (child) child->LeaveHover();
  hoverChild = nullptr;
  focusControl = nullptr;
  focusPath = nullptr;
  DetachStyle();
  // 2.
  int32_t oldW = GetWidth(), oldH = GetHeight();
  double factor = oldScale > 0 ? newScale / oldScale : 1.0;
  int32_t w = int32_t(std::trunc(double(oldW) * factor));
  int32_t h = int32_t(std::trunc(double(oldH) * factor));
  // 3.
  if (HasNativeWindow())
    if (ZWindowSystem* service = Service()) {
      ZRect r = service->GetWindowRect(this);
      if (!r.IsEmpty()) pos = ZPoint(r.left, r.top);
    }
  size = ZPoint(w, h);
  SetFlag(kFlagMinimalSizeValid, false);
  RefreshAfterChange();
  // 4.
  OnRescaled(oldW, oldH, GetWidth(), GetHeight());
}

void ZControl::UpdateLayoutBorders() {
  effectiveBorder = layoutBorder;
  if (ZStyle* style = GetStyle()) {
    ZPoint b = style->GetWindowStyle(window)->GetLayoutBorder(this);
    effectiveBorder.x = std::max(effectiveBorder.x, b.x);
    effectiveBorder.y = std::max(effectiveBorder.y, b.y);
  }
}

void ZControl::GetResizable(uint8_t& directions) {
  UpdateLayoutBorders();
  directions = 0;
  if (clientControl && clientControl->HasFlag(kFlagVisible)) {
    clientControl->GetResizable(directions);
    if (directions == 3) return;
  }
  for (int32_t i = 0; i < layouts.Count(); ++i) {
    uint8_t stretch = 0;
    layouts[i]->GetStretch(stretch);
    directions = uint8_t(directions | stretch);
  }
}

void ZControl::AdaptPlasticSize(int32_t& width, int32_t& height) {
  struct Candidate {
    int32_t w, h;
  };
  SetFlag(kFlagPlastic, true);
  struct Clear {
    ZControl* c;
    ~Clear() { c->SetFlag(kFlagPlastic, false); }
  } clear{this};
  // 2.
  Candidate low{width, 0};
  int32_t baseH = 0;
  GetPlasticBase(low.w, baseH);
  low.h = ComputePlasticSize(0, low.w);
  // 3.
  ZWindowSystem* service = Service();
  ZRect area = service ? (HasNativeWindow() || (window && window->HasNativeWindow()) ? service->GetWorkArea(this)
                                                                                      : service->GetWorkAreaAt(nullptr))
                       : ZRect(0, 0, 1279, 1023);
  double scale = service ? service->GetScale(window ? window : this) : 1.0;
  if (scale <= 0) scale = 1.0;
  int32_t screenW = int32_t(std::lround(double(area.Width()) / scale));
  int32_t screenH = std::max<int32_t>(1, int32_t(std::lround(double(area.Height()) / scale)));
  int32_t side = std::min(screenW, screenH);
  double target = double(side) * plasticRatio / double(screenH);
  // 4.
  ZStyle* style = GetStyle();
  int32_t v = style ? style->GetWindowStyle(window)->ScaleLength(this, 0, side) : side;
  Candidate high;
  high.h = ComputePlasticSize(0, v);
  high.w = ComputePlasticSize(1, high.h);
  // 5.
  auto error = [&](const Candidate& c) {
    double r = double(c.h) * target / double(std::max(c.w, 1));
    return r < 1.0 ? (r > 0 ? 1.0 / r : 1e300) : r;
  };
  Candidate result = high;
  // 6.
  for (int step = 1; step <= 4; ++step) {
    int32_t m = int32_t(std::lround(double(int64_t(low.h) + high.h) * target)) / 2;
    Candidate mid;
    mid.h = ComputePlasticSize(0, m);
    mid.w = ComputePlasticSize(1, mid.h);
    if (mid.w == low.w || mid.w == high.w) {
      m = int32_t((int64_t(low.w) + high.w) / 2);
      mid.h = ComputePlasticSize(0, m);
      mid.w = ComputePlasticSize(1, mid.h);
    }
    bool lowWorse = error(low) > error(high);
    if (step < 4) {
      if (lowWorse)
        low = mid;
      else
        high = mid;
    } else {
      result = lowWorse ? high : mid;
    }
  }
  // 7.
  width = std::max(width, result.w);
  height = std::max(height, result.h);
}
