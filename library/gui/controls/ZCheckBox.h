// ZCheckBox.h
//
// A text with a two- or three-state check mark (0 unchecked, 1 checked, 2 the third
// state), optionally a radio member of a ZCheckBoxGroup. The state lives in the box or in
// a byte of the caller's. A left press or Enter toggles it, the right button resets it to
// its default (at once with Ctrl alone, else from a small menu). GUI descriptions make it
// from "checkbox" ("threestate", "default", "check", "radiobutton").
//
//   uint8_t bypass = 0;
//   auto* box = new ZCheckBox(panel, "Bypass", ZContentRef(ZString("Bypass"), 24),
//                             ZCheckBox::Binding::Byte(&bypass));
//
// GUI thread. An outside byte and the group belong to the caller and must outlive the box.
#pragma once

#include "library/gui/controls/ZTextControl.h"
#include "library/gui/styles/ZStyleControlFacets.h"

class ZCheckBoxGroup;
struct ZInputEvent;

class ZCheckBox : public ZTextControl, public ZStyleCheckBoxFacet {
public:
  enum : uint8_t { kRadioButton = 0x01, kThreeState = 0x02 };

  // A state binding: an outside byte, a value for the box's own byte, or neither.
  struct Binding {
    uint8_t value = 0;
    uint8_t* pointer = nullptr;
    bool hasValue = false;
    static Binding Byte(uint8_t* byte) { return Binding{0, byte, false}; }
    static Binding Value(uint8_t v) { return Binding{v, nullptr, true}; }
    static Binding None() { return Binding{}; }
  };

  ZCheckBox(ZControl* parent, const ZString& id, const ZContentRef& content, Binding binding);
  // An option row: the title in bold over the description as a paragraph (rich-text
  // mark-up "<b>title</b><p>description", both inserted unescaped), aligned left.
  ZCheckBox(ZControl* parent, const ZString& id, const ZString& title, const ZString& description, Binding binding);
  // The option row's mark-up.
  static ZString OptionMarkup(const ZString& title, const ZString& description);

  // Rebinds or writes the state; repaints and updates the group on a change, no event.
  void SetState(Binding binding);
  uint8_t GetState() const { return *state; }
  // The picture of state 0, 1 or 2 when set (else none); other states throw.
  ZContentRef GetStateImage(int32_t which) const;
  void SetStateImage(int32_t which, const ZContentRef& image);

  // The next state (three-state boxes cycle 0, 1, 2), then the change event at once.
  void Toggle();
  // The check box a caption bar shows for this box (attachedData, plain) takes this box's
  // state, is marked changed and runs its change event at once; nothing without one.
  void SyncCaptionCheckBox();
  static constexpr int32_t kCaptionCheckBoxTag = 0x49424343;
  // With an event: the menu unless Ctrl alone is held. True when the default was stored.
  bool ResetToDefault(const ZInputEvent* event);
  bool ShowMenu();

  int32_t ProcessEvent(ZInputEvent& event) override;
  int32_t GetCursorAt(int32_t x, int32_t y, ZStyleCursor*& cursor) override;
  // Tells the style the state and radio membership, then lets it paint.
  bool PaintBackground(ZControlDrawer& drawer) override;
  void LoadAttributes(ZXMLNode& node) override;
  bool SaveState(ZXMLNode& node) override;
  void LoadState(ZXMLNode& node) override;
  void LoadDefaultState() override;

  uint8_t ownState = 0;
  uint8_t* state = &ownState;
  uint8_t changed = 1;
  ZCheckBoxGroup* group = nullptr;
  uint8_t options = 0;
  int32_t defaultState = 0;

protected:
  // How the reset menu is shown; tests replace it. The default: ZPopupList::ShowModal.
  virtual int32_t RunMenu(class ZMenu& menu);

private:
  // Stores a state: changed flag, repaint and group update when it differs.
  void Store(uint8_t next);
  bool ResetNow();

  ZContentRef images_[3];
  uint8_t hasImage_[3] = {0, 0, 0};
};
