// ZScrollContainer.h
//
// A control showing an inner panel ("ScrollerContainer") that may be larger than itself,
// scrolled by a horizontal and a vertical scroll bar ("hscrollbar", "vscrollbar") that
// sit on the bottom and right sides of a corner layout. A bar shows when its direction
// may scroll; it covers the panel's minimal size beyond the client area, and the panel
// is at least as large as the client area. The wheel scrolls with Ctrl, Alt or Shift
// held (or always, in the content viewer's mode).
//
//   auto* scroller = new ZScrollContainer(panel, "Pages", ZScrollContainer::kVertical, 3);
//   new ZKnob(scroller->inner, "Gain", &gain, false);
//
// GUI thread.
#pragma once

#include "library/gui/controls/ZControl.h"

class ZCornerLayout;
class ZPanel;
class ZScrollBar;

class ZScrollContainer : public ZControl {
public:
  // Scroll options.
  enum : uint8_t { kHorizontal = 0x01, kVertical = 0x02 };
  // Mode bits.
  enum : uint8_t { kInForce = 0x01, kPlainWheel = 0x04 };

  ZScrollContainer(ZControl* parent, const ZString& id, uint8_t scrollOptions, int32_t type);

  // Recomputes the panel's minimal size and refreshes.
  void Actualise();
  void UpdateDisplay() override { Actualise(); }
  bool Scrolls(uint8_t direction) const { return (mode & kInForce) && (scrollOptions & direction); }

  void LoadAttributes(ZXMLNode& node) override;
  // A scrolling axis asks nothing; the other takes the panel's minimal size.
  void GetPlasticBase(int32_t& width, int32_t& height) override;
  void ComputeGeometry() override;
  int32_t ProcessEvent(ZInputEvent& event) override;

  uint8_t scrollOptions = 0;
  uint8_t mode = kInForce;
  ZScrollBar* hbar = nullptr;
  ZScrollBar* vbar = nullptr;
  ZPanel* inner = nullptr;
  ZCornerLayout* corner = nullptr;

private:
  struct Receiver : ZEventReceiver {
    ZScrollContainer* owner = nullptr;
    void OnScroll(const ZControlEventInfo&);
  };
  void PlaceAxis(ZScrollBar* bar, int32_t client, int32_t minimal, int32_t& offset, int32_t& extent);

  Receiver receiver_;
};
