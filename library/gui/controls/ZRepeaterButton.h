// ZRepeaterButton.h
//
// A button that clicks at once when pressed (mouse or Enter) and then repeats the click
// while it is held: after 500 ms, then at intervals shrinking by a tenth each time down to
// 40 ms (clicks at 0, 500, 950, 1355, 1719 ms ...). The release stops it without a click.
// The zoomers, tab-set scroll arrows and switcher arrows are repeaters.
//
//   auto* up = new ZRepeaterButton(panel, "Up", CreateIconContent(2, 0));
//   up->clickEvent.Subscribe(&panel, &Panel::OnStepUp);
//
// GUI thread; the timer runs on the platform clock.
#pragma once

#include "library/gui/controls/ZButton.h"
#include "library/gui/window/ZTimer.h"

class ZRepeaterButton : public ZButton {
public:
  static constexpr int32_t kInitialInterval = 500;
  static constexpr int32_t kMinimumInterval = 40;

  ZRepeaterButton(ZControl* parent, const ZString& id, const ZContentRef& content);
  ~ZRepeaterButton() override;

  bool Press(ZPoint position) override;
  void Release(ZPoint position) override;
  void EnterDown(ZPoint position) override;
  void EnterUp(ZPoint position) override;
  void ComputeGeometry() override;

  bool IsRepeating() const { return timer_.IsRunning(); }
  int32_t GetInterval() const { return interval_; }

private:
  struct Ticker : ZEventReceiver {
    ZRepeaterButton* button = nullptr;
    void OnTick(const ZTimerTick&) { button->Tick(); }
  };
  void Start(ZPoint position);
  void Tick();

  ZTimer timer_;
  Ticker ticker_;
  int32_t interval_ = kInitialInterval;
};
