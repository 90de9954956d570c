/*
 * Builds the keyboard's navigation and turns its input into a scroll position. Zoomer requests and
 * button clicks arrive through subscribed events: a zoom request changes the octave count and then
 * rewrites the zoomer's range, a click adds the button's stored step. Both end in SetScroll, which
 * limits the position, while ScrollTo stores it as given.
 */
#include "library/gui/controls/ZPianoKeyboard.h"

#include "library/gui/controls/ZControlEvents.h"
#include "library/gui/controls/ZRepeaterButton.h"
#include "library/gui/controls/ZZoomer.h"
#include "library/gui/layout/ZSideLayout.h"
#include "library/gui/styles/ZStyle.h"
#include "library/io/ui/ZContentRef.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

int32_t Scaled(const ZControl& control, int32_t pixels) {
  const ZStyle* style = control.GetStyle();
  return style ? style->ScaleX(pixels) : pixels;
}

} // namespace

ZPianoKeyboard::ZPianoKeyboard(ZControl* parent, const ZString& id, int32_t kind) : ZControl(parent, id) {
  controlType = 1;
  // Keeps the two top bits and sets the rest by kind: 0x0C fixed, 0x08 with step buttons, 0x28
  // with a zoomer. The 0x20 bit doubles as kMinimalWidthOne, so a zoomer keyboard asks for width
  // 1.
  NavigationFlags = uint8_t((NavigationFlags & 0xC0) | kAlways | (kind == kNoNavigation ? kNoZoom : 0) |
                            (kind == kZoomer || kind == kZoomerAlternative ? kHasZoomer : 0));
  if (kind == kZoomer || kind == kZoomerAlternative) {
    const int32_t buttons = kind == kZoomerAlternative ? ZZoomer::kZoomIn | ZZoomer::kZoomOut : 0;
    Zoomer = new ZZoomer(this, ZString("Zoomer"), 1, 0.0, 1.0, buttons, 1e-8);
    // The keyboard decides the zoomed length itself.
    Zoomer->customZoom = 1;
    Zoomer->zoomInRequestEvent.Subscribe(this, &ZPianoKeyboard::OnZoomIn);
    Zoomer->zoomOutRequestEvent.Subscribe(this, &ZPianoKeyboard::OnZoomOut);
    (new ZSideLayout(this, ZSideLayout::kBottom))->Add(Zoomer);
  } else if (kind == kStepButtons) {
    const int32_t step = Scaled(*this, kStep);
    LeftButton = new ZRepeaterButton(this, ZString("Left"), CreateIconContent(9, 0));
    RightButton = new ZRepeaterButton(this, ZString("Right"), CreateIconContent(8, 0));
    for (ZRepeaterButton* button : {LeftButton, RightButton}) {
      button->clickEvent.Subscribe(this, &ZPianoKeyboard::OnStepClick);
      // The signed step travels in the pointer value itself, so nothing is allocated or freed; it
      // is scaled once, at construction.
      const intptr_t value = button == LeftButton ? -step : step;
      button->attachedData.Insert(kStepTag, 0, reinterpret_cast<void*>(value));
    }
    (new ZSideLayout(this, ZSideLayout::kLeft))->Add(LeftButton);
    (new ZSideLayout(this, ZSideLayout::kRight))->Add(RightButton);
  }
}

ZPianoKeyboard::~ZPianoKeyboard() = default;

void ZPianoKeyboard::UpdateZoomRange() {
  if (!Zoomer || (NavigationFlags & kNoZoom)) return;
  // Re-applies the current start, since SetScroll derives the zoomer's visible length from the
  // octave count that has just changed.
  SetScroll(int32_t(std::lround(std::clamp(Zoomer->GetStart(), -1e9, 1e9))));
}

void ZPianoKeyboard::ZoomIn() {
  OctavesShown = std::min(OctavesShown + 1, kMaxOctaves);
  LayoutPending = true;
  UpdateZoomRange();
}

void ZPianoKeyboard::ZoomOut() {
  OctavesShown = std::max(OctavesShown - 1, 1);
  LayoutPending = true;
  UpdateZoomRange();
}

void ZPianoKeyboard::OnZoomIn(const ZZoomRequest&) { ZoomIn(); }
void ZPianoKeyboard::OnZoomOut(const ZZoomRequest&) { ZoomOut(); }

void ZPianoKeyboard::OnStepClick(const ZClickEventInfo& info) { OnStepButton(info.control); }

void ZPianoKeyboard::OnStepButton(ZControl* button) {
  // A stored step is told from a missing one by its index, not by the pointer value.
  if (!button || button->attachedData.IndexOf(kStepTag) < 0) return;
  const intptr_t step = reinterpret_cast<intptr_t>(button->attachedData.Find(kStepTag));
  SetScroll(ScrollPosition + int32_t(step));
}

void ZPianoKeyboard::ScrollTo(int32_t position) {
  ScrollPosition = position;
  Invalidate();
}
