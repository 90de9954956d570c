/*
 * Clicks once when pressed and again on each timer tick, at shrinking intervals, until a release,
 * a geometry update or destruction stops the timer.
 */
#include "library/gui/controls/ZRepeaterButton.h"

#include <algorithm>

ZRepeaterButton::ZRepeaterButton(ZControl* parent, const ZString& id, const ZContentRef& content)
    : ZButton(parent, id, content) {
  ticker_.button = this;
  timer_.tickEvent.Subscribe(&ticker_, &Ticker::OnTick);
}

ZRepeaterButton::~ZRepeaterButton() { timer_.Stop(); }

void ZRepeaterButton::Start(ZPoint position) {
  Click(position);
  interval_ = kInitialInterval;
  timer_.Start(uint32_t(interval_));
}

void ZRepeaterButton::Tick() {
  ZPoint at = window && window->HasNativeWindow() ? GetMousePositionInControl() : ZPoint();
  Click(at);
  // Each wait is a tenth shorter, for example 100, 90, 81, down to the minimum.
  interval_ = std::max(int32_t(interval_ * 0.9), kMinimumInterval);
  // A click handler may have stopped the timer, and restarting it then would bring the repeats
  // back.
  if (timer_.IsRunning()) timer_.Start(uint32_t(interval_));
}

bool ZRepeaterButton::Press(ZPoint position) {
  Start(position);
  return true;
}

void ZRepeaterButton::Release(ZPoint) { timer_.Stop(); }

void ZRepeaterButton::EnterDown(ZPoint position) { Start(position); }

void ZRepeaterButton::EnterUp(ZPoint) { timer_.Stop(); }

void ZRepeaterButton::ComputeGeometry() {
  ZButton::ComputeGeometry();
  timer_.Stop();
}
