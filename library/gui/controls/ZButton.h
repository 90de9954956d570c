// ZButton.h
//
// The push button: a text control that clicks on a left release inside it or on Enter,
// posts its change event and fires its click event (queued, or at once when the button
// has a modal value, which then ends its modal window with that value). It can be a
// two-state switch (its state in an own or a bound byte, with a switched content), a
// member of a radio group (an int32 group value shared by a ring of buttons, each on when
// the group value equals its switched value) and a dialog's default button.
//
//   auto* ok = new ZButton(dialog, "Ok", ZButton::kOk);            // modal value 1
//   auto* mute = new ZButton(panel, "Mute", ZContentRef(ZString("Mute"), 24));
//   mute->buttonFlags |= ZButton::kSwitchable;                     // a click toggles it
//   mute->clickEvent.Subscribe(&panel, &Panel::OnMute);
//
// GUI thread. Bound bytes and group values belong to the caller and must outlive the
// button.
#pragma once

#include "library/gui/controls/ZButtonBase.h"

class ZButton : public ZButtonBase {
public:
  // Standard buttons: text and modal value.
  enum Standard : int32_t { kOk = 0, kCancel = 1, kClose = 2, kYes = 3, kNo = 4, kProcess = 5 };
  // State flags.
  enum : uint8_t {
    kHasSwitchedContent = 0x01,
    kMousePressed = 0x02,
    kEnterPressed = 0x04,
    kSwitchable = 0x10,
    kToggles = 0x20,
    kUnswitchable = 0x40,
    kLargeContent = 0x80,
  };
  // Option flags.
  enum : uint8_t { kButtonColored = 0x01, kDefaultButton = 0x04 };

  ZButton(ZControl* parent, const ZString& id, const ZContentRef& content);
  template <class R>
  ZButton(ZControl* parent, const ZString& id, const ZContentRef& content, R* receiver,
          void (R::*handler)(const ZClickEventInfo&))
      : ZButton(parent, id, content) {
    clickEvent.Subscribe(receiver, handler);
  }
  // A button over a shared content whose switched state is the outside byte (null: its
  // own); no click handler.
  ZButton(ZControl* parent, const ZString& id, const ZContentRef& content, uint8_t* switchedFlag)
      : ZButton(parent, id, content) {
    BindSwitchedState(switchedFlag);
  }
  // A standard button (minimal client height at least 24).
  ZButton(ZControl* parent, const ZString& id, Standard type);
  ~ZButton() override;

  // Whether the button shows as on: the group value equals the switched value in a
  // radio group, else the bound byte is not 0.
  bool IsOn() const;
  bool IsSwitched() const { return *switchedState != 0; }
  void SetSwitched(bool on);
  void SetSwitchedValue(int32_t value);
  void SetUnswitchedValue(int32_t value);
  void SetRadioGroupValue(int32_t* group);
  // The switched state lives in `byte` (null: the button's own byte again).
  void BindSwitchedState(uint8_t* byte);
  void BindAlternateState(uint8_t* byte);
  // Control type "button" (8) for true, "nobackground" (1) for false.
  void SetType(bool withBackground);
  void SetSwitchedContent(const ZContentRef& content);
  void ClearSwitchedContent();
  void SetAlternateContent(const ZContentRef& content);
  void SetLargeContent(const ZContentRef& content);
  bool IsDefault() const { return (optionFlags & kDefaultButton) != 0; }

  // What a click does (the repeater's timer calls it too), at a position in control
  // coordinates.
  virtual void Click(ZPoint position);
  // The press (true: accepted), release, and Enter operations.
  virtual bool Press(ZPoint position);
  virtual void Release(ZPoint position);
  virtual void EnterDown(ZPoint position);
  virtual void EnterUp(ZPoint position);

  ZContentRef GetContentFor(ZDrawer* drawer, int32_t width, int32_t height) override;
  void LoadAttributes(ZXMLNode& node) override;
  void ComputeGeometry() override;
  void GetDrawState(uint8_t& state) const override;
  bool PaintBackground(ZControlDrawer& drawer) override;
  int32_t ProcessWindowEvent(ZInputEvent& event) override;
  int32_t ProcessEvent(ZInputEvent& event) override;
  int32_t GetCursorAt(int32_t x, int32_t y, ZStyleCursor*& cursor) override;
  bool SaveState(ZXMLNode& node) override;
  void LoadState(ZXMLNode& node) override;

  // The overlay colour and alpha of a "nobackground" button in the paint state (alpha 0:
  // no overlay).
  ZColor OverlayColor(ZDrawer& drawer, uint8_t paintState);

  int32_t modalValue = 0;
  uint8_t ownSwitched = 0;
  uint8_t* switchedState = &ownSwitched;
  uint8_t switchedChanged = 1;
  uint8_t ownAlternate = 0;
  uint8_t* alternateState = &ownAlternate;
  uint8_t alternateChanged = 1;
  int32_t* radioGroup = nullptr;
  int32_t switchedValue = 0;
  int32_t unswitchedValue = -1;
  ZButton* nextGroupMember = nullptr;
  int32_t colorIndex = -1;
  ZColor ownColor = ZColor::FromValue(0x00FFFFFFu);
  ZEventT<ZClickEventInfo> clickEvent;
  uint8_t onAlpha = 255;
  uint8_t overlayAlpha = 255;
  int8_t forcedHighlight = -1;
  uint8_t buttonFlags = kToggles;
  uint8_t optionFlags = 0;
  // Whether the text is drawn highlighted (set while painting a "nobackground" button),
  // and the style's inversion of it.
  bool textHighlight = false;
  bool highlightInverted = false;

protected:
  void ApplyContent(ZContentRef& content) override;

private:
  void StoreSwitched(bool on);
  void SetContentSlot(ZContentRef& slot, const ZContentRef& content);

  ZContentRef switchedContent_;
  ZContentRef alternateContent_;
  ZContentRef largeContent_;
};
